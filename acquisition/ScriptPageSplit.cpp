#include "acquisition/ScriptPageSplit.h"

#include "platform/AppPaths.h"
#include "platform/Vb.h"

#include <QFile>

namespace ScriptPageSplit {

namespace {

[[noreturn]] void cannotWrite(const QFile &file)
{
    // The old "Path/File access error".
    throw Vb::Error(75,
                    QStringLiteral("Errore di accesso al percorso/file: %1").arg(file.fileName()));
}

} // namespace

void splitLines(const QString &source, const QString &destination)
{
    {
        QFile tail(source);
        if (!tail.open(QIODevice::WriteOnly | QIODevice::Append) || tail.write("  \r\n  \r\n") != 8)
            cannotWrite(tail);
    }
    QFile in(source);
    if (!in.open(QIODevice::ReadOnly))
        cannotWrite(in);
    QByteArray bytes = in.readAll();
    in.close();
    // Every piece now ends with a line feed, so each becomes the piece followed by CR LF.
    bytes.replace("\n", "\r\n");
    QFile out(destination);
    if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate) || out.write(bytes) != bytes.size())
        cannotWrite(out);
}

void SPEZZA_RIGHE_PAGINA()
{
    splitLines(AppPaths::path(u"\\TempDir\\html.txt"), AppPaths::path(u"\\TempDir\\html1.txt"));
}

void SPEZZA_RIGHE_PAGINA_WEB()
{
    splitLines(AppPaths::path(u"\\TempDir\\FileWebB.txt"),
               AppPaths::path(u"\\TempDir\\FileWeb.txt"));
}

} // namespace ScriptPageSplit
