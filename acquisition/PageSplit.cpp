/*
 * Normalises line ends between fixed pairs of files in the temporary folder. splitLines does the
 * work on whole files in memory and reports failure by its return value; the two page functions go
 * through splitOrRaise, which turns that into a Vb::Error. The source is changed too: each call
 * appends its blank lines again.
 */
#include "acquisition/PageSplit.h"

#include "platform/AppPaths.h"
#include "platform/Vb.h"

#include <QFile>

namespace PageSplit {

namespace {

/** The number of the old runtime's "path/file access error". */
constexpr int PathFileAccessError = 75;

void splitOrRaise(QStringView source, QStringView destination)
{
    QString error;
    if (!splitLines(AppPaths::path(source), AppPaths::path(destination), &error))
        throw Vb::Error(PathFileAccessError, error);
}

} // namespace

bool splitLines(const QString &source, const QString &destination, QString *error)
{
    const auto fail = [error](const QFileDevice &file) {
        if (error)
            *error = QStringLiteral("%1: %2").arg(file.fileName(), file.errorString());
        return false;
    };
    QFile in(source);
    if (!in.open(QIODevice::WriteOnly | QIODevice::Append))
        return fail(in);
    // Two blanks plus CR LF, twice, make 8 bytes; any other count means the write failed.
    if (in.write("  \r\n  \r\n") != 8)
        return fail(in);
    in.close();
    if (!in.open(QIODevice::ReadOnly))
        return fail(in);
    const QByteArray page = in.readAll();
    in.close();

    QByteArray lines;
    lines.reserve(page.size() + page.count('\n') + 16);
    qsizetype start = 0;
    while (start < page.size()) {
        qsizetype end = page.indexOf('\n', start);
        if (end < 0)
            end = page.size();
        // Only the line feed is dropped, so "a\r\n" comes out as "a\r\r\n" and "a\n" as "a\r\n".
        lines.append(page.constData() + start, end - start);
        lines.append("\r\n", 2);
        start = end + 1;
    }

    QFile out(destination);
    if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate) || out.write(lines) != lines.size())
        return fail(out);
    out.close();
    // Writes are buffered, so a full disk may show only when close() flushes them.
    if (out.error() != QFileDevice::NoError)
        return fail(out);
    return true;
}

void SPEZZA_RIGHE_PAGINA()
{
    splitOrRaise(u"\\TempDir\\html.txt", u"\\TempDir\\html1.txt");
}

void SPEZZA_RIGHE_PAGINA_WEB()
{
    splitOrRaise(u"\\TempDir\\FileWebB.txt", u"\\TempDir\\FileWeb.txt");
}

} // namespace PageSplit
