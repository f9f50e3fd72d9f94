/*
 * Runs whole downloads of a DownloadCycle against a local test server and a temporary folder of
 * databases, then checks what was asked for, stored, shown and logged. A test sets up channels and
 * server routes, often with a fault on one path, starts the walk through CICLO_TELEVISIONI, and
 * afterwards compares the server's request log, the rows in the listings and the recorded
 * messages. RecordingView and the status sink keep what the window would show, while the hooks add
 * their names to one ordered list of calls. The environment is built anew before each test and
 * data row, and the global state a test changes has to be set before the walk starts. Several
 * tests count requests exactly, because a retry, a skipped day or an early end of the walk shows
 * up there first.
 */
#include "DownloadEnvironment.h"
#include "Fakes.h"
#include "FullFolder.h"
#include "ListingsFixture.h"
#include "LogCapture.h"
#include "ReloadMarks.h"
#include "acquisition/AcquisitionState.h"
#include "acquisition/DownloadCycle.h"
#include "acquisition/FetchLabels.h"
#include "acquisition/PostImport.h"
#include "app/DatabaseCheck.h"
#include "app/Global.h"
#include "app/ListingsChanges.h"
#include "platform/StatusSink.h"
#include "platform/Win1252.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QSqlQuery>
#include <QTest>

#include <atomic>

using namespace ListingsFixture;

// Needed because the fault is a column type in a data table: QTest::addColumn and QFETCH carry
// values in a QVariant.
Q_DECLARE_METATYPE(TestHttpServer::Fault)

namespace {

// The date the environment is built with, which the walk takes as today. The twentieth day from it
// is 31/12/2026, so the day ranges used here stay within one month.
const QDate kToday(2026, 12, 12);

/** What the download window would show, recorded. */
class RecordingView : public DownloadCycleView
{
public:
    void setStatusLine(const QString &text) override { statusLines << text; }
    // Keeps what follows the last slash, so a test can expect "1.gif" whatever folder the logos
    // are in.
    void showLogo(const QString &path) override { logos << path.section(u'/', -1); }
    void setDayLabel(const QString &text) override { days << text; }
    void setStopButtonVisible(bool visible) override { stopButton << visible; }
    void setWalkRunning(bool running) override { walkRunning << running; }
    void setBarRange(Bar bar, int minimum, int maximum) override
    {
        bars << QStringLiteral("%1 %2..%3").arg(name(bar)).arg(minimum).arg(maximum);
    }
    // Steps of the days bar are dropped: `bars` holds the steps of the channels bar, plus the
    // ranges and fills of both. Expectations that compare the whole list, as in noActiveChannel,
    // rely on this.
    void setBarValue(Bar bar, int value) override
    {
        if (bar == Bar::Channels)
            bars << QStringLiteral("channels=%1").arg(value);
    }
    void fillBar(Bar bar) override { bars << name(bar) + QStringLiteral(" full"); }
    void showFileBytes(const QString &) override {}
    void showTotalBytes(const QString &text) override { totalBytes = text; }
    void showSpeed(const QString &) override {}

    // Whatever is not the channels bar is named "days", so a third value added to Bar would be
    // recorded under that name too.
    static QString name(Bar bar) { return bar == Bar::Channels ? "channels" : "days"; }

    // Entries are appended in call order. Tests read first() and last() as the start and the end
    // of the walk, so one view must not be shared between tests.
    QStringList statusLines, logos, days, bars;
    QList<bool> stopButton;
    QList<bool> walkRunning;
    // Holds the latest text and no history, as the tests look at the final total alone.
    QString totalBytes;
};

/** The day files requested, as "code/dayIndex" (day 1 = today). */
QStringList requestedDays(const TestHttpServer &server)
{
    // A day asked for twice is listed twice, in request order. That is how the tests see a retry:
    // a day 8 that fails on channel 1 gives "1/8" two times.
    QStringList days;
    for (const QByteArray &path : server.paths()) {
        if (!path.startsWith("/orvanel/database2/"))
            continue;
        // The path starts with a slash, so part 0 is empty, part 3 is the channel code and part 4
        // the file name. Dropping the last four characters of the name, its extension, leaves the
        // date: 20261214 gives daysTo 2, plus 1, so day 3.
        const QList<QByteArray> parts = path.split('/');
        const QDate day = QDate::fromString(QString::fromLatin1(parts[4].chopped(4)), "yyyyMMdd");
        days << QStringLiteral("%1/%2")
                    .arg(QString::fromLatin1(parts[3]))
                    .arg(kToday.daysTo(day) + 1);
    }
    return days;
}

// Both ends are included: dayRange(3, 1, 2) gives "3/1" and "3/2", the same form as
// requestedDays(). With `first` above `last` the list is empty.
QStringList dayRange(int code, int first, int last)
{
    QStringList days;
    for (int i = first; i <= last; ++i)
        days << QStringLiteral("%1/%2").arg(code).arg(i);
    return days;
}

/** The channel codes whose checks file was requested, in order. */
QStringList requestedChecks(const TestHttpServer &server)
{
    QStringList codes;
    for (const QByteArray &path : server.paths()) {
        // The prefix is 16 characters long, so mid(16) starts at the code, and chopped(4) takes
        // the extension off. Both numbers have to change along with the path.
        if (path.startsWith("/orvanel/checks/"))
            codes << QString::fromLatin1(path.mid(16).chopped(4));
    }
    return codes;
}

// Puts rows into the listings as if an earlier download had stored them. Title "Vecchio" and hour
// 05:00 differ from the served day files, whose programmes start at 06:00, so a test can tell kept
// rows from new ones. A QVERIFY that fails here marks the test as failed but returns from this
// helper alone; the caller goes on.
void seedDay(const QString &channel, const QDate &day, int rows = 1)
{
    DbError error;
    const auto db = Database::open(DbFile::Programmi, &error);
    QVERIFY(db);
    // Numerazione counts from 1 within the day, and zero `rows` insert nothing.
    for (int n = 1; n <= rows; ++n)
        QVERIFY(Database::exec(*db,
                               "INSERT INTO Programmi (Titolo, ORA, Data, Numerazione, Palinsesto) "
                               "VALUES ('Vecchio', '05:00', ?, ?, ?)",
                               {day.toString("yyyyMMdd").toInt(), n, channel}, &error));
}

/** The sentence before the channel-days a download could not bring. */
const QString kMissing = QStringLiteral("Mancano i programmi di:");

/** A page script that reads one page a day from the test server ("/pagine/<yyyymmdd>.htm") and
 *  stores one programme of it, padded with lines that do nothing to `bytes`. */
QByteArray pageScript(const QString &server, int bytes = 0)
{
    // Hour and title are constants put in by the script, so the stored programme is "21:00 Un
    // film" whatever the page holds. The page's bytes matter only for whether it can be fetched,
    // which lets the tests serve plain filler as pages.
    QByteArray script = Win1252::encode(
        "test\r\n#WEBQUERY#=" + server
        + "/pagine/#LONGYEAR##MONTH##DAY#.htm\r\n#SCRIPTGENERATION#=2\r\n#DOWNLOADINFO#\r\n"
          "#PUT#=21:00#01#\r\n#PUT#=Un film#02#\r\n#TAKEHOUR#=#01#\r\n#TAKETITLE#=#02#\r\n"
          "#SAVEDATA#\r\n#ENDDOWNLOADINFO#\r\n#COMMENTS#\r\n#ENDCOMMENTS#\r\n");
    // Counted after the encoding, in bytes. Whole lines of 24 bytes are added, so the result can
    // be up to 23 bytes longer than asked; with 0 nothing is added.
    while (script.size() < bytes)
        script += "riga che non fa niente\r\n";
    return script;
}

/** A page script like pageScript() whose day stores three programmes, each with its code and its
 *  poster ("/locandine/a.jpg", b, c). */
QByteArray posterScript(const QString &server)
{
    // The page is fetched for each day as in pageScript(), but the programmes come from constants
    // here too. Seven days therefore give 21 programmes that refer to the same three posters.
    QString script = "test\r\n#WEBQUERY#=" + server
                     + "/pagine/#LONGYEAR##MONTH##DAY#.htm\r\n#SCRIPTGENERATION#=2\r\n"
                       "#DOWNLOADINFO#\r\n";
    // Goes up by one for each poster, so the three programmes start at 21:00, 22:00 and 23:00 and
    // can be told apart by hour as well as by title.
    int hour = 21;
    for (const char *poster : {"a", "b", "c"}) {
        // The first arg() call fills %1 and %2 in one pass and leaves %3 to the second, which puts
        // in the hour. Poster "b" becomes programme "Film b" at 22:00 with code "Cb". Each block
        // ends with its own #SAVEDATA#, so the three programmes are stored one by one.
        script += QStringLiteral("#PUT#=%1/locandine/%2.jpg#07#\r\n#PUT#=%3:00#01#\r\n"
                                 "#PUT#=Film %2#02#\r\n#PUT#=C%2#03#\r\n#TAKECODE#=#03#\r\n"
                                 "#TAKEHOUR#=#01#\r\n#TAKETITLE#=#02#\r\n#TAKEPOSTER#=#07#\r\n"
                                 "#SAVEDATA#\r\n")
                      .arg(server, QLatin1StringView(poster))
                      .arg(hour++);
    }
    script += "#ENDDOWNLOADINFO#\r\n#COMMENTS#\r\n#ENDCOMMENTS#\r\n";
    return Win1252::encode(script);
}

// Must give the address that the #WEBQUERY# line of pageScript() and posterScript() gives once the
// date is filled in, for example "/pagine/20261212.htm". Otherwise the routes set by the tests
// would not be the ones the script asks for.
QByteArray pagePath(const QDate &day)
{
    return "/pagine/" + day.toString("yyyyMMdd").toLatin1() + ".htm";
}

/** Every programme's duration, by rowid. */
QStringList allDurations()
{
    // A database that cannot be read gives a list with just the error text. Two such lists could
    // compare equal, so a caller should also check the size, as durationsWhileStoring() does.
    QStringList rows;
    DbError error;
    QSqlQuery query;
    const auto db = Database::open(DbFile::Programmi, &error);
    if (!db
        || !Database::exec(*db, "SELECT rowid, Durata FROM Programmi ORDER BY rowid", {}, &query,
                           &error))
        return {error.text()};
    while (query.next())
        rows << query.value(0).toString() + ":" + query.value(1).toString();
    return rows;
}

} // namespace

// Qt Test runs the private slots in the order they are declared and feeds a slot from the _data
// slot of the same name. init() and cleanup() surround each data row, so rows do not see each
// other's databases or request logs.
class TestDownloadCycle : public QObject
{
    Q_OBJECT

private slots:
    // Runs before each test and data row; a check that fails in here keeps the test itself from
    // running.
    void init();
    void cleanup();

    void walksActiveChannelsInDisplayOrder();
    void noActiveChannel();
    void checksFile_data();
    void checksFile();
    void scriptDaysSkipThoseAlreadyPresent();
    void reload_data();
    void reload();
    void reloadDayThatCannotBeFetchedKeepsItsListings();
    void reloadKeepsTheMarks_data();
    void reloadKeepsTheMarks();
    void reloadDepthsReadOnceAreEachChannelsOwn();
    void invalidFirstLineOnDay10();
    void nextDayComesWhileADayIsStored_data();
    void nextDayComesWhileADayIsStored();
    void shortLineIsStoredAndMarked();
    void errorOneThenRetry();
    void secondFailureUpToDay7_data();
    void secondFailureUpToDay7();
    void messageThreeBeyondDay7();
    void checksFailTwiceEndsTheWalk();
    void errorStatusesFailLikeARefusedConnection_data();
    void errorStatusesFailLikeARefusedConnection();
    void scriptFetchFailsGoesOn();
    void scriptThatCannotRunSaysSoOnce_data();
    void scriptThatCannotRunSaysSoOnce();
    void fileMissingOnTheServer_data();
    void fileMissingOnTheServer();
    void daysThatDidNotComeAreNamed_data();
    void daysThatDidNotComeAreNamed();
    void postersThatDoNotComeAreGivenUp_data();
    void postersThatDoNotComeAreGivenUp();
    void storeFailureFailsTheWalk_data();
    void storeFailureFailsTheWalk();
    void scriptDayStoreFailureFailsTheWalk();
    void lastDayStoreFailureEndsTheWalkBeforeTheNextChannel_data();
    void lastDayStoreFailureEndsTheWalkBeforeTheNextChannel();
    void channelOfTheSameNameSeesTheDaysJustStored();
    void unusableDatabaseDownloadsNothing_data();
    void unusableDatabaseDownloadsNothing();
    void proxyRefusingTheCredentialsIsSaid_data();
    void proxyRefusingTheCredentialsIsSaid();
    void fullTempDirIsSaid();
    void unknownChannelIsSkipped();
    void channelNameWithOuterBlanks();
    void stopThroughTheServersHook();
    void stopDuringTheVersionCheck();
    void versionCheckOncePerRun();
    void runCountersStartAtZero();
    void endAnnouncesTheListings();
    void durationsWhileStoring_data();
    void durationsWhileStoring();

private:
    // Builds hooks that record into m_calls. Tests that need the real page-script engine or
    // another post-import step change the returned copy before they make a cycle.
    DownloadCycle::Hooks hooks();
    /** Channels Uno and Due with two programmes a day, served directly or through a proxy. */
    void twoChannels(bool proxy);
    /** Channel Sette with page script `script`, then Due with day files of one programme. */
    void scriptChannelThenDayChannel(const QByteArray &script);
    // The cycle is given the address of m_view, so it must not be used once this object is gone.
    std::unique_ptr<DownloadCycle> makeCycle();

    // Owns the temporary folder, the test server and the message recorder, which makes its
    // lifetime that of one test.
    std::unique_ptr<DownloadEnvironment> m_env;
    RecordingStatusSink m_status;
    RecordingView m_view;
    QStringList m_calls; // hooks called, in order
    // Run inside the checkForUpdates hook, after the call is recorded. Tests use it to act while a
    // walk is already under way, such as stopping it or asking for a second one.
    std::function<void()> m_onVersionCheck;
    // What a script day does beyond being recorded, for instance storing a row or reporting a
    // failure. Left empty, a script day stores nothing.
    std::function<void(const Acquisition::ScriptDay &)> m_onScriptDay;
};

// Brings everything a test can change in this object back to its starting state. The callbacks
// have to be emptied too, since they may capture locals of the test that ran before.
void TestDownloadCycle::init()
{
    m_env = std::make_unique<DownloadEnvironment>(kToday);
    QVERIFY(m_env->folder.isValid());
    QVERIFY(m_env->server.isListening());
    // Assigned over, not replaced, so the object keeps its address and the pointer handed to
    // setDownloadSink stays good.
    m_status = RecordingStatusSink();
    Status::setDownloadSink(&m_status);
    m_view = RecordingView();
    m_calls.clear();
    m_onVersionCheck = {};
    m_onScriptDay = {};
}

// Runs after a failed test as well. The sink is a global pointer to a member of this object, so it
// is taken away before the environment is torn down.
void TestDownloadCycle::cleanup()
{
    Status::setDownloadSink(nullptr);
    m_env.reset();
}

// Gives the cycle callbacks that write their names into one list, so a test can compare both which
// hooks ran and in what order. They capture `this`, and must not outlive the test object.
DownloadCycle::Hooks TestDownloadCycle::hooks()
{
    DownloadCycle::Hooks h;
    h.checkForUpdates = [this] {
        m_calls << "version check";
        if (m_onVersionCheck)
            m_onVersionCheck();
    };
    h.postImport = [this] {
        m_calls << "post-import";
    };
    // Takes the place of the page-script engine: it records the channel and day, then checks that
    // the cycle handed over the script's file name and a way to fetch pages. A failed check here
    // ends just the callback, and m_onScriptDay is then not reached for that day.
    h.runScriptDay = [this](const Acquisition::ScriptDay &day) {
        m_calls << QStringLiteral("script %1 %2").arg(day.channel, day.day);
        QCOMPARE(day.fileScript, QString("script.txt"));
        QVERIFY(day.fetch);
        if (m_onScriptDay)
            m_onScriptDay(day);
    };
    return h;
}

// Common setting for failure tests: the fault goes on Uno, and Due shows whether the walk went on
// afterwards.
void TestDownloadCycle::twoChannels(bool proxy)
{
    if (proxy) {
        // One server plays both parts. In proxy mode it answers for the address the program wants
        // to reach, so the routes and the request log are used the same way in either case.
        m_env->server.setProxyMode(true);
        Global::Config.UsaProxy = true;
        Global::Config.ProxyName = m_env->server.hostAndPort();
    }
    setChannels({{1, "Uno", true, 1}, {2, "Due", true, 2}});
    serveChannel(m_env->server, 1, kToday, 20, 2);
    serveChannel(m_env->server, 2, kToday, 20, 2);
}

// Sette comes first in display order, so requests for Due prove that the walk survived what
// happened to the script channel. Pages the script may need are not served here; the caller sets
// those routes.
void TestDownloadCycle::scriptChannelThenDayChannel(const QByteArray &script)
{
    // The program's texts are looked up by index. Setting this one gives the tests a known
    // sentence to look for in the status bar and the log.
    Global::LANG[191] = kMissing;
    setChannels({{7, "Sette", true, 1}, {2, "Due", true, 2}});
    // The S in the checks file is what makes Sette a script channel; see checksFile_data() for the
    // forms that count.
    m_env->server.setRoute(checksPath(7), "S\r\n");
    m_env->server.setRoute(scriptPath(7), script);
    serveChannel(m_env->server, 2, kToday, 20, 1);
}

std::unique_ptr<DownloadCycle> TestDownloadCycle::makeCycle()
{
    return std::make_unique<DownloadCycle>(&m_view, hooks());
}

// The plain case that the failure tests depart from: inactive channels are passed over, the others
// are walked by display position and not by code or table order, and the view gets its calls in a
// fixed sequence.
void TestDownloadCycle::walksActiveChannelsInDisplayOrder()
{
    setChannels(
        {{3, "Tre", true, 2}, {1, "Uno", true, 1}, {2, "Due", false, 3}, {5, "Cinque", true, 4}});
    // Channel 2 is served although it is inactive. A request made for it by mistake would then
    // succeed and show up in the log and in the row count.
    for (int code : {1, 2, 3, 5})
        serveChannel(m_env->server, code, kToday, 20, 3);

    makeCycle()->CICLO_TELEVISIONI();

    QCOMPARE(requestedChecks(m_env->server), (QStringList{"1", "3", "5"}));
    QCOMPARE(requestedDays(m_env->server),
             dayRange(1, 1, 20) + dayRange(3, 1, 20) + dayRange(5, 1, 20));
    QCOMPARE(programmes("Tre", kToday.addDays(19)),
             (QStringList{"06:00 " + title(3, kToday.addDays(19), 1),
                          "06:30 " + title(3, kToday.addDays(19), 2),
                          "07:00 " + title(3, kToday.addDays(19), 3)}));
    // Three active channels with 20 days of 3 programmes each: 180 rows.
    QCOMPARE(programmeCount(), 3 * 20 * 3);
    QVERIFY(m_env->messages.texts().isEmpty());

    QCOMPARE(m_view.statusLines,
             (QStringList{"Collegamento con il server in corso...", "Importazione Completata."}));
    QCOMPARE(m_view.stopButton, (QList<bool>{true, false}));
    QCOMPARE(m_view.walkRunning, (QList<bool>{true, false}));
    // The bar's maximum counts the active channels, three of the four in the table.
    QCOMPARE(m_view.bars.first(), QString("channels 0..3"));
    QVERIFY(m_view.bars.contains("days 1..30"));
    QCOMPARE(m_view.bars.filter("channels=").join(' '),
             QString("channels=1 channels=2 channels=3"));
    // Both bars are filled as the last thing done to them, so a completed walk ends at full even
    // though the days bar has a range of 30 and 20 days are fetched.
    QCOMPARE(m_view.bars.mid(m_view.bars.size() - 2), (QStringList{"channels full", "days full"}));
    QCOMPARE(m_view.logos, (QStringList{"1.gif", "3.gif", "5.gif"}));
    QCOMPARE(m_view.days.first(), QString("12/12/2026"));
    QCOMPARE(m_view.days.last(), QString("31/12/2026"));
    // The connection's texts go when the walk is over.
    QCOMPARE(m_status.writes, (QStringList{"1:Collegamento Server..", "1:Collegamento Server...",
                                           "1:Collegamento Server....", "1:"}));
    QCOMPARE(m_calls, QStringList{"post-import"}); // CheckUpdate is off
}

// With nothing to walk the download still counts as completed, and the post-import step still
// runs.
void TestDownloadCycle::noActiveChannel()
{
    setChannels({{1, "Uno", false, 1}});
    makeCycle()->CICLO_TELEVISIONI();
    QVERIFY(m_env->server.paths().isEmpty());
    QCOMPARE(m_view.statusLines.last(), QString("Importazione Completata."));
    // An empty walk still has a bar of its own, never a busy indicator.
    QCOMPARE(m_view.bars, (QStringList{"channels 0..0", "channels full", "days full"}));
    QCOMPARE(m_calls, QStringList{"post-import"});
}

void TestDownloadCycle::checksFile_data()
{
    // The rows pin down the rule: the first item of the first line decides, after leading blanks
    // and an opening quote, and it must start with S in either case. "1,S" fails because S is the
    // second item, and "\r\nS" because the first line is empty.
    QTest::addColumn<QByteArray>("checks");
    QTest::addColumn<bool>("script");
    QTest::addRow("S") << QByteArray("S\r\n") << true;
    QTest::addRow("s") << QByteArray("s") << true;
    QTest::addRow("a word") << QByteArray("Script\r\n") << true;
    QTest::addRow("S and more items") << QByteArray("S,1,2\r\n") << true;
    QTest::addRow("quoted") << QByteArray("\"Sì, script\",x\r\n") << true;
    QTest::addRow("leading blanks") << QByteArray("   s\r\n") << true;
    QTest::addRow("D") << QByteArray("D\r\n") << false;
    QTest::addRow("a number") << QByteArray("1,S\r\n") << false;
    QTest::addRow("empty") << QByteArray() << false;
    QTest::addRow("empty first line") << QByteArray("\r\nS\r\n") << false;
    QTest::addRow("quoted D") << QByteArray("\"D\"") << false;
    QTest::addRow("an HTML page") << QByteArray("<html><body>Script</body></html>") << false;
}

// Serves both kinds of file for the same channel, so whichever way the checks file is read, the
// requests show it.
void TestDownloadCycle::checksFile()
{
    QFETCH(QByteArray, checks);
    QFETCH(bool, script);
    setChannels({{4, "Quattro", true, 1}});
    serveChannel(m_env->server, 4, kToday, 20, 2);
    m_env->server.setRoute(checksPath(4), checks);
    // Set for the day-file rows as well: the zero count further down means the script was not
    // asked for, not that it was lacking.
    m_env->server.setRoute(scriptPath(4), "#WEBQUERY#http://127.0.0.1/\r\n");

    makeCycle()->CICLO_TELEVISIONI();

    if (script) {
        QCOMPARE(m_env->server.requestCount(scriptPath(4)), 1);
        QVERIFY(requestedDays(m_env->server).isEmpty());
        // Seven script days, then the post-import step. Index 6 is the seventh day, six days after
        // kToday: 20261218.
        QCOMPARE(m_calls.size(), 7 + 1);
        QCOMPARE(m_calls.first(), QString("script Quattro 20261212"));
        QCOMPARE(m_calls.at(6), QString("script Quattro 20261218"));
    } else {
        QCOMPARE(m_env->server.requestCount(scriptPath(4)), 0);
        QCOMPARE(requestedDays(m_env->server), dayRange(4, 1, 20));
        QCOMPARE(m_calls, QStringList{"post-import"});
    }
}

// Two walks in a row: the first fills what is missing among the script channel's seven days, the
// second finds nothing left to run.
void TestDownloadCycle::scriptDaysSkipThoseAlreadyPresent()
{
    setChannels({{7, "Sette", true, 1}, {8, "Otto", true, 2}});
    m_env->server.setRoute(checksPath(7), "S\r\n");
    m_env->server.setRoute(scriptPath(7), "#WEBQUERY#http://127.0.0.1/\r\n");
    serveChannel(m_env->server, 8, kToday, 20, 1);
    // Days 2 and 5 are there already, 13 and 16 December, so the first walk should run the script
    // for the 12th, 14th, 15th, 17th and 18th.
    seedDay("Sette", kToday.addDays(1));
    seedDay("Sette", kToday.addDays(4));
    seedDay("Sette", kToday.addDays(9)); // beyond the seven days: no matter
    // The runner stores a row of the day it is given, as a page script does.
    m_onScriptDay = [](const Acquisition::ScriptDay &day) {
        // Without a stored row the second walk would find the same five days missing and run them
        // again. With it, five new days and two seeded ones make up the seven.
        seedDay(day.channel, QDate::fromString(day.day, "yyyyMMdd"));
    };

    auto cycle = makeCycle();
    cycle->CICLO_TELEVISIONI();
    QCOMPARE(m_calls,
             (QStringList{"script Sette 20261212", "script Sette 20261214", "script Sette 20261215",
                          "script Sette 20261217", "script Sette 20261218", "post-import"}));
    QVERIFY(m_view.bars.contains("days 1..7"));
    QCOMPARE(requestedDays(m_env->server), dayRange(8, 1, 20)); // the walk goes on

    // All seven days present: no script day runs, the script is still fetched.
    m_calls.clear();
    // Clears the first walk's requests, so the count below belongs to the second walk alone.
    m_env->server.clearLog();
    cycle->CICLO_TELEVISIONI();
    QCOMPARE(m_calls, QStringList{"post-import"});
    QCOMPARE(m_env->server.requestCount(scriptPath(7)), 1);
}

// Expected rule: with reload on, the first `giorni` days are fetched again, at most the 20 there
// are; zero, a negative depth or reload off adds none. A missing day is fetched in every row of
// the table.
void TestDownloadCycle::reload_data()
{
    QTest::addColumn<bool>("reload");
    QTest::addColumn<int>("giorni");
    QTest::addColumn<QList<int>>("fetched");
    QList<int> all;
    for (int i = 1; i <= 20; ++i)
        all << i;
    // Day 10 is missing from the listings; the others are there.
    QTest::addRow("no reload") << false << 3 << QList<int>{10};
    QTest::addRow("GIORNI 0") << true << 0 << QList<int>{10};
    QTest::addRow("GIORNI -2") << true << -2 << QList<int>{10};
    // Days 1 to 3 because of the depth, and day 10 because it is missing. With a depth of 25 the
    // list stops at 20.
    QTest::addRow("GIORNI 3") << true << 3 << QList<int>{1, 2, 3, 10};
    QTest::addRow("GIORNI 25") << true << 25 << all;
}

// Compares both the requests and the rows left behind, since a day fetched again without dropping
// its old rows would show correct requests and doubled listings.
void TestDownloadCycle::reload()
{
    QFETCH(bool, reload);
    QFETCH(int, giorni);
    QFETCH(QList<int>, fetched);
    setChannels({{6, "Sei", true, 1, reload, giorni}});
    serveChannel(m_env->server, 6, kToday, 20, 2);
    // Three old rows against two in the served file: a replaced day has 2 rows, a kept one 3, and
    // a day where both were left would have 5.
    for (int i = 1; i <= 20; ++i) {
        if (i != 10)
            seedDay("Sei", kToday.addDays(i - 1), 3);
    }

    makeCycle()->CICLO_TELEVISIONI();

    QStringList expected;
    for (int i : fetched)
        expected << QStringLiteral("6/%1").arg(i);
    QCOMPARE(requestedDays(m_env->server), expected);
    // A reloaded day holds the new listings only; the others kept theirs.
    for (int i = 1; i <= 20; ++i) {
        const QStringList rows = programmes("Sei", kToday.addDays(i - 1));
        if (fetched.contains(i))
            QCOMPARE(rows.size(), 2);
        else
            QCOMPARE(rows, (QStringList{"05:00 Vecchio", "05:00 Vecchio", "05:00 Vecchio"}));
    }
    // The range of the days bar is set once for the channel, not again for days that are reloaded.
    QCOMPARE(m_view.bars.count("days 1..30"), 1);
}

// A reload may drop the old rows only once the new file is there. Day 2 fails on both tries, so a
// delete done before the fetch would leave it empty.
void TestDownloadCycle::reloadDayThatCannotBeFetchedKeepsItsListings()
{
    setChannels({{6, "Sei", true, 1, true, 3}});
    serveChannel(m_env->server, 6, kToday, 20, 2);
    for (int i = 1; i <= 20; ++i)
        seedDay("Sei", kToday.addDays(i - 1));
    // No list of attempts is given, so the fault applies to each request for this path and the
    // retry fails as well.
    m_env->server.setFault(dayPath(6, kToday.addDays(1)), TestHttpServer::Fault::TruncatedBody);

    makeCycle()->CICLO_TELEVISIONI();

    QCOMPARE(m_env->messages.texts(), QStringList{"Ricevuto Errore 1"});
    QCOMPARE(programmes("Sei", kToday.addDays(1)), QStringList{"05:00 Vecchio"});
    // The days on either side were replaced: two rows from the file in place of the single seeded
    // one.
    QCOMPARE(programmes("Sei", kToday).size(), 2);
    QCOMPARE(programmes("Sei", kToday.addDays(2)).size(), 2);
}

void TestDownloadCycle::reloadKeepsTheMarks_data()
{
    QTest::addColumn<ReloadMarks::Case>("reload");
    QTest::addColumn<bool>("storeFails"); // the listings refuse a row halfway through the day
    for (const ReloadMarks::Case &c : ReloadMarks::cases())
        QTest::addRow("%s", c.name) << c << false;
    // The failing row borrows the first case and is compared with the same `after` and `lost`
    // fields. That case must therefore stay one whose expected rows and lost marks also hold for a
    // day rolled back to its old state.
    ReloadMarks::Case failing = ReloadMarks::cases().constFirst();
    QTest::addRow("the listings failing halfway through the day") << failing << true;
}

// Reloads a single day and checks that the marks on its programmes carry over to the new rows,
// that lost ones are named in the log, and that a failed store leaves the day as it was.
void TestDownloadCycle::reloadKeepsTheMarks()
{
    QFETCH(ReloadMarks::Case, reload);
    QFETCH(bool, storeFails);
    setChannels({{6, "Sei", true, 1, true, 1}});
    ReloadMarks::serve(m_env->server, 6, kToday, reload);
    // The same database the walk writes to. It is opened here to seed the rows and the trigger and
    // to read the outcome afterwards.
    const QSqlDatabase db = m_env->folder.db(DbFile::Programmi);
    ReloadMarks::seedDay(db, "Sei", kToday, reload.before);
    // The same programmes on another channel, whose marks are its own.
    ReloadMarks::seedDay(db, "Altro", kToday, {"21:25 Il commissario", "23:40 Porta a porta|R"});
    if (storeFails) {
        // After the day's first rows went in, the old ones deleted: the whole day rolls back.
        QVERIFY(Database::exec(db,
                               "CREATE TRIGGER full BEFORE INSERT ON Programmi WHEN NEW.ORA = "
                               "'23:40' BEGIN SELECT RAISE(FAIL, 'database or disk is full'); END",
                               {}, nullptr));
    }

    QStringList said;
    {
        // The inner block bounds the capture: it starts just before the walk and ends once the
        // matching lines have been copied out.
        LogCapture log;
        makeCycle()->CICLO_TELEVISIONI();
        for (const LogCapture::Message &m : log.messages()) {
            if (m.text.contains("segni persi"))
                said << m.text;
        }
    }

    QCOMPARE(ReloadMarks::day(db, "Sei", kToday), reload.after);
    // The log names the programmes whose marks went.
    QCOMPARE(said, reload.lost.isEmpty()
                       ? QStringList()
                       : QStringList{"SCARICA_TV_DATABASE Sei 20261212: segni persi, programmi "
                                     "spostati o tolti: "
                                     + reload.lost.join("; ")});
    // Altro has programmes with the same hours and titles on the same day, so a reload that
    // matched rows without looking at the channel would change these.
    QCOMPARE(ReloadMarks::day(db, "Altro", kToday),
             (QStringList{"21:25 Il commissario", "23:40 Porta a porta|R"}));
    QCOMPARE(m_view.statusLines.last(), storeFails ? QString("Importazione Non Completata.")
                                                   : QString("Importazione Completata."));
    // The failed store's marker reaches the window's status bar.
    if (storeFails)
        QTRY_VERIFY(m_status.writes.contains("1:~"));
}

// Checks that the bulk read and the read for one channel agree, by comparing them over a table
// filled with values of unexpected types.
void TestDownloadCycle::reloadDepthsReadOnceAreEachChannelsOwn()
{
    // The walk reads every channel's reload depth at once; each is what the channel's own read
    // gives, on awkward rows too.
    QVERIFY(Database::exec(m_env->folder.db(DbFile::Palinsesti), "DELETE FROM Televisioni", {},
                           nullptr));
    // Columns are code, reload flag and depth. The values go into the SQL text as literals, so
    // that SQLite sees text, fractions, NULL and padded numbers as they are written. Codes 11 and
    // 12 have two rows each, to settle which one counts.
    const QStringList rows{
        "1, 1, 3",      "2, 0, 5",    "3, '', 4",      "4, 1, NULL",   "5, 1, 'x'",
        "6, 1, '7'",    "7, 1, 2.6",  "8, 0.5, 9",     "9, 1, -2",     "10, 1, 40000",
        "11, 1, 4",     "11, 1, 9",   "12, 0, 1",      "12, 1, 6",     "'13', 1, 5",
        "'13x', 1, 5",  "14.0, 1, 8", "15.5, 1, 8",    "NULL, 1, 3",   "' 16 ', 1, 2",
    };
    for (const QString &row : rows) {
        QVERIFY2(Database::exec(m_env->folder.db(DbFile::Palinsesti),
                                "INSERT INTO Televisioni ([IDTV], [Ricarica], [GIORNI]) VALUES ("
                                    + row + ")",
                                {}, nullptr),
                 qPrintable(row));
    }
    DbError error;
    const auto depths = Listings::reloadDepths(&error);
    QVERIFY2(depths, qPrintable(error.text()));
    // The range goes past the codes in the table at both ends. A code without a row is absent from
    // the map, and the default of 0 must equal what reloadDepth() gives for it.
    for (qint32 code = -1; code <= 17; ++code) {
        DbError one;
        QCOMPARE(depths->value(code, 0), Listings::reloadDepth(code, &one));
        QVERIFY(!one.isError());
    }
    QCOMPARE(depths->value(1), 3);
    // With two rows for one code the first one decides. Code 11 has depths 4 and 9 and gives 4;
    // code 12 has reload off in its first row and gives 0, although its second row is on with 6.
    QCOMPARE(depths->value(11), 4);
    QCOMPARE(depths->value(12), 0);
}

// A page that arrives with a good status but is no day file means the channel has no more days.
// Day 10 is asked for once and day 11 not at all, without a message, and the next channel is
// walked in full.
void TestDownloadCycle::invalidFirstLineOnDay10()
{
    setChannels({{1, "Uno", true, 1}, {2, "Due", true, 2}});
    serveChannel(m_env->server, 1, kToday, 20, 2);
    serveChannel(m_env->server, 2, kToday, 20, 2);
    m_env->server.setRoute(dayPath(1, kToday.addDays(9)),
                           "<html><body>Palinsesto non disponibile</body></html>\r\n", "text/html");

    makeCycle()->CICLO_TELEVISIONI();

    QCOMPARE(requestedDays(m_env->server), dayRange(1, 1, 10) + dayRange(2, 1, 20));
    QCOMPARE(programmes("Uno", kToday.addDays(8)).size(), 2);
    QVERIFY(programmes("Uno", kToday.addDays(9)).isEmpty());
    QVERIFY(m_env->messages.texts().isEmpty());
    // The "1:~" marker stands for trouble while storing, as with a cut line or a failed store. A
    // page that is turned down at its first line must not set it.
    QVERIFY(!m_status.writes.contains("1:~"));
}

void TestDownloadCycle::nextDayComesWhileADayIsStored_data()
{
    // The largest day file kept in memory instead of its scratch file.
    QTest::addColumn<qint64>("memoryFileBytes");
    QTest::addRow("day files in memory") << Acquisition::DefaultMemoryFileBytes;
    // Day 2 gets 5000 lines, far more than 1024 bytes, so it takes the way through the scratch
    // file; the first row keeps the default limit.
    QTest::addRow("the large day through its scratch file") << qint64(1024);
}

// Proves that fetching runs ahead of storing. When day 3 is asked for, none of day 2's rows can be
// seen yet by another connection.
void TestDownloadCycle::nextDayComesWhileADayIsStored()
{
    QFETCH(qint64, memoryFileBytes);
    // A global limit read by the walk, so it has to be set before the cycle runs.
    Acquisition::MemoryFileBytes = memoryFileBytes;
    setChannels({{1, "Uno", true, 1}});
    serveChannel(m_env->server, 1, kToday, 20, 2);
    // Day 2 takes a while to store.
    m_env->server.setRoute(dayPath(1, kToday.addDays(1)), dayFile(1, kToday.addDays(1), 5000));
    // Looked at from the server's own thread, the moment day 3 is asked for.
    std::atomic<int> storedWhenAsked = -1;
    m_env->server.setRequestHook(nullptr, [&](const TestHttpServer::Request &request) {
        if (request.path != dayPath(1, kToday.addDays(2)))
            return;
        DbError error;
        if (const auto db = Database::open(DbFile::Programmi, &error)) {
            // A separate connection sees committed rows only, so 0 means that day 2's transaction
            // was still open or not yet begun.
            QSqlQuery count(*db);
            if (count.exec("SELECT COUNT(*) FROM Programmi WHERE Data = 20261213") && count.next())
                storedWhenAsked = count.value(0).toInt();
        }
        // Qt allows a database connection to be used just in the thread that opened it, so what
        // the hook opened is closed here, on the server's thread. The query is already out of
        // scope by then.
        Database::closeAll();
    });

    makeCycle()->CICLO_TELEVISIONI();
    // The hook captures locals by reference and has to go before they do.
    m_env->server.setRequestHook(nullptr, {});

    // Together with the 5000 rows checked next, this shows that day 2 was stored in full, but
    // after the request for day 3.
    QCOMPARE(storedWhenAsked.load(), 0);
    QCOMPARE(programmes("Uno", kToday.addDays(1)).size(), 5000);
    QCOMPARE(programmes("Uno", kToday.addDays(2)).size(), 2);
    QCOMPARE(programmes("Uno", kToday.addDays(19)).size(), 2);
    QCOMPARE(requestedDays(m_env->server), dayRange(1, 1, 20));
    // Day files that stayed in memory leave no scratch file behind.
    const QStringList scratch = QDir(m_env->folder.filePath("TempDir"))
                                    .entryList({"dbuff*"}, QDir::Files);
    if (memoryFileBytes == Acquisition::DefaultMemoryFileBytes)
        QCOMPARE(scratch, QStringList());
}

// A line cut off in the middle costs its own missing fields and nothing else: the row goes in with
// an empty title, and the lines around it are untouched.
void TestDownloadCycle::shortLineIsStoredAndMarked()
{
    setChannels({{1, "Uno", true, 1}});
    serveChannel(m_env->server, 1, kToday, 20, 2);
    QByteArray file = dayFile(1, kToday.addDays(1), 3);
    // A time that the served files do not use marks the damaged line, so it can be found again
    // here and in the stored rows.
    file.replace(file.indexOf("06:30"), 5, "06:31");
    // The second line loses everything after its fourth field.
    const qsizetype second = file.indexOf("06:31");
    // "Informazione" has 12 letters, so the cut starts right behind it. What is removed ends
    // before the line break, which keeps the third line a line of its own.
    const qsizetype cut = file.indexOf("Informazione", second) + 12;
    file.remove(cut, file.indexOf("\r\n", second) - cut);
    m_env->server.setRoute(dayPath(1, kToday.addDays(1)), file);

    makeCycle()->CICLO_TELEVISIONI();

    QCOMPARE(programmes("Uno", kToday.addDays(1)),
             (QStringList{"06:00 " + title(1, kToday.addDays(1), 1), "06:31 ",
                          "07:00 " + title(1, kToday.addDays(1), 3)}));
    // One marker for the day with the cut line and none for the other 19.
    QCOMPARE(m_status.writes.count("1:~"), 1);
    QCOMPARE(requestedDays(m_env->server).size(), 20); // the days go on
}

// The message for a first failure is shown even though the second try brings the day.
void TestDownloadCycle::errorOneThenRetry()
{
    setChannels({{1, "Uno", true, 1}});
    serveChannel(m_env->server, 1, kToday, 20, 2);
    // The last argument limits the fault to the first request for this path.
    m_env->server.setFault(dayPath(1, kToday.addDays(2)), TestHttpServer::Fault::TruncatedBody,
                           {1});

    makeCycle()->CICLO_TELEVISIONI();

    QCOMPARE(m_env->messages.texts(), QStringList{"Ricevuto Errore 1"});
    QCOMPARE(m_env->messages.requests().first().buttons, MsgButtons::Ok);
    QCOMPARE(m_env->server.requestCount(dayPath(1, kToday.addDays(2))), 2);
    QCOMPARE(programmes("Uno", kToday.addDays(2)).size(), 2);
    // Twenty days plus the second request for day 3.
    QCOMPARE(requestedDays(m_env->server).size(), 21);
}

void TestDownloadCycle::secondFailureUpToDay7_data()
{
    QTest::addColumn<bool>("proxy");
    QTest::addRow("direct") << false;
    QTest::addRow("through the proxy") << true;
}

// The fault hits both tries for day 3. Up to the seventh day such a loss is put up with;
// messageThreeBeyondDay7() has the same fault one day past that limit.
void TestDownloadCycle::secondFailureUpToDay7()
{
    QFETCH(bool, proxy);
    twoChannels(proxy);
    m_env->server.setFault(dayPath(1, kToday.addDays(2)), TestHttpServer::Fault::TruncatedBody);

    makeCycle()->CICLO_TELEVISIONI();

    // Each failed day shows its first message only; the day stays empty and the walk goes on.
    QCOMPARE(m_env->messages.texts(), QStringList{"Ricevuto Errore 1"});
    QVERIFY(programmes("Uno", kToday.addDays(2)).isEmpty());
    QCOMPARE(programmes("Uno", kToday.addDays(3)).size(), 2);
    // Uno's 20 days with day 3 asked for twice, then the 20 days of Due.
    QCOMPARE(requestedDays(m_env->server).size(), 21 + 20);
    // What the failed fetch left is never read as a day file.
    QVERIFY(!m_status.writes.contains("1:~"));
}

// Day 8 is the first one whose second failure ends the walk: message (3) follows the first one,
// the remaining days of Uno and the whole of Due are left out, and the post-import step still
// runs.
void TestDownloadCycle::messageThreeBeyondDay7()
{
    setChannels({{1, "Uno", true, 1}, {2, "Due", true, 2}});
    serveChannel(m_env->server, 1, kToday, 20, 2);
    serveChannel(m_env->server, 2, kToday, 20, 2);
    m_env->server.setFault(dayPath(1, kToday.addDays(7)), TestHttpServer::Fault::TruncatedBody);

    makeCycle()->CICLO_TELEVISIONI();

    QCOMPARE(m_env->messages.texts(),
             (QStringList{"Ricevuto Errore 1",
                          "Errore Nel Collegamento internet con il Server... Probabile Mancanza "
                          "di connessione o di Dati (3)\n\nAssicurati di non avere FIREWALL che "
                          "bloccano l'accesso ED assicurati che la connessione a Internet sia "
                          "attiva"}));
    // Eight days in order, then the retry of the eighth as the last request.
    QCOMPARE(requestedDays(m_env->server), dayRange(1, 1, 8) + QStringList{"1/8"});
    QCOMPARE(requestedChecks(m_env->server), QStringList{"1"});
    QCOMPARE(m_view.statusLines.last(), QString("Importazione Non Completata."));
    // The bars are filled at the end of a completed walk, so a missing "channels full" tells the
    // two endings apart.
    QVERIFY(!m_view.bars.contains("channels full"));
    QCOMPARE(m_calls, QStringList{"post-import"});
}

// Without the checks file the walk cannot go on, so two failures end it with message (1). Unlike a
// day file, the checks file gives no message for its first failure.
void TestDownloadCycle::checksFailTwiceEndsTheWalk()
{
    setChannels({{1, "Uno", true, 1}, {2, "Due", true, 2}});
    serveChannel(m_env->server, 1, kToday, 20, 1);
    serveChannel(m_env->server, 2, kToday, 20, 1);
    m_env->server.setFault(checksPath(1), TestHttpServer::Fault::TruncatedBody);

    makeCycle()->CICLO_TELEVISIONI();

    QCOMPARE(m_env->messages.texts(), QStringList{DownloadCycle::connectionMessage(1)});
    QVERIFY(DownloadCycle::connectionMessage(1).startsWith(
        "Errore Nel Collegamento internet con il Server... Sei CONNESSO?(1)\n\n"));
    QCOMPARE(m_env->server.requestCount(checksPath(1)), 2);
    // Both requests are for channel 1; Due is not reached.
    QCOMPARE(requestedChecks(m_env->server), (QStringList{"1", "1"}));
    QVERIFY(requestedDays(m_env->server).isEmpty());
    QCOMPARE(m_view.statusLines.last(), QString("Importazione Non Completata."));
    QCOMPARE(m_calls, QStringList{"post-import"});
}

void TestDownloadCycle::errorStatusesFailLikeARefusedConnection_data()
{
    QTest::addColumn<bool>("proxy");
    QTest::addColumn<QByteArray>("what"); // "checks" or the day index
    QTest::addColumn<int>("status");
    QTest::addColumn<QStringList>("messages");
    QTest::addColumn<QString>("end");
    const QString notCompleted = "Importazione Non Completata.";
    const QStringList one{DownloadCycle::connectionMessage(1)};
    const QStringList errorOne{"Ricevuto Errore 1"};
    // Beyond the seventh day the second failure adds message (3) to the first one, as
    // messageThreeBeyondDay7() shows for a broken body.
    const QStringList three{"Ricevuto Errore 1", DownloadCycle::connectionMessage(3)};
    QTest::addRow("checks answered 503")
        << false << QByteArray("checks") << 503 << one << notCompleted;
    QTest::addRow("checks answered 401 by the proxy")
        << true << QByteArray("checks") << 401 << one << notCompleted;
    // The day did not come: the download is not complete.
    QTest::addRow("day 3 answered 500")
        << false << QByteArray("3") << 500 << errorOne << notCompleted;
    QTest::addRow("day 9 answered 502 by the proxy")
        << true << QByteArray("9") << 502 << three << notCompleted;
}

// Gives an error status with a well-formed HTML body in place of a broken transfer. The outcome
// must be that of a failed connection, and the body must not be taken for the file that was asked
// for.
void TestDownloadCycle::errorStatusesFailLikeARefusedConnection()
{
    QFETCH(bool, proxy);
    QFETCH(QByteArray, what);
    QFETCH(int, status);
    QFETCH(QStringList, messages);
    QFETCH(QString, end);
    twoChannels(proxy);
    // The error page of a server or proxy that refuses, fails or cannot reach the server.
    const QByteArray path
        = what == "checks" ? checksPath(1) : dayPath(1, kToday.addDays(what.toInt() - 1));
    // Replaces the good route set by twoChannels(), for each request to this path.
    m_env->server.setRoute(path, {status, TestHttpServer::htmlPage(status), "text/html", {}});

    makeCycle()->CICLO_TELEVISIONI();

    // Tried twice, then what a refused connection gives; the page is never read as a file.
    QCOMPARE(m_env->server.requestCount(path), 2);
    QCOMPARE(m_env->messages.texts(), messages);
    QCOMPARE(m_view.statusLines.last(), end);
    if (what == "checks") {
        QVERIFY(requestedDays(m_env->server).isEmpty());
        QCOMPARE(programmeCount(), 0);
    } else {
        // Day numbers start at 1 and addDays() at 0, so `failed - 1` is the failed day itself and
        // `failed - 2` the day before it, which must have been stored.
        const int failed = what.toInt();
        QVERIFY(programmes("Uno", kToday.addDays(failed - 1)).isEmpty());
        QCOMPARE(programmes("Uno", kToday.addDays(failed - 2)).size(), 2);
        // A failed day up to the seventh lets the channel's days and the walk go on.
        QCOMPARE(requestedChecks(m_env->server).size(), failed <= 7 ? 2 : 1);
    }
    QVERIFY(!m_status.writes.contains("1:~"));
}

// A script that cannot be fetched costs just its own channel: message (2) is shown and Due is
// walked in full. Compare checksFailTwiceEndsTheWalk(), where the walk stops.
void TestDownloadCycle::scriptFetchFailsGoesOn()
{
    setChannels({{7, "Sette", true, 1}, {2, "Due", true, 2}});
    m_env->server.setRoute(checksPath(7), "S");
    m_env->server.setRoute(scriptPath(7), "#WEBQUERY#http://127.0.0.1/\r\n");
    serveChannel(m_env->server, 2, kToday, 20, 1);
    m_env->server.setFault(scriptPath(7), TestHttpServer::Fault::TruncatedBody);

    makeCycle()->CICLO_TELEVISIONI();

    QCOMPARE(m_env->messages.texts(), QStringList{DownloadCycle::connectionMessage(2)});
    QVERIFY(DownloadCycle::connectionMessage(2).contains("Sei CONNESSO?(2)"));
    QCOMPARE(m_env->server.requestCount(scriptPath(7)), 2);
    QCOMPARE(requestedDays(m_env->server), dayRange(2, 1, 20));
    // Without its script no script day is started; the list holds the post-import step alone.
    QCOMPARE(m_calls, QStringList{"post-import"});
}

void TestDownloadCycle::scriptThatCannotRunSaysSoOnce_data()
{
    QTest::addColumn<QByteArray>("script");
    QTest::addColumn<QStringList>("messages");
    const QStringList s1{"Errore In Ricezione Dati da Internet. Codice (S1)!"};
    QTest::addRow("no query line")
        << QByteArray("test\r\n#DOWNLOADINFO#\r\n#SAVEDATA#\r\n#ENDDOWNLOADINFO#\r\n") << s1;
    // The first line is never read: its query line counts for nothing.
    QTest::addRow("query line only on the first line")
        << QByteArray("#WEBQUERY#=http://127.0.0.1/\r\n#DOWNLOADINFO#\r\n") << s1;
    // No message box is expected for this script. What is left of the failure is the "not
    // completed" line and the missing days named at the end.
    QTest::addRow("query line without an address")
        << QByteArray("test\r\n#WEBQUERY#=pagina di oggi\r\n") << QStringList();
}

void TestDownloadCycle::scriptThatCannotRunSaysSoOnce()
{
    // A script that cannot run whatever the day says so once, not once a day (seven boxes that
    // the unattended download waits on); its days are missing and the next channel comes.
    QFETCH(QByteArray, script);
    QFETCH(QStringList, messages);
    scriptChannelThenDayChannel(script);
    DownloadCycle::Hooks h = hooks();
    // With an empty hook the cycle uses its own engine in place of the recording callback from
    // hooks().
    h.runScriptDay = {}; // the page-script engine itself
    LogCapture log;

    DownloadCycle(&m_view, h).CICLO_TELEVISIONI();

    QCOMPARE(m_env->messages.texts(), messages);
    // Counts the log lines about running the script of Sette. Seven days could give seven such
    // lines; one at most is allowed.
    int runs = 0;
    for (const LogCapture::Message &m : log.messages())
        runs += m.text.startsWith("script di Sette") ? 1 : 0;
    QVERIFY2(runs <= 1, qPrintable(log.joined()));
    QCOMPARE(requestedDays(m_env->server), dayRange(2, 1, 20));
    QCOMPARE(programmes("Due", kToday.addDays(19)).size(), 1);
    QCOMPARE(m_view.statusLines.last(), QString("Importazione Non Completata."));
    // Seven days missing in a row are written as one range, from kToday to 18 December.
    QCOMPARE(m_status.writes.last(), "1:" + kMissing + " Sette (12/12-18/12)");
}

void TestDownloadCycle::fileMissingOnTheServer_data()
{
    QTest::addColumn<QByteArray>("missing"); // "checks" or "script"
    QTest::addColumn<int>("status");
    QTest::addRow("page script answered 404") << QByteArray("script") << 404;
    QTest::addRow("page script answered 410") << QByteArray("script") << 410;
    QTest::addRow("checks file answered 404") << QByteArray("checks") << 404;
}

// A missing file is handled differently from the 503 answers above: a checks file that is not
// there gives message (2) and the walk goes on, while an error status ended it with message (1).
void TestDownloadCycle::fileMissingOnTheServer()
{
    // The server has no such file for channel Sette: its page is never taken for the file. One
    // message, then the next channel.
    QFETCH(QByteArray, missing);
    QFETCH(int, status);
    // This script would serve both rows; the route for the missing file is then replaced with an
    // error page.
    scriptChannelThenDayChannel("#WEBQUERY#http://127.0.0.1/\r\n");
    const QByteArray path = missing == "checks" ? checksPath(7) : scriptPath(7);
    m_env->server.setRoute(path, {status, TestHttpServer::htmlPage(status), "text/html", {}});

    makeCycle()->CICLO_TELEVISIONI();

    QCOMPARE(m_env->messages.texts(), QStringList{DownloadCycle::connectionMessage(2)});
    QCOMPARE(m_env->server.requestCount(path), 2);
    QCOMPARE(m_calls, QStringList{"post-import"}); // no script day runs
    QCOMPARE(requestedDays(m_env->server), dayRange(2, 1, 20));
    QCOMPARE(programmes("Due", kToday.addDays(19)).size(), 1);
    QCOMPARE(m_view.statusLines.last(), QString("Importazione Non Completata."));
    // Without the checks file only the channel can be named. Once that file has said it is a
    // script channel, the seven days it should have had are named as well.
    QCOMPARE(m_status.writes.last(),
             "1:" + kMissing
                 + (missing == "checks" ? QString(" Sette") : QString(" Sette (12/12-18/12)")));
}

void TestDownloadCycle::daysThatDidNotComeAreNamed_data()
{
    QTest::addColumn<QString>("cause");
    QTest::addColumn<QString>("named");
    const QString script = " Sette (12/12-18/12)";
    QTest::addRow("a full temp folder") << "full" << script;
    QTest::addRow("broadcaster pages answering 503") << "503" << script;
    QTest::addRow("broadcaster pages over their bound") << "bound" << script;
    // One day alone is written without a range. The file that fails is Due's third day, 14
    // December.
    const QString dayFile = " Due (14/12)";
    QTest::addRow("a day file failing twice") << "day" << dayFile;
}

void TestDownloadCycle::daysThatDidNotComeAreNamed()
{
    // A download that could not bring every channel-day it set out to fetch does not say it is
    // complete: it names what is missing, in its status bar and in the log, and goes on with the
    // channels after the failure. Sette runs its page script for real, Due has day files.
    QFETCH(QString, cause);
    QFETCH(QString, named);
    // The sizes are chosen for the causes below: a script of 12 KB does not fit a folder of 8 KB,
    // and pages of 8 KB are over the bound of 4 KB. In the other cases both arrive as usual.
    scriptChannelThenDayChannel(pageScript(m_env->server.baseUrl(), 12 * 1024));
    for (int d = 0; d < 7; ++d)
        m_env->server.setRoute(pagePath(kToday.addDays(d)), QByteArray(8 * 1024, 'p'));
    // Declared out here so that the full folder stays mounted during the walk and the checks, and
    // is taken away when the test returns.
    std::optional<FullFolder> full;
    QStringList messages;
    if (cause == "full") {
        // Room for the checks file, none for the script.
        full.emplace(m_env->folder.filePath("TempDir"), 8 * 1024);
        if (!full->isMounted())
            QSKIP("no tmpfs can be mounted here");
        QVERIFY(full->isValid());
        messages << DownloadCycle::connectionMessage(2) + "\n\nSpazio su disco esaurito: "
                        + m_env->folder.filePath("TempDir/script.txt");
    } else if (cause == "503") {
        for (int d = 0; d < 7; ++d)
            m_env->server.setRoute(pagePath(kToday.addDays(d)),
                                   {503, TestHttpServer::htmlPage(503), "text/html", {}});
    } else if (cause == "bound") {
        // Bounds what may be read of a broadcaster's page. The pages served are twice as long, so
        // each one fails although the server answers well.
        Acquisition::PageLimitBytes = 4 * 1024;
    } else {
        // For this cause Sette comes whole and the loss is on Due, which checks that a single day
        // of a day-file channel is named too.
        m_env->server.setRoute(dayPath(2, kToday.addDays(2)),
                               {503, TestHttpServer::htmlPage(503), "text/html", {}});
        messages << "Ricevuto Errore 1";
    }
    DownloadCycle::Hooks h = hooks();
    h.runScriptDay = {}; // the page-script engine itself
    LogCapture log;

    DownloadCycle(&m_view, h).CICLO_TELEVISIONI();

    QCOMPARE(m_env->messages.texts(), messages);
    QCOMPARE(m_view.statusLines.last(), QString("Importazione Non Completata."));
    QCOMPARE(m_status.writes.last(), "1:" + kMissing + named);
    // The sentence has to be in the log as well, with the same list of missing days as in the
    // status bar.
    QVERIFY2(log.joined().contains(kMissing + named), qPrintable(log.joined()));
    // A broadcaster page that fails is asked for once more, like any other file.
    if (cause == "503" || cause == "bound") {
        for (int d = 0; d < 7; ++d)
            QCOMPARE(m_env->server.requestCount(pagePath(kToday.addDays(d))), 2);
    }
    if (cause == "day") {
        QCOMPARE(programmes("Sette", kToday.addDays(6)), QStringList{"21:00 Un film"});
    } else {
        for (int d = 0; d < 7; ++d)
            QVERIFY(programmes("Sette", kToday.addDays(d)).isEmpty());
    }
    // Both checks files were asked for, so the failure on Sette or Due did not cut the walk short.
    QCOMPARE(requestedChecks(m_env->server), (QStringList{"7", "2"}));
    QCOMPARE(programmes("Due", kToday.addDays(19)).size(), 1);
}

void TestDownloadCycle::postersThatDoNotComeAreGivenUp_data()
{
    QTest::addColumn<TestHttpServer::Fault>("fault");
    QTest::addColumn<int>("status");
    QTest::addColumn<int>("bytes");
    QTest::addRow("body without end") << TestHttpServer::Fault::EndlessBody << 200 << 16;
    QTest::addRow("chunks without end") << TestHttpServer::Fault::EndlessChunkedBody << 200 << 16;
    // The one row where the server sends a proper, finite answer that is simply too long: 40000
    // bytes against the 32768 set in the test.
    QTest::addRow("larger than a poster may be") << TestHttpServer::Fault::None << 200 << 40000;
    QTest::addRow("server error") << TestHttpServer::Fault::None << 503 << 16;
}

void TestDownloadCycle::postersThatDoNotComeAreGivenUp()
{
    // Posters that fail cost the most of any file (each is read up to its bound, twice): after a
    // few the walk asks for no more and says so at its end. A poster is no listing: the days
    // come whole, and the download is complete.
    QFETCH(TestHttpServer::Fault, fault);
    QFETCH(int, status);
    QFETCH(int, bytes);
    scriptChannelThenDayChannel(posterScript(m_env->server.baseUrl()));
    for (int d = 0; d < 7; ++d)
        m_env->server.setRoute(pagePath(kToday.addDays(d)), QByteArray(1024, 'p'));
    QList<QByteArray> posters;
    for (const char *poster : {"a", "b", "c"}) {
        posters << "/locandine/" + QByteArray(poster) + ".jpg";
        // Route and fault are both set for each poster. With Fault::None the status or the length
        // of the body makes it fail, otherwise the endless body does.
        m_env->server.setRoute(posters.last(), {status, QByteArray(bytes, 'x'), "image/jpeg", {}});
        m_env->server.setFault(posters.last(), fault);
    }
    // Keeps the test quick, since an endless body is read up to a bound before it is dropped. The
    // pages, at 1024 bytes, stay well below it.
    Acquisition::PageLimitBytes = 32 * 1024;
    Global::Config.Locandine = true;
    DownloadCycle::Hooks h = hooks();
    h.runScriptDay = {}; // the page-script engine itself
    QString ended;
    // The hook's last argument is the text about what did not come. Here it has to be the note on
    // the posters, as no listing is missing.
    h.walkEnded = [&ended](DownloadCycle::End, bool, const QString &missing) {
        ended = missing;
    };
    LogCapture log;

    DownloadCycle(&m_view, h).CICLO_TELEVISIONI();

    int asked = 0;
    for (const QByteArray &poster : posters)
        asked += m_env->server.requestCount(poster);
    // Each failing poster is tried twice, and after MaxFailures of them no more are asked for.
    // Without that limit the 21 programmes of the seven days would go on costing requests.
    QCOMPARE(asked, 2 * Acquisition::PosterBudget::MaxFailures);
    for (int d = 0; d < 7; ++d)
        QCOMPARE(programmes("Sette", kToday.addDays(d)),
                 (QStringList{"21:00 Film a", "22:00 Film b", "23:00 Film c"}));
    QVERIFY(m_env->messages.texts().isEmpty());
    QCOMPARE(m_view.statusLines.last(), QString("Importazione Completata."));
    const QString note = DownloadCycle::postersGivenUpText();
    // Makes sure the note states the actual limit, should the constant be changed.
    QVERIFY(note.contains(QString::number(Acquisition::PosterBudget::MaxFailures)));
    QCOMPARE(ended, note);
    QCOMPARE(m_status.writes.last(), "1:" + note);
    QVERIFY2(log.joined().contains(note), qPrintable(log.joined()));
    // Nothing of a poster that was broken off may stay behind in the folder of covers.
    QVERIFY(QDir(m_env->folder.filePath("Covers")).isEmpty());
}

// Calls the step for one channel directly, with a name that is not in the table. It must give up
// before the logo and before any request.
void TestDownloadCycle::unknownChannelIsSkipped()
{
    setChannels({{1, "Uno", true, 1}});
    makeCycle()->GATEWAY_TV("Nessuno");
    QCOMPARE(m_env->messages.texts(), QStringList{"ERRORE LETTURA CODICE TV"});
    QVERIFY(m_env->server.paths().isEmpty());
    QVERIFY(m_view.logos.isEmpty());
}

// The channel table holds the name with blanks around it, while the listings hold it without. The
// check for days already present has to use the trimmed form too, or a second download would fetch
// them all again.
void TestDownloadCycle::channelNameWithOuterBlanks()
{
    setChannels({{1, " Uno ", true, 1}});
    serveChannel(m_env->server, 1, kToday, 20, 2);
    auto cycle = makeCycle();
    cycle->CICLO_TELEVISIONI();
    QCOMPARE(programmes("Uno", kToday).size(), 2);
    QCOMPARE(requestedDays(m_env->server).size(), 20);

    // The next download finds the days it stored: nothing is fetched or doubled.
    m_env->server.clearLog();
    cycle->CICLO_TELEVISIONI();
    QVERIFY(requestedDays(m_env->server).isEmpty());
    // 20 days of 2 programmes, the same as after the first walk.
    QCOMPARE(programmeCount(), 40);
}

void TestDownloadCycle::stopThroughTheServersHook()
{
    setChannels({{1, "Uno", true, 1}, {2, "Due", true, 2}, {3, "Tre", true, 3}});
    for (int code : {1, 2, 3})
        serveChannel(m_env->server, code, kToday, 20, 2);
    auto cycle = makeCycle();
    QObject context;
    // The fifth day. The stop arrives while its request is being answered, which is the moment
    // that shows whether the day in work is still finished.
    const QByteArray stopAt = dayPath(1, kToday.addDays(4));
    m_env->server.setRequestHook(&context, [&](const TestHttpServer::Request &request) {
        if (request.path == stopAt)
            cycle->stop();
    });

    cycle->CICLO_TELEVISIONI();
    // The hook refers to `cycle` and `stopAt`, so it is removed before they go out of scope.
    m_env->server.setRequestHook(nullptr, {});

    // The day in work is imported; no further day, no further channel.
    QCOMPARE(requestedDays(m_env->server), dayRange(1, 1, 5));
    QCOMPARE(requestedChecks(m_env->server), QStringList{"1"});
    QCOMPARE(programmes("Uno", kToday.addDays(4)).size(), 2);
    // The flag is still set after the walk, so code that runs later can tell that the download was
    // interrupted.
    QVERIFY(Acquisition::InterrompiTesto);
    QCOMPARE(m_view.statusLines.last(), QString("Importazione Interrotta."));
    QVERIFY(!m_view.bars.contains("channels full"));
    QCOMPARE(m_view.stopButton, (QList<bool>{true, false}));
    QCOMPARE(m_view.walkRunning, (QList<bool>{true, false}));
    QCOMPARE(m_status.writes.last(), QString("1:"));
    QCOMPARE(m_calls, QStringList{"post-import"});
}

// A stop that comes before the first channel must hold for the rest of the walk. No request is
// made and the bar gets an empty range, yet the post-import step runs.
void TestDownloadCycle::stopDuringTheVersionCheck()
{
    Global::Config.CheckUpdate = true;
    setChannels({{1, "Uno", true, 1}});
    serveChannel(m_env->server, 1, kToday, 20, 1);
    auto cycle = makeCycle();
    m_onVersionCheck = [&] {
        cycle->stop();
    };
    cycle->CICLO_TELEVISIONI();
    QVERIFY(m_env->server.paths().isEmpty());
    QCOMPARE(m_view.bars.first(), QString("channels 0..0"));
    QCOMPARE(m_calls, (QStringList{"version check", "post-import"}));
}

// The check belongs to the first walk of a program run, whatever the setting is at that time. A
// walk with the option off uses it up, so turning the option on later in the same run brings no
// check.
void TestDownloadCycle::versionCheckOncePerRun()
{
    setChannels({});
    auto cycle = makeCycle();
    Global::Config.CheckUpdate = false;
    cycle->CICLO_TELEVISIONI();
    Global::Config.CheckUpdate = true;
    cycle->CICLO_TELEVISIONI();
    QVERIFY(!m_calls.contains("version check"));
    QVERIFY(!m_status.writes.isEmpty());

    Global::AggiornamentoVerificato = false; // a new run of the program
    m_calls.clear();
    cycle->CICLO_TELEVISIONI();
    cycle->CICLO_TELEVISIONI();
    // After the flag is reset, the first of the two walks does the check and the second does not.
    QCOMPARE(m_calls, (QStringList{"version check", "post-import", "post-import"}));
}

// Counters left over from an earlier download must not carry into this one, so both are given
// stale values first.
void TestDownloadCycle::runCountersStartAtZero()
{
    setChannels({{1, "Uno", true, 1}});
    // One day is served and no more, so the request for day 2 gets the server's 404 page.
    serveChannel(m_env->server, 1, kToday, 1, 1);
    Acquisition::BytesTotali = 123456;
    Acquisition::InizioDownload = QDateTime(kToday.addDays(-1), QTime(9, 0));
    makeCycle()->CICLO_TELEVISIONI();
    // The start time comes from the environment's clock, which stands at 10:30 on kToday, and so
    // replaces the value of the day before.
    QCOMPARE(Acquisition::InizioDownload, QDateTime(kToday, QTime(10, 30)));
    // The checks file, day 1, and day 2, an error page that ends the channel.
    const qint64 expected = QByteArray("D\r\n").size() + dayFile(1, kToday, 1).size()
                            + TestHttpServer::htmlPage(404).size();
    // Bytes received count whether or not they were of use: the error page is part of the total,
    // and is counted once.
    QCOMPARE(Acquisition::BytesTotali, expected);
    QCOMPARE(m_view.totalBytes, FetchLabels::kiloBytesText(expected));
}

void TestDownloadCycle::storeFailureFailsTheWalk_data()
{
    QTest::addColumn<bool>("fileSystem"); // a real full file system, else an injected failure
    QTest::addRow("a full file system") << true;
    QTest::addRow("a store that fails with a full disk") << false;
}

// A store that runs out of space must fail as a whole day. The checks at the end allow a day to
// hold all of its rows or none, never a part.
void TestDownloadCycle::storeFailureFailsTheWalk()
{
    QFETCH(bool, fileSystem);
    setChannels({{1, "Uno", true, 1}, {2, "Due", true, 2}});
    // Large day files, so that a database folder of 200 KB fills up after a few days and a day cut
    // off halfway could not be mistaken for a whole one.
    constexpr int kLines = 2000;
    serveChannel(m_env->server, 1, kToday, 20, kLines);
    serveChannel(m_env->server, 2, kToday, 20, 2);
    // Listings stored before.
    for (int i = 0; i < 3; ++i)
        seedDay("Uno", kToday.addDays(i));
    std::optional<FullFolder> full;
    if (fileSystem) {
        // Open connections would keep using the files from before the small file system was
        // mounted over the folder.
        Database::closeAll();
        full.emplace(m_env->folder.filePath("database"), 200 * 1024);
        if (!full->isMounted())
            QSKIP("no tmpfs can be mounted here; the injected failure covers the walk");
        QVERIFY(full->isValid());
    } else {
        // From the sixth day on the listings refuse every row as a full disk would.
        QVERIFY(Database::exec(m_env->folder.db(DbFile::Programmi),
                               "CREATE TRIGGER full BEFORE INSERT ON Programmi WHEN NEW.Data >= "
                                   + kToday.addDays(5).toString("yyyyMMdd")
                                   + " BEGIN SELECT RAISE(FAIL, 'database or disk is full'); "
                                     "END",
                               {}, nullptr));
    }

    makeCycle()->CICLO_TELEVISIONI();

    QCOMPARE(m_view.statusLines.last(), QString("Importazione Non Completata."));
    const QStringList messages = m_env->messages.texts();
    QCOMPARE(messages.size(), 1);
    QVERIFY2(messages.first().contains("Spazio su disco esaurito: "
                                       + m_env->folder.filePath("database/Orvanel.cfg")),
             qPrintable(messages.first()));
    QVERIFY2(messages.first().contains("Uno"), qPrintable(messages.first()));
    QCOMPARE(m_env->messages.requests().first().icon, MsgIcon::Critical);
    // The listings stored before stay whole, and every day is whole or absent.
    for (int i = 0; i < 3; ++i)
        QCOMPARE(programmes("Uno", kToday.addDays(i)), QStringList{"05:00 Vecchio"});
    // The first day without rows, counted from 1; 0 means that none was found, which the next
    // check turns down. The trigger refuses days from kToday plus 5, so `i` is 5 and the result 6.
    int failedFrom = 0;
    for (int i = 3; i < 20; ++i) {
        const qsizetype rows = programmes("Uno", kToday.addDays(i)).size();
        QVERIFY2(rows == 0 || rows == kLines, qPrintable(QString::number(rows)));
        if (rows == 0 && !failedFrom)
            failedFrom = i + 1;
    }
    QVERIFY(failedFrom > 0);
    if (!fileSystem)
        QCOMPARE(failedFrom, 6);
    // The walk ends with the channel whose day failed.
    QCOMPARE(requestedChecks(m_env->server), QStringList{"1"});
    // Three of the 20 days were there before, so an undisturbed walk would ask for 17.
    QVERIFY(requestedDays(m_env->server).size() < 17);
    QCOMPARE(m_calls, QStringList{"post-import"});
}

// The page-script engine reports a failed store through the pointer it is given. The cycle has to
// look at it after each script day and end the walk as it does for a day file.
void TestDownloadCycle::scriptDayStoreFailureFailsTheWalk()
{
    setChannels({{7, "Sette", true, 1}, {2, "Due", true, 2}});
    m_env->server.setRoute(checksPath(7), "S");
    m_env->server.setRoute(scriptPath(7), "#WEBQUERY#http://127.0.0.1/\r\n");
    serveChannel(m_env->server, 2, kToday, 20, 1);
    m_onScriptDay = [](const Acquisition::ScriptDay &day) {
        QVERIFY(day.storeError);
        // Only the second day fails, which leaves one good day before it and shows whether a third
        // is still run. 13 is SQLite's result code for a full disk.
        if (day.day == kToday.addDays(1).toString("yyyyMMdd"))
            *day.storeError = DbError::fromSqlite(13, "database or disk is full");
    };

    makeCycle()->CICLO_TELEVISIONI();

    // The day after the failed one is not run, and the next channel is not walked.
    QCOMPARE(m_calls.filter("script").size(), 2);
    QCOMPARE(requestedChecks(m_env->server), QStringList{"7"});
    QCOMPARE(m_view.statusLines.last(), QString("Importazione Non Completata."));
    QCOMPARE(m_env->messages.texts(),
             QStringList{DownloadCycle::storeFailureMessage(
                 "Sette", kToday.addDays(1).toString("yyyyMMdd"),
                 DbError::fromSqlite(13, "database or disk is full"))});
    QVERIFY(m_env->messages.texts().first().contains(
        "Sette del 13/12/2026.\n\nSpazio su disco esaurito: "
        + m_env->folder.filePath("database/Orvanel.cfg")));
}

void TestDownloadCycle::unusableDatabaseDownloadsNothing_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QByteArray>("bytes"); // "<missing>": no file
    QTest::addColumn<bool>("checkedAtStart");
    const QByteArray garbage = QByteArray("\x13\x37garbage\x00\xff", 12).repeated(500);
    QTest::addRow("listings zero-length") << "Orvanel.cfg" << QByteArray() << true;
    QTest::addRow("listings garbage") << "Orvanel.cfg" << garbage << true;
    QTest::addRow("channel table missing") << "Palinsesti.cfg" << QByteArray("<missing>") << true;
    // Not checked beforehand, so the walk has to find out by itself that the channel table cannot
    // be used.
    QTest::addRow("channel table zero-length, found by the walk")
        << "Palinsesti.cfg" << QByteArray() << false;
}

// A damaged or missing database must be noticed before anything is fetched, and must be left
// exactly as it was found.
void TestDownloadCycle::unusableDatabaseDownloadsNothing()
{
    QFETCH(QString, file);
    QFETCH(QByteArray, bytes);
    QFETCH(bool, checkedAtStart);
    setChannels({{1, "Uno", true, 1}});
    serveChannel(m_env->server, 1, kToday, 20, 2);
    // Closed first, so that no open connection holds on to the file that is about to be removed
    // and replaced.
    Database::closeAll();
    const QString path = m_env->folder.filePath("database/" + file);
    QVERIFY(QFile::remove(path));
    if (bytes != "<missing>")
        QVERIFY(m_env->folder.writeFile("database/" + file, bytes));
    if (checkedAtStart) {
        // Runs the check that comes before the walk. One problem is expected, as the other
        // databases are intact.
        QCOMPARE(DatabaseCheck::checkAll().size(), size_t(1));
    }

    makeCycle()->CICLO_TELEVISIONI();

    QVERIFY(m_env->server.paths().isEmpty());
    QCOMPARE(m_view.statusLines.last(), QString("Importazione Non Completata."));
    QCOMPARE(m_env->messages.texts().size(), 1);
    QVERIFY2(m_env->messages.texts().first().contains(path),
             qPrintable(m_env->messages.texts().first()));
    // Opening the file for writing could leave a write-ahead log beside it, so its absence shows
    // that the file was not touched that way.
    QVERIFY(!QFile::exists(path + "-wal"));
    QFile now(path);
    // A missing file must stay missing: SQLite creates a database that does not exist when it is
    // opened for writing, and an empty one would hide the loss.
    if (bytes == "<missing>") {
        QVERIFY(!now.exists());
    } else {
        QVERIFY(now.open(QIODevice::ReadOnly));
        QCOMPARE(now.readAll(), bytes);
    }
}

void TestDownloadCycle::proxyRefusingTheCredentialsIsSaid_data()
{
    QTest::addColumn<bool>("fromEnvironment"); // the proxy and its credentials from http_proxy
    QTest::addColumn<QString>("advice");
    QTest::addRow("the preferences") << false
                                     << "controlla le impostazioni del proxy nelle "
                                        "preferenze.";
    QTest::addRow("http_proxy") << true << "controlla la variabile d'ambiente http_proxy.";
}

// The proxy refuses the password, and the message has to send the user to the place the password
// came from: the preferences or the environment variable.
void TestDownloadCycle::proxyRefusingTheCredentialsIsSaid()
{
    QFETCH(bool, fromEnvironment);
    QFETCH(QString, advice);
    // For the environment row the proxy settings in the preferences are left alone, and the server
    // is put into proxy mode further down.
    twoChannels(!fromEnvironment);
    m_env->server.setProxyCredentials("utente", "giusta");
    if (fromEnvironment) {
        m_env->server.setProxyMode(true);
        qputenv("http_proxy", "http://utente:sbagliata@" + m_env->server.hostAndPort().toUtf8());
    } else {
        Global::Config.ProxyUser = "utente";
        Global::Config.ProxyPass = "sbagliata";
    }
    // A failing QCOMPARE returns from the test at once. The guard still removes the variable,
    // which would otherwise reach the tests that run after this one.
    const auto unset = qScopeGuard([] { qunsetenv("http_proxy"); });

    makeCycle()->CICLO_TELEVISIONI();

    QCOMPARE(
        m_env->messages.texts(),
        QStringList{DownloadCycle::connectionMessage(1)
                    + "\n\nIl proxy ha rifiutato il nome utente o la password (407): " + advice});
    QCOMPARE(m_view.statusLines.last(), QString("Importazione Non Completata."));
}

// With no room at all the first file of the walk, the checks file, cannot be written. The message
// names the full disk and the file, and the walk ends there.
void TestDownloadCycle::fullTempDirIsSaid()
{
    twoChannels(false);
    FullFolder full(m_env->folder.filePath("TempDir"), 0);
    if (!full.isMounted())
        QSKIP("no tmpfs can be mounted here");
    QVERIFY(full.isValid());

    makeCycle()->CICLO_TELEVISIONI();

    QCOMPARE(m_env->messages.texts(),
             QStringList{DownloadCycle::connectionMessage(1) + "\n\nSpazio su disco esaurito: "
                         + m_env->folder.filePath("TempDir/checks.txt")});
    QCOMPARE(m_view.statusLines.last(), QString("Importazione Non Completata."));
    QCOMPARE(programmeCount(), 0);
}

void TestDownloadCycle::endAnnouncesTheListings()
{
    // After the post-import processing (durations and favourite marks are in the listings then),
    // also when a failure ended the walk; a download asked for while one runs announces nothing.
    setChannels({{1, "Uno", true, 1}, {2, "Due", true, 2}});
    serveChannel(m_env->server, 1, kToday, 20, 1);
    // Uno is stored in full, then Due fails both tries for its checks file. The announcement is
    // thus tested on a walk that ends with a failure.
    m_env->server.setFault(checksPath(2), TestHttpServer::Fault::TruncatedBody);
    QObject context;
    // The receiver is a local object, so the connection ends with the test and does not reach
    // later walks.
    connect(ListingsChanges::instance(), &ListingsChanges::listingsReplaced, &context,
            [this] { m_calls << "listings"; });
    auto cycle = makeCycle();
    m_onVersionCheck = [&cycle] {
        // Asks for a download from inside the running one. Had it been carried out, a second
        // "post-import" and "listings" would be in the list below.
        cycle->CICLO_TELEVISIONI();
    };
    Global::Config.CheckUpdate = true;
    Global::AggiornamentoVerificato = false;
    cycle->CICLO_TELEVISIONI();
    Global::Config.CheckUpdate = false;
    QCOMPARE(m_calls, (QStringList{"version check", "post-import", "listings"}));
    // The 20 days of Uno with one programme each, stored once.
    QCOMPARE(programmeCount(), 20);
}

void TestDownloadCycle::durationsWhileStoring_data()
{
    QTest::addColumn<bool>("laterScriptOfTheSameName");
    QTest::addColumn<QStringList>("done");
    QTest::addRow("day-file channels") << false << QStringList{"Uno", "Due"};
    // Uno's durations were worked out before the script channel stored days of the same name.
    QTest::addRow("a later script channel of the same name") << true << QStringList{"Due"};
}

// Durations can be worked out while the days are being stored, and the post-import step then skips
// the channels already done. The result has to equal a full run over the same rows, and a channel
// whose name gets more days later must not count as done.
void TestDownloadCycle::durationsWhileStoring()
{
    QFETCH(bool, laterScriptOfTheSameName);
    QFETCH(QStringList, done);
    QList<Channel> channels{{1, "Uno", true, 1}, {2, "Due", true, 2}};
    serveChannel(m_env->server, 1, kToday, 20, 2);
    serveChannel(m_env->server, 2, kToday, 20, 2);
    if (laterScriptOfTheSameName) {
        // The day files of Uno end after its second day; the script brings the later ones.
        m_env->server.setRoute(dayPath(1, kToday.addDays(2)), "fine\r\n");
        // The leading blank makes it another channel in the table but the same name in the
        // listings, so its days are added to those of Uno.
        channels.append({3, " Uno", true, 3});
        m_env->server.setRoute(checksPath(3), "S\r\n");
        m_env->server.setRoute(scriptPath(3), "#WEBQUERY#http://127.0.0.1/\r\n");
        m_onScriptDay = [](const Acquisition::ScriptDay &day) {
            // Days 1 and 2 of Uno are already present, so the script runs for days 3 to 7 and each
            // gets a row at 05:00.
            seedDay("Uno", QDate::fromString(day.day, "yyyyMMdd"));
        };
    }
    setChannels(channels);

    // The processing as the program runs it, with what the walk worked out beforehand.
    DownloadCycle::Hooks h = hooks();
    // The hook needs the cycle, and the cycle is built from the hooks. The pointer is filled in
    // after both exist and before the walk calls the hook.
    DownloadCycle *cycle = nullptr;
    PostImport::DurationsDone taken;
    h.postImport = [&] {
        // Taken while the walk is still going on, because the list is emptied once it is over, as
        // checked below.
        taken = cycle->durationsDone();
        PostImport post;
        post.setDurationsDone(taken);
        post.ELABORA_DURATA();
    };
    h.durationsWhileStoring = true;
    DownloadCycle walk(&m_view, h);
    cycle = &walk;
    walk.CICLO_TELEVISIONI();

    QCOMPARE(taken.day, kToday);
    QStringList names(taken.channels.begin(), taken.channels.end());
    // The names come out of their container in no order the test can count on, so both lists are
    // sorted before they are compared.
    names.sort();
    done.sort();
    QCOMPARE(names, done);
    QVERIFY(walk.durationsDone().channels.isEmpty());
    // Every duration is the one the whole processing gives.
    const QStringList afterWalk = allDurations();
    // More than the 40 rows of Due, so Uno must have rows too. It also rules out the one-line list
    // that allDurations() gives on an error.
    QVERIFY(afterWalk.size() > 40);
    // Works out the durations again with nothing marked as done. If the walk had left out or
    // wrongly finished a channel, this would change its rows.
    PostImport().CICLO_DURATA();
    QCOMPARE(afterWalk, allDurations());
    // The last programme of a day (06:30) runs until the next day's first one (06:00, the same
    // hour: minutesBetween's rule gives -30), in place of the 30 of the file.
    QVERIFY(afterWalk.filter(QRegularExpression(":-30$")).size() >= PostImport::Days);
    // Uno's second day ends at the script's first row (05:00).
    QCOMPARE(afterWalk.contains("4:1350"), laterScriptOfTheSameName);
}

void TestDownloadCycle::lastDayStoreFailureEndsTheWalkBeforeTheNextChannel_data()
{
    QTest::addColumn<int>("nextCode");
    QTest::addRow("a next channel with its checks file") << 2;
    // No file is asked for on behalf of such a channel, so the failed store has to be noticed
    // without a fetch that would wait for it.
    QTest::addRow("a next channel without a code") << -1;
}

void TestDownloadCycle::lastDayStoreFailureEndsTheWalkBeforeTheNextChannel()
{
    // The last day of a channel is still being stored when the next channel begins: its failure
    // is the walk's end all the same, before the next channel counts.
    QFETCH(int, nextCode);
    setChannels({{1, "Uno", true, 1}, {nextCode, "Due", true, 2}});
    serveChannel(m_env->server, 1, kToday, 20, 2);
    serveChannel(m_env->server, 2, kToday, 20, 2);
    // Day 20, the last one Uno has. The trigger refuses this date for Uno alone, so a row of Due
    // stored for the same day would go in and be found below.
    const QString lastDay = kToday.addDays(19).toString("yyyyMMdd");
    QVERIFY(Database::exec(m_env->folder.db(DbFile::Programmi),
                           "CREATE TRIGGER full BEFORE INSERT ON Programmi WHEN NEW.Data = "
                               + lastDay
                               + " AND NEW.Palinsesto = 'Uno' BEGIN SELECT RAISE(FAIL, "
                                 "'database or disk is full'); END",
                           {}, nullptr));

    makeCycle()->CICLO_TELEVISIONI();

    QCOMPARE(m_env->messages.texts(),
             QStringList{DownloadCycle::storeFailureMessage(
                 "Uno", lastDay, DbError::fromSqlite(13, "database or disk is full"))});
    QCOMPARE(m_view.statusLines.last(), QString("Importazione Non Completata."));
    // The bar reached Uno and not Due, so the failure was seen before the second channel was
    // counted.
    QVERIFY(m_view.bars.contains("channels=1"));
    QVERIFY(!m_view.bars.contains("channels=2"));
    QVERIFY(requestedDays(m_env->server).filter(QRegularExpression("^2/")).isEmpty());
    // Day 19 was stored before the failure and stays; day 20 is left without rows.
    QCOMPARE(programmes("Uno", kToday.addDays(18)).size(), 2);
    QVERIFY(programmes("Uno", kToday.addDays(19)).isEmpty());
    for (int i = 0; i < 20; ++i)
        QVERIFY(programmes("Due", kToday.addDays(i)).isEmpty());
    QCOMPARE(m_calls, QStringList{"post-import"});
}

void TestDownloadCycle::channelOfTheSameNameSeesTheDaysJustStored()
{
    // " Uno" is stored as "Uno": the days the first channel stored are there when the second
    // looks, also its last one, a long day still being stored when the next checks file comes.
    setChannels({{1, "Uno", true, 1}, {3, " Uno", true, 2}});
    // Days 1 to 19 are short, and day 20 is set apart with 3000 lines so that its store is still
    // going on when the second channel begins.
    serveChannel(m_env->server, 1, kToday, 19, 2);
    m_env->server.setRoute(dayPath(1, kToday.addDays(19)), dayFile(1, kToday.addDays(19), 3000));
    serveChannel(m_env->server, 3, kToday, 20, 2);

    makeCycle()->CICLO_TELEVISIONI();

    QCOMPARE(requestedChecks(m_env->server), (QStringList{"1", "3"}));
    // Twenty days are present under the trimmed name, so channel 3 has nothing to fetch. One
    // request here would mean that it looked before the long day was stored.
    QVERIFY2(requestedDays(m_env->server).filter(QRegularExpression("^3/")).isEmpty(),
             qPrintable(requestedDays(m_env->server).join(u' ')));
    QCOMPARE(programmes("Uno", kToday.addDays(19)).size(), 3000);
    QCOMPARE(m_view.statusLines.last(), QString("Importazione Completata."));
}

// Runs the tests under a QCoreApplication, so no display is needed. The moc file is included below
// because the class with Q_OBJECT is defined in this source and not in a header.
QTEST_GUILESS_MAIN(TestDownloadCycle)
#include "TestDownloadCycle.moc"
