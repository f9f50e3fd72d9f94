/*
 * Runs scripts through ScriptRunner against pages held in memory and checks the outcome, the
 * fetched addresses, the messages, the script variables and the saved rows. A test fills a
 * ScriptTestHost with pages and a script file, sets limits or queued answers, calls run() and then
 * looks at what the run left behind. The run itself reads the header lines, fetches the day's page
 * and executes the download section, then the comments section. The endings covered are completed,
 * cancelled, failed, no query, no page and a spent budget.
 */
#include "ScriptTestHost.h"
#include "app/Global.h"
#include "platform/Win1252.h"

#include <QDir>
#include <QFile>
#include <QSqlQuery>
#include <QTest>

#include <functional>
#include <utility>

namespace {

using Outcome = ScriptRunner::Outcome;

/** Memory fetchers that run `onPage` once, in the next page fetch, before the page comes. */
class FetchersWithHook : public MemoryFetchers
{
public:
    bool SCARICA_PAGINA_WEB(const QString &url, const QString &fileName) override
    {
        // The exchange empties onPage before the call, so a hook that fetched through this same
        // object would not start itself again.
        if (const auto hook = std::exchange(onPage, {}))
            hook();
        return MemoryFetchers::SCARICA_PAGINA_WEB(url, fileName);
    }
    // Works once: it has to be set before the fetch that should trigger it, and set again for a
    // further one.
    std::function<void()> onPage;
};

// An unreadable fixture gives an empty array and no error, which is why broadcasterPageEndToEnd
// checks the script text before it fills in the placeholders.
QByteArray fixture(const QString &name)
{
    QFile file(QStringLiteral(ORVANEL_FIXTURES "/") + name);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

class TestScriptRunner : public QObject
{
    Q_OBJECT

private slots:
    void headerAddress_data();
    void headerAddress();
    void headerReaders_data();
    void headerReaders();
    void failedFetchEndsTheRun();
    void sections();
    void runawayScriptsEnd();
    void unreadableScripts();
    void broadcasterPageEndToEnd();
    void rowsReachTheDatabase();
    void aRunKeepsItsOwnDayAndChannel();
};

void TestScriptRunner::headerAddress_data()
{
    QTest::addColumn<QStringList>("header"); // script lines from line 1
    QTest::addColumn<QString>("day");
    QTest::addColumn<QString>("fetched"); // empty: nothing fetched
    QTest::addColumn<int>("outcome");

    const int completed = int(Outcome::Completed);
    // For 20030130 the four upper-case names give 30, 01, 03 and 2003, while the lower-case #day#
    // stays in the address as plain text.
    QTest::addRow("placeholders, exact case")
        << QStringList{"#WEBQUERY#=http://x.test/#DAY#/#MONTH#/#SHORTYEAR#/#LONGYEAR#/#day#"}
        << "20030130"
        << "http://x.test/30/01/03/2003/#day#" << completed;
    // The address begins at "http:", so "guida" and the keyword before it drop out. Trailing
    // blanks go, and each inner blank is replaced on its own: "b  c" becomes "b%20%20c".
    QTest::addRow("text before the address, blanks inside and after")
        << QStringList{"  guida #webquery# = http://x.test/a b  c   "} << "20260115"
        << "http://x.test/a%20b%20%20c" << completed;
    // The replacement stands on a later line than the address and still applies to it, so the
    // header has to be read before the address is built.
    QTest::addRow("replacement of blanks from the header")
        << QStringList{"#WEBQUERY#=http://x.test/a b", "#REPLACESPACES#=+"} << "20260115"
        << "http://x.test/a+b" << completed;
    QTest::addRow("https") << QStringList{"#WEBQUERY#=https://x.test/p"} << "20260115"
                           << "https://x.test/p" << completed;
    QTest::addRow("the earlier of http: and https:")
        << QStringList{"#WEBQUERY#=https://x.test/?r=http://y.test"} << "20260115"
        << "https://x.test/?r=http://y.test" << completed;
    QTest::addRow("the first header line counts")
        << QStringList{"#WEBQUERY#=http://x.test/1", "#WEBQUERY#=http://x.test/2"} << "20260115"
        << "http://x.test/1" << completed;
    // "http:guida" counts as an address but names no host, so the run gets as far as the fetch and
    // ends with FetchFailed. The ftp line below holds no address at all and ends with Failed.
    QTest::addRow("no host: not fetched") << QStringList{"#WEBQUERY#=http:guida"} << "20260115"
                                          << "" << int(Outcome::FetchFailed);
    QTest::addRow("no address: the run fails")
        << QStringList{"#WEBQUERY#=ftp://x.test/"} << "20260115"
        << "" << int(Outcome::Failed);
}

void TestScriptRunner::headerAddress()
{
    QFETCH(QStringList, header);
    QFETCH(QString, day);
    QFETCH(QString, fetched);
    QFETCH(int, outcome);

    ScriptTestHost h;
    h.serve(fetched, crlf({"riga"}));
    h.writeScript(QStringList{"test"} << header << "#DOWNLOADINFO#"
                                      << "#PUT#=ran#05#"
                                      << "#ENDDOWNLOADINFO#");
    const ScriptRunner::Result result = h.run(day);
    QCOMPARE(int(result.outcome), outcome);
    QCOMPARE(h.fetchers.fetched, fetched.isEmpty() ? QStringList() : QStringList{fetched});
    QCOMPARE(h.messages(), QStringList());
    // Variable 5 is written inside the download section, so it tells a run that reached the
    // section from one that ended before it.
    QCOMPARE(h.var(5), outcome == int(Outcome::Completed) ? QStringLiteral("ran") : QString());
    // No page may stay open, whichever way the run ended.
    QCOMPARE(h.engine.openPageCount(), 0);
}

void TestScriptRunner::headerReaders_data()
{
    QTest::addColumn<QByteArray>("script");
    QTest::addColumn<QString>("spaces");
    QTest::addColumn<QString>("generation");

    QTest::addRow("no items") << QByteArray("#WEBQUERY#=http://x.test/\r\n") << "%20"
                              << "1";
    // Here a later line replaces an earlier one, unlike #WEBQUERY#, where the first header line
    // counts.
    QTest::addRow("the last one wins")
        << QByteArray("#REPLACESPACES#=+\r\n#REPLACESPACES#=_\r\n") << "_"
        << "1";
    // An empty replacement falls back to the default %20. An empty generation, tested below, does
    // not fall back to its default 1 but reads as 0.
    QTest::addRow("an empty value") << QByteArray("#REPLACESPACES#=\r\n") << "%20"
                                    << "1";
    // The readers work on comma-separated items, so ",xyz" starts a new item and "2" remains.
    QTest::addRow("a value ends at a comma") << QByteArray("#SCRIPTGENERATION#=2,xyz\r\n") << "%20"
                                             << "2";
    QTest::addRow("no leading digits") << QByteArray("#SCRIPTGENERATION#=abc\r\n") << "%20"
                                       << "0";
    QTest::addRow("empty generation") << QByteArray("#SCRIPTGENERATION#=\r\n") << "%20"
                                      << "0";
    // The quotes make the comma part of the item; without them the value would end after "a".
    QTest::addRow("quoted item keeps its comma, any case")
        << QByteArray("x,\"#replacespaces#=a,b\"\r\n") << "a,b"
        << "1";
    QTest::addRow("on the first line, after other items")
        << QByteArray("uno, #ScriptGeneration#=3\r\n#WEBQUERY#=http://x.test/\r\n") << "%20"
        << "3";
}

void TestScriptRunner::headerReaders()
{
    QFETCH(QByteArray, script);
    QFETCH(QString, spaces);
    QFETCH(QString, generation);

    ScriptTestHost h;
    h.folder.writeFile(QStringLiteral("TempDir/prova.txt"), script);
    QCOMPARE(h.runner.LEGGI_REPLACESPACES(QStringLiteral("prova.txt")), spaces);
    QCOMPARE(h.runner.LEGGI_SCRIPTGENERATION(QStringLiteral("prova.txt")), generation);
    // The readers only return what they find: the engine's own ScriptGeneration keeps its value,
    // whatever the script says.
    QCOMPARE(h.state().ScriptGeneration, qint16(1));

    // A file that cannot be read gives the defaults; the first reader says why.
    QCOMPARE(h.runner.LEGGI_REPLACESPACES(QStringLiteral("manca.txt")), QStringLiteral("%20"));
    QCOMPARE(h.runner.LEGGI_SCRIPTGENERATION(QStringLiteral("manca.txt")), QStringLiteral("1"));
    // One write after two failed reads, so the second reader gives its default silently.
    QCOMPARE(h.mainStatus.writes.size(), 1);
    QVERIFY(h.mainStatus.panelText(1).startsWith(QStringLiteral("53 ")));
}

void TestScriptRunner::failedFetchEndsTheRun()
{
    // Generation 1 reads the split copy of the page and generation 2 the page as fetched. A failed
    // fetch has to stop both before a section runs.
    for (const char *generation : {"1", "2"}) {
        ScriptTestHost h;
        // A page left by an earlier run must not be read for this day.
        h.folder.writeFile(QStringLiteral("TempDir/html1.txt"), "vecchia pagina\r\n");
        h.writeScript({"test", "#WEBQUERY#=http://x.test/non-servita",
                       QStringLiteral("#SCRIPTGENERATION#=") + QLatin1String(generation),
                       "#DOWNLOADINFO#", "#SAVEDATA#", "#ENDDOWNLOADINFO#", "#COMMENTS#",
                       "#PUT#=ran#05#", "#ENDCOMMENTS#"});
        const ScriptRunner::Result result = h.run();
        QCOMPARE(result.outcome, Outcome::FetchFailed);
        QCOMPARE(result.rows, 0);
        // The row target was not started either; a run that gets as far as its sections counts 1
        // here, as in runawayScriptsEnd.
        QCOMPARE(h.rows.runs, 0);
        QCOMPARE(h.var(5), QString());
        QCOMPARE(h.messages(), QStringList());
    }

    // Without a header line the user hears about it, and nothing is fetched.
    ScriptTestHost h;
    // The address stands on the very first line, which the other scripts fill with "test". Header
    // lines count from the next one on, so this script has none, and the outcome is NoQuery and
    // not Failed.
    h.writeScript(
        {"#WEBQUERY#=http://x.test/", "#DOWNLOADINFO#", "#SAVEDATA#", "#ENDDOWNLOADINFO#"});
    QCOMPARE(h.run().outcome, Outcome::NoQuery);
    QCOMPARE(h.messages(), QStringList{"Errore In Ricezione Dati da Internet. Codice (S1)!"});
    QCOMPARE(h.sink.requests().first().buttons, MsgButtons::Ok);
    QCOMPARE(h.fetchers.fetched, QStringList());
}

void TestScriptRunner::sections()
{
    ScriptTestHost h;
    h.servePage({"p1", "p2"});
    // The script deliberately holds its comments section first and a second download section last.
    // Each section that runs adds its letter to variable 9, so "DC" shows the order of execution,
    // and the missing X shows that the second #DOWNLOADINFO# is not run.
    h.writeScript({"test", "#WEBQUERY#=" + ScriptTestHost::PageUrl, "#SCRIPTGENERATION#=2",
                   "#COMMENTS#", "#STRING#=#09#=#09#C", "#READNEXTLINE#", "#PUTCURSOR#=#10#",
                   "#ENDCOMMENTS#", "#PUT#=between#05#", "#downloadinfo#", "#STRING#=#09#=#09#D",
                   "#READNEXTLINE#", "#READNEXTLINE#", "#FINDLINE#=nessuna#06##ONERROR#=*STOP*",
                   "#PUT#=stopped#07#", "#ENDDOWNLOADINFO#", "#DOWNLOADINFO#",
                   "#STRING#=#09#=#09#X"});
    QCOMPARE(h.run().outcome, Outcome::Completed);
    QCOMPARE(h.messages(), QStringList());
    // The download section first, the comments section second, each from the page's start.
    QCOMPARE(h.var(9), QStringLiteral("DC"));
    // A section starts with the cursor at 0; #READNEXTLINE# sets it to 1, and #PUTCURSOR# copies
    // that.
    QCOMPARE(h.var(10), QStringLiteral("1"));
    QCOMPARE(h.state().RigaWeb, QStringLiteral("p1"));
    QCOMPARE(h.var(5), QString()); // lines outside the sections never run
    QCOMPARE(h.var(7), QString()); // "*STOP*" ended the first section
    QCOMPARE(h.state().RigaCorrente, 0);
    QCOMPARE(h.state().Cursore, QStringLiteral("1"));

    // A section without its end marker runs to the last line.
    ScriptTestHost open;
    open.servePage({});
    open.writeScript({"test", "#WEBQUERY#=" + ScriptTestHost::PageUrl, "#DOWNLOADINFO#",
                      "#PUT#=a#01#", "#COMMENTS#", "#PUT#=b#02#"});
    QCOMPARE(open.run().outcome, Outcome::Completed);
    QCOMPARE(open.var(1), QStringLiteral("a"));
    QCOMPARE(open.var(2), QStringLiteral("b")); // run by the first section and by the second
}

void TestScriptRunner::runawayScriptsEnd()
{
    {
        // A loop that never ends: the step budget ends the run with a status text and keeps
        // what the run saved.
        ScriptTestHost h;
        h.engine.setLimits({.maxDepth = 64, .maxSteps = 20000, .maxTextLength = 1 << 20});
        h.servePage({});
        // A row is saved and a second page opened before the loop starts, so the forced end has
        // both to deal with: the row stays and the page is closed. In the loop, <> on equal values
        // is false and skips to #ENDIF#, while == on equal values goes round again.
        h.writeSectionScript({"#SAVEDATA#", "#PUT#=http://guida.test/n#12#", "#OPENNEWWEB#=#12#",
                              "#REPEAT#", "#IF#=#01##01#<>", "#ENDIF#", "#WHILE#=#01##01#=="},
                             {"#PUT#=comments#06#"});
        h.serve(QStringLiteral("http://guida.test/n"), crlf({"n"}));
        const ScriptRunner::Result result = h.run();
        QCOMPARE(result.outcome, Outcome::Runaway);
        QCOMPARE(result.rows, 1);
        QCOMPARE(h.rows.runs, 1);
        QCOMPARE(h.rows.rows.size(), size_t(1));
        QCOMPARE(h.messages(), QStringList());
        QVERIFY(h.downloadStatus.panelText(1).startsWith(
            QStringLiteral("Script interrotto alla riga")));
        QCOMPARE(h.engine.openPageCount(), 0);
        // A spent budget ends the whole run, so the comments section is not started.
        QCOMPARE(h.var(6), QString());
        // The count stops exactly at the limit.
        QCOMPARE(h.engine.steps(), qint64(20000));
    }
    {
        // Few steps over huge texts: the character budget ends the run just as well.
        ScriptTestHost h;
        // At most 32 copies of the text of 1 Mi characters fit into this budget. With two lines a
        // turn that is fewer than 100 steps, so neither the step limit nor the length cap of a
        // single text can be what ends the run.
        h.engine.setLimits({.maxDepth = 64,
                            .maxSteps = 1000000,
                            .maxTextLength = 16 * 1024 * 1024,
                            .maxCharacters = 32 * 1024 * 1024});
        h.servePage({QString(1024 * 1024, u'a')});
        // Variable 20 is both start and end: start 0 lies before the first character and end 0
        // means the end of the line, so variable 1 receives the whole line.
        h.writeSectionScript({"#READNEXTLINE#", "#PUT#=0#20#", "#TAKEWORD#=#01##20##20#",
                              "#REPEAT#", "#STRING#=#02#=#01#", "#WHILE#=#03##03#=="});
        QCOMPARE(h.run().outcome, Outcome::Runaway);
        QVERIFY(h.engine.steps() < 100);
        QVERIFY(h.engine.characters() <= 32 * 1024 * 1024);
    }
    {
        // A loop over fetches ends after the run's fetch budget, posters and pages alike.
        ScriptTestHost h;
        h.engine.setLimits({.maxFetches = 30});
        Global::Config.Locandine = true;
        h.serve(QStringLiteral("http://guida.test/p.jpg"), "PIC");
        h.writeSectionScript({"#PUT#=A1#01#", "#TAKECODE#=#01#",
                              "#PUT#=http://guida.test/p.jpg#07#", "#REPEAT#", "#TAKECODE#=#01#",
                              "#TAKEPOSTER#=#07#", "#OPENNEWWEB#=#07#", "#WHILE#=#03##03#=="});
        QCOMPARE(h.run().outcome, Outcome::Runaway);
        QCOMPARE(h.engine.fetches(), 30);
        QCOMPARE(h.fetchers.fetched.size(), 31); // the day's page and 30 from the loop
        // Each turn fetches one poster and one page from the same address, so 30 fetches make 15
        // posters. They all count here because a repeated poster name gets a number and overwrites
        // nothing.
        QCOMPARE(QDir(h.folder.filePath("Covers")).entryList(QDir::Files).size(), 15);
    }
    {
        // Blocks that keep re-entering each other: the depth limit fails the line.
        ScriptTestHost h;
        h.servePage({});
        h.sink.queueAnswer(MsgAnswer::Retry);
        h.writeSectionScript({"#PUT#=a#01#", "#REPEAT#", "#IF#=#01##01#==", "#WHILE#=#01##01#==",
                              "#ENDIF#", "#PUT#=after#05#"});
        QCOMPARE(h.run().outcome, Outcome::Completed);
        QCOMPARE(h.messages(), QStringList{ScriptTestHost::generalFailure(6)});
        QCOMPARE(h.var(5), QStringLiteral("after")); // Retry goes on after the failing line
    }
    {
        // A variable that keeps doubling: the size cap fails the line.
        ScriptTestHost h;
        h.servePage({});
        // Variable 2 is empty and never equals variable 1, so #WHILE# without == would repeat for
        // ever.
        h.writeSectionScript(
            {"#PUT#=ab#01#", "#REPEAT#", "#STRING#=#01#=#01##01#", "#WHILE#=#01##02#"});
        QCOMPARE(h.run().outcome, Outcome::Cancelled);
        QCOMPARE(h.messages(), QStringList{ScriptTestHost::generalFailure(6)});
        // Starting from 2 characters, 23 doublings give 16 Mi. The next one would exceed the cap
        // and fails before it stores anything, so the variable keeps its last full value.
        QCOMPARE(h.var(1).size(), qsizetype(16 * 1024 * 1024));
    }
}

void TestScriptRunner::unreadableScripts()
{
    ScriptTestHost h;
    h.servePage({});
    QCOMPARE(h.run().outcome, Outcome::Failed); // no script file

    // The padding comes after the end marker and is empty, so the number of lines alone decides
    // whether the script is accepted.
    QStringList lines{"test", "#WEBQUERY#=" + ScriptTestHost::PageUrl, "#DOWNLOADINFO#",
                      "#PUT#=ran#05#", "#ENDDOWNLOADINFO#"};
    while (lines.size() < 5002)
        lines << QString();
    h.writeScript(lines);
    const ScriptRunner::Result result = h.run();
    QCOMPARE(result.outcome, Outcome::Failed); // 5,002 lines do not fit
    QVERIFY(result.error.startsWith(QStringLiteral("9 ")));
    QCOMPARE(h.var(5), QString());
    QCOMPARE(h.messages(), QStringList());

    lines.removeLast();
    h.writeScript(lines);
    QCOMPARE(h.run().outcome, Outcome::Completed); // 5,001 do
    QCOMPARE(h.var(5), QStringLiteral("ran"));
}

void TestScriptRunner::broadcasterPageEndToEnd()
{
    ScriptTestHost h;
    const QString server = QStringLiteral("http://guida.test");
    QByteArray script = fixture(QStringLiteral("guida-script.txt"));
    QVERIFY(!script.isEmpty());
    script.replace("%SERVER%", server.toLatin1()).replace("%CANALE%", "rete-aurora");
    h.folder.writeFile(QStringLiteral("TempDir/script.txt"), script);
    // The run has to build exactly this address from the script's header and the day 20260115, or
    // it would end with FetchFailed.
    h.serve(server + QStringLiteral("/guida/rete-aurora/2026-01-15.html"),
            fixture(QStringLiteral("guida-rete-aurora.html")));
    h.serve(server + QStringLiteral("/locandine/ra0600a.jpg"), "PIC buongiorno");
    h.serve(server + QStringLiteral("/locandine/ra2120c.jpg"), "PIC commissario");
    Global::Config.Locandine = true;

    const ScriptRunner::Result result = h.run();
    QCOMPARE(result.outcome, Outcome::Completed);
    QCOMPARE(h.messages(), QStringList());
    QCOMPARE(result.rows, 40);
    QCOMPARE(h.rows.rows.size(), size_t(40));
    // A real channel-day stays far below the budgets that stop runaway scripts.
    QVERIFY(h.engine.steps() < h.engine.limits().maxSteps / 20);
    QVERIFY(h.engine.characters() < h.engine.limits().maxCharacters / 100);

    const ScriptRow &first = h.rows.rows.front();
    QCOMPARE(first.ORA, QStringLiteral("06:00"));
    QCOMPARE(first.Titolo, QStringLiteral("Buongiorno Aurora"));
    QCOMPARE(first.link, server + QStringLiteral("/programmi/buongiorno-aurora.html"));
    QCOMPARE(first.Type, QStringLiteral("Informazione"));
    QCOMPARE(first.Descrizione, QStringLiteral("Notizie, meteo e traffico per cominciare la "
                                               "giornata. Con  Giulia Ferri  e ospiti in studio."));
    QCOMPARE(first.Immagine, QStringLiteral("Rete_Aurora_RA0600A.jpg"));
    // The poster lies in Covers under the very name that the row carries.
    QVERIFY(QFile::exists(h.folder.filePath(QStringLiteral("Covers/Rete_Aurora_RA0600A.jpg"))));

    QStringList titles;
    for (const ScriptRow &row : h.rows.rows)
        titles << row.Titolo;
    QVERIFY(titles.contains(QStringLiteral("Caff\u00e8 e parole"))); // entities translated
    const auto meteo = std::find_if(h.rows.rows.begin(), h.rows.rows.end(),
                                    [](const ScriptRow &r) { return r.Type == u"Meteo"; });
    QVERIFY(meteo != h.rows.rows.end());
    QCOMPARE(meteo->Descrizione, QString()); // not a type of Importa: no description
    QCOMPARE(meteo->Immagine, QString());    // no poster served
    QCOMPARE(h.rows.rows.back().ORA, QStringLiteral("05:40"));
    QCOMPARE(h.rows.rows.back().Numerazione, qint16(40));
    // Numbering starts at 1, so index 28 is the row with number 29.
    QCOMPARE(h.rows.rows[28].Immagine, QStringLiteral("Rete_Aurora_RA2120C.jpg"));

    // The same day once more: the posters get numbered names.
    QVERIFY(h.run().rows == 40);
    // The memory target keeps the 40 rows of the first run, so index 40 is the first row of the
    // second run.
    QCOMPARE(h.rows.rows[40].Immagine, QStringLiteral("Rete_Aurora_RA0600A_1.jpg"));
}

void TestScriptRunner::rowsReachTheDatabase()
{
    ScriptTestHost h;
    ProgrammiWriter writer;
    h.host.rows = &writer;
    h.servePage({});
    // Hour and title are taken once but saved twice, so the second row shows what is left after a
    // save.
    h.writeSectionScript({"#PUT#=21:00#01#", "#PUT#=Un film#02#", "#TAKEHOUR#=#01#",
                          "#TAKETITLE#=#02#", "#SAVEDATA#", "#SAVEDATA#"});
    // The channel is handed over with blanks around it and is expected without them in the
    // Palinsesto column.
    QCOMPARE(h.run(ScriptTestHost::Day, QStringLiteral(" Rete Aurora ")).rows, 2);
    QCOMPARE(writer.written(), 2);

    QSqlQuery q(h.folder.db(DbFile::Programmi));
    QVERIFY(q.exec("SELECT Titolo, ORA, link, Type, Descrizione, Immagine, Data, typeof(Data), "
                   "Numerazione, Palinsesto, Link1, Link2, Durata, Genere, Titolo2, Registra, "
                   "Marked IS NULL, Promemoria IS NULL FROM Programmi ORDER BY Numerazione"));
    QVERIFY(q.next());
    // The values follow the order of the SELECT list. They are compared as text, which cannot tell
    // a number from a string, so typeof(Data) checks the storage type separately.
    const QVariantList expected{"Un film",     "21:00", "", "", "", "", 20260115, "integer", 1,
                                "Rete Aurora", "",      "", "", "", "", "",       1,         1};
    for (int i = 0; i < expected.size(); ++i)
        QCOMPARE(q.value(i).toString(), expected.at(i).toString());
    QVERIFY(q.next());
    // The first #SAVEDATA# emptied the record, so the second row has no title but still takes the
    // next number.
    QCOMPARE(q.value(0).toString(), QString());
    QCOMPARE(q.value(8).toInt(), 2);
    QVERIFY(!q.next());

    // Without the database the rows are lost, and panel 3 says why.
    q = QSqlQuery();
    // The query object was replaced first because a live query still refers to its connection,
    // which is to be closed here.
    Database::closeAll();
    QVERIFY(QFile::remove(h.folder.filePath(QStringLiteral("database/Orvanel.cfg"))));
    QCOMPARE(h.run().rows, 2);
    // The result counts the rows the script saved, the writer those that reached the database. The
    // writer also starts from zero for each run, or the 2 of the first run would still show.
    QCOMPARE(writer.written(), 0);
    QVERIFY(h.mainStatus.panelText(3).startsWith(QStringLiteral("3024 ")));
}

void TestScriptRunner::aRunKeepsItsOwnDayAndChannel()
{
    // Another engine runs another channel-day while this run waits for its page: each run's
    // rows carry its own day and channel and go to its own rows.
    ScriptTestHost h;
    h.servePage({});
    h.writeSectionScript({"#PUT#=21:00#01#", "#TAKEHOUR#=#01#", "#SAVEDATA#"});
    FetchersWithHook fetchers;
    // The pages are copied at this point, so they have to be served before this line.
    fetchers.pages = h.fetchers.pages;
    HeadlessScriptRecord otherRecord;
    MemoryRows otherRows;
    ScriptsTV other;
    fetchers.onPage = [&] {
        // The inner run fetches through the plain object and not the hooked one. It executes the
        // same script and shares the covers, but has an engine, a record and a row target of its
        // own.
        const ScriptRun run{.GiornoImport = QStringLiteral("20260116"),
                            .PalinsestoImport = QStringLiteral("Altra Rete"),
                            .host = {&h.fetchers, &otherRecord, &otherRows, &h.covers, {}}};
        QCOMPARE(ScriptRunner(other).runDay(run).rows, 1);
    };
    h.host.fetchers = &fetchers;
    QCOMPARE(h.run(ScriptTestHost::Day, QStringLiteral("Rete Aurora")).rows, 1);

    QCOMPARE(otherRows.rows.size(), size_t(1));
    QCOMPARE(otherRows.rows[0].Data, QStringLiteral("20260116"));
    QCOMPARE(otherRows.rows[0].Palinsesto, QStringLiteral("Altra Rete"));
    QCOMPARE(h.rows.rows.size(), size_t(1));
    QCOMPARE(h.rows.rows[0].Data, ScriptTestHost::Day);
    // The inner run was already finished when the outer one got its page. A day or channel kept in
    // shared state would therefore show up here as 20260116 and "Altra Rete".
    QCOMPARE(h.rows.rows[0].Palinsesto, QStringLiteral("Rete Aurora"));
    QCOMPARE(h.rows.rows[0].ORA, QStringLiteral("21:00"));
}

QTEST_GUILESS_MAIN(TestScriptRunner)
#include "TestScriptRunner.moc"
