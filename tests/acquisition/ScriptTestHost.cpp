/*
 * Runs page scripts for tests without a network or a window. A test writes a script and its pages,
 * then calls run(), which hands the runner the host made of the in-memory parts.
 */
#include "ScriptTestHost.h"

#include "platform/StatusSink.h"
#include "platform/Win1252.h"

QByteArray crlf(const QStringList &lines)
{
    QByteArray bytes;
    // The last line gets its CR LF too; an empty list gives no bytes.
    for (const QString &line : lines)
        bytes += Win1252::encode(line) + "\r\n";
    return bytes;
}

ScriptTestHost::ScriptTestHost()
    : runner(engine)
{
    Status::setMainSink(&mainStatus);
    Status::setDownloadSink(&downloadStatus);
    fetchers.pages[PageUrl] = QByteArray(); // an empty page unless a test serves another
}

ScriptTestHost::~ScriptTestHost()
{
    // The sinks are members of this object, so Status must let go of them before they are
    // destroyed.
    Status::setMainSink(nullptr);
    Status::setDownloadSink(nullptr);
}

void ScriptTestHost::writeScript(const QStringList &lines)
{
    folder.writeFile(QStringLiteral("TempDir/script.txt"), crlf(lines));
}

void ScriptTestHost::writeSectionScript(const QStringList &section, const QStringList &comments,
                                        const QStringList &after)
{
    // These four lines put the section at index 4, which FirstSectionLine repeats; a line added
    // here must change it too.
    QStringList lines{QStringLiteral("test"), QStringLiteral("#WEBQUERY#=") + PageUrl,
                      QStringLiteral("#SCRIPTGENERATION#=2"), QStringLiteral("#DOWNLOADINFO#")};
    lines << section << QStringLiteral("#ENDDOWNLOADINFO#") << QStringLiteral("#COMMENTS#")
          << comments << QStringLiteral("#ENDCOMMENTS#") << after;
    writeScript(lines);
}

void ScriptTestHost::servePage(const QStringList &lines, const QString &url)
{
    fetchers.pages[url] = crlf(lines);
}

ScriptRunner::Result ScriptTestHost::run(const QString &day, const QString &channel)
{
    return runner.runDay({.GiornoImport = day, .PalinsestoImport = channel, .host = host});
}
