#pragma once

#include "Fakes.h"
#include "TestProgramFolder.h"
#include "acquisition/ScriptRunner.h"
#include "acquisition/ScriptsTV.h"
#include "fuzz/ScriptFakes.h"

#include <QStringList>

/**
 * A program folder with a page-script engine over memory fetchers, a headless record and a row
 * log, and a message sink that records every box. Scripts and pages are written as the server
 * sends them (Windows-1252); the runner reads them from TempDir.
 */
class ScriptTestHost
{
public:
    static inline const QString Day = QStringLiteral("20260115");
    static inline const QString Channel = QStringLiteral("Rete Aurora");
    static inline const QString PageUrl = QStringLiteral("http://guida.test/oggi.html");

    ScriptTestHost();
    ~ScriptTestHost();

    /** Writes TempDir/script.txt from lines joined by CR LF. */
    void writeScript(const QStringList &lines);
    /** A script whose first section holds `section` and whose second holds `comments`,
     *  reading PageUrl (generation 2: the page is read as served). Section lines start at
     *  index FirstSectionLine. */
    void writeSectionScript(const QStringList &section, const QStringList &comments = {},
                            const QStringList &after = {});
    static constexpr int FirstSectionLine = 4;
    /** Serves lines joined by CR LF at PageUrl (or `url`). */
    void servePage(const QStringList &lines, const QString &url = PageUrl);
    void serve(const QString &url, const QByteArray &bytes) { fetchers.pages[url] = bytes; }

    ScriptRunner::Result run(const QString &day = Day, const QString &channel = Channel);

    ScriptState &state() { return engine.state(); }
    QString var(int n) { return engine.state().Variabili[size_t(n)]; }
    QStringList messages() const { return sink.texts(); }

    /** The script message a command shows for the current line. */
    static QString scriptMessage(const QString &text, int line)
    {
        return text + QStringLiteral("Line : ") + QString::number(line);
    }
    static QString generalFailure(int line)
    {
        return QStringLiteral("General Script Failure, Check Script's Line n° : ")
               + QString::number(line);
    }

    TestProgramFolder folder;
    RecordingMessageSink sink;
    RecordingStatusSink mainStatus;
    RecordingStatusSink downloadStatus;
    MemoryFetchers fetchers;
    HeadlessScriptRecord record;
    MemoryRows rows;
    FakeCoverLoader covers;
    /** The host of every run(); a test may point a part of it elsewhere. */
    ScriptHost host{&fetchers, &record, &rows, &covers, {}};
    ScriptsTV engine;
    ScriptRunner runner;
};

QByteArray crlf(const QStringList &lines);
