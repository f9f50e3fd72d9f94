// Feeds files to the page-script fuzz entry outside the fuzzer: the committed seed corpus and
// every crash the fuzzer found run under CTest in the normal build.
//
//   ScriptFuzzReplay <file or folder>...
//   ScriptFuzzReplay --pack <out> <settings> <answers> <script> [page] [secondary] [poster]
#include "FuzzHost.h"

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>

#include <cstdio>

namespace {

// An unreadable file and an empty one both give an empty array, so the caller must look at ok to
// tell them apart.
QByteArray readFile(const QString &path, bool *ok)
{
    QFile file(path);
    *ok = file.open(QIODevice::ReadOnly);
    return *ok ? file.readAll() : QByteArray();
}

// Takes what follows --pack: argument 0 is the output file, 1 the settings, 2 the answers, 3 to 6
// the parts. The result becomes the exit code of main.
int pack(const QStringList &args)
{
    if (args.size() < 4) {
        std::fprintf(stderr,
                     "--pack <out> <settings> <answers> <script> [page] [secondary] [poster]\n");
        return 2;
    }
    FuzzInput input;
    // Base 0 accepts decimal, 0x and leading-zero octal. Text that is no number gives 0, and the
    // cast keeps the low eight bits: 0x141 is packed as 0x41.
    input.settings = quint8(args.at(1).toUInt(nullptr, 0));
    input.answers = args.at(2).toULongLong(nullptr, 0);
    QByteArray *parts[] = {&input.script, &input.page, &input.secondary, &input.poster};
    // Parts that are not given stay empty; arguments after the fourth part are ignored.
    for (int i = 3; i < args.size() && i - 3 < 4; ++i) {
        bool ok = false;
        *parts[i - 3] = readFile(args.at(i), &ok);
        if (!ok) {
            std::fprintf(stderr, "cannot read %s\n", qPrintable(args.at(i)));
            return 2;
        }
    }
    QFile out(args.at(0));
    if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate) || out.write(input.pack()) < 0)
        return 2;
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QStringList args = app.arguments().mid(1);
    if (!args.isEmpty() && args.first() == u"--pack")
        return pack(args.mid(1));

    QStringList files;
    for (const QString &arg : std::as_const(args)) {
        if (QFileInfo(arg).isDir()) {
            QDirIterator it(arg, QDir::Files, QDirIterator::Subdirectories);
            while (it.hasNext())
                files << it.next();
        } else {
            files << arg;
        }
    }
    // QDirIterator promises no order. Since one host runs all the inputs, sorting keeps the
    // sequence and the failure report the same each time.
    files.sort();
    FuzzHost host;
    int failures = 0;
    for (const QString &path : std::as_const(files)) {
        bool ok = false;
        const QByteArray bytes = readFile(path, &ok);
        if (!ok || QFileInfo(path).fileName().startsWith(u'.'))
            continue;
        const QString failure = host.run(FuzzInput::parse(
            reinterpret_cast<const quint8 *>(bytes.constData()), size_t(bytes.size())));
        if (!failure.isEmpty()) {
            std::fprintf(stderr, "FAIL %s: %s\n", qPrintable(path), qPrintable(failure));
            ++failures;
        }
    }
    std::printf("%lld inputs, %d failed\n", static_cast<long long>(files.size()), failures);
    // An empty file list also gives 1, so a corpus folder without files cannot pass as a success.
    return failures == 0 && !files.isEmpty() ? 0 : 1;
}
