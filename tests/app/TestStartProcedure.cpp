/*
 * Runs StartProcedure::Main on roads that record instead of acting, then compares the recorded
 * steps, exit codes, settings and launched programs with what each kind of start must leave. Trace
 * supplies the roads, and the handler set in init collects exit codes in m_exits, so a start that
 * asks to end the process only leaves a number there. A TestProgramFolder is in place before Main
 * is called. The tests of a later start either hold the folder's lock themselves or keep a first
 * StartProcedure alive, and then run another one in the same process.
 */
#include "Fakes.h"
#include "ForeignListener.h"
#include "TestProgramFolder.h"
#include "ViewFakes.h"
#include "app/ConfigStore.h"
#include "app/Global.h"
#include "app/StartProcedure.h"
#include "platform/ProcessEnd.h"
#include "platform/UserSettings.h"

#include <QElapsedTimer>
#include <QFile>
#include <QLockFile>
#include <QTest>
#include <QTimer>

#include <sys/stat.h>
#include <unistd.h>

#include <optional>

// QTest keeps table values by their meta type; with these declarations laterStartHandsOver_data
// can use the two types as columns.
Q_DECLARE_METATYPE(RunningGuide::Request)
Q_DECLARE_METATYPE(RunningGuide::Answer)

namespace {

/** Roads that record what the start procedure does, in order. */
struct Trace
{
    // The road lambdas and the progress recorder write to this one list, so it gives the order
    // across both kinds of step.
    QStringList steps;
    RecordingProgress progress{&steps};
    /** What the download says of itself, the process's exit status. */
    int downloadStatus = 0;
    // The lambdas capture this, so the Trace must stay at its address and outlive the
    // StartProcedure that uses the roads. The tests declare the Trace first, which makes it the
    // later one to be destroyed.
    StartRoads roads()
    {
        StartRoads r;
        r.showSplash = [this] {
            steps << "splash";
        };
        r.closeSplash = [this] { steps << "close splash"; };
        // Besides being recorded, the configuration is really loaded, so a test can check the
        // values in Global::Config after Main.
        r.loadConfiguration = [this] {
            steps << "configuration";
            Global::CARICA_CONFIGURAZIONE();
        };
        r.loadLanguage = [this] { steps << "language"; };
        // The text takes the two Global flags as they are at the moment of the call.
        // "download(modo=1,avvio=1)" therefore shows that both were set before the download began,
        // not merely by the time Main returned.
        r.unattendedDownload = [this] {
            steps << QStringLiteral("download(modo=%1,avvio=%2)")
                         .arg(Global::ModoDownload)
                         .arg(Global::AvvioInCorso);
            return downloadStatus;
        };
        r.showMainWindow = [this] { steps << "main window"; };
        // A running copy that does not listen is not waited for long.
        r.reachRunningMs = 300;
        return r;
    }
};

} // namespace

class TestStartProcedure : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void commandLine_data();
    void commandLine();
    void interactiveStepOrder();
    void unattendedStepOrder();
    void firstTime_data();
    void firstTime();
    void secondInstance_data();
    void secondInstance();
    void laterStartHandsOver_data();
    void laterStartHandsOver();
    void requestsWaitForTheStartUp();
    void lockFilesAndSideFiles();

private:
    // The exit codes reported through ProcessEnd, in order. An empty list means that no start has
    // asked to end the process.
    QList<int> m_exits;
};

// Runs before every row of a table, not just once per test, so codes from one row can't be counted
// in the next. With the handler in place, the lines after Main still run when the start has asked
// to end the process.
void TestStartProcedure::init()
{
    m_exits.clear();
    ProcessEnd::setHandler([this](int code) { m_exits << code; });
}

// The handler captures this, so an empty one replaces it after each row and nothing can write to
// m_exits through it between tests.
void TestStartProcedure::cleanup()
{
    ProcessEnd::setHandler({});
}

// The rows pin an exact match: a single argument, spelled "Download" with its capital and no
// blank. Everything else counts as a plain start, even "Download" when another argument follows
// it.
void TestStartProcedure::commandLine_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<bool>("unattended");
    QTest::addRow("none") << QStringList() << false;
    QTest::addRow("Download") << QStringList{"Download"} << true;
    QTest::addRow("lower case") << QStringList{"download"} << false;
    QTest::addRow("upper case") << QStringList{"DOWNLOAD"} << false;
    QTest::addRow("trailing blank") << QStringList{"Download "} << false;
    QTest::addRow("second argument") << QStringList{"Download", "x"} << false;
    QTest::addRow("other") << QStringList{"-x"} << false;
}

void TestStartProcedure::commandLine()
{
    QFETCH(QStringList, arguments);
    QFETCH(bool, unattended);
    QCOMPARE(StartProcedure::isUnattended(arguments), unattended);
}

// Passes the lower-case "download" to Main on purpose of the case rule in commandLine_data: it
// must take the interactive road, with the main window as the last step and no exit code.
void TestStartProcedure::interactiveStepOrder()
{
    TestProgramFolder folder;
    RecordingMessageSink messages;
    RecordingLauncher launcher;
    Trace trace;
    // Set to true beforehand so that the check for false after Main proves a reset by the start,
    // not just a default value.
    Global::AggiornamentoVerificato = true;
    StartProcedure start(trace.roads());
    QCOMPARE(start.Main({"download"}), StartProcedure::Outcome::Interactive);
    QCOMPARE(trace.steps,
             (QStringList{"splash", "configuration", "progress.step Loading Language...",
                          "language", "main window"}));
    QVERIFY(m_exits.isEmpty());
    // Main returns with this flag still true. The showMainWindow road only records its step here,
    // so nothing in the test's roads clears it.
    QVERIFY(Global::AvvioInCorso);
    QVERIFY(!Global::ModoDownload);
    QVERIFY(!Global::AggiornamentoVerificato);
    QCOMPARE(Global::Versione, 81.0f);
    QCOMPARE(Global::AppPath, folder.path());
    QCOMPARE(Global::PathProgrammi, folder.path() + "/database/Orvanel.cfg");
    QCOMPARE(Global::PathPalinsesti, folder.path() + "/database/Palinsesti.cfg");
    QCOMPARE(Global::PathPreferiti, folder.path() + "/database/Preferiti.cfg");
    QCOMPARE(Global::Config.Width, 12000); // the configuration was loaded
    // A start that runs writes the program's path here. secondInstance and laterStartHandsOver put
    // another path in the same setting to show that a start which gives way writes nothing.
    QCOMPARE(UserSettings::get("Orvanel", "Options", "EXEFile"), folder.path() + "/Orvanel");
    QVERIFY(messages.texts().isEmpty());
}

void TestStartProcedure::unattendedStepOrder()
{
    TestProgramFolder folder;
    RecordingMessageSink messages;
    RecordingLauncher launcher;
    Trace trace;
    trace.downloadStatus = 1; // not complete
    StartProcedure start(trace.roads());
    QCOMPARE(start.Main({"Download"}), StartProcedure::Outcome::Unattended);
    // The first four steps are those of the interactive start. After the language the roads part:
    // the splash closes before the download begins, and no main window is shown.
    QCOMPARE(trace.steps,
             (QStringList{"splash", "configuration", "progress.step Loading Language...",
                          "language", "close splash", "download(modo=1,avvio=1)"}));
    // The process ends with the download's own status.
    QCOMPARE(m_exits, QList<int>{1});
    // The unattended run writes the program's path too.
    QCOMPARE(UserSettings::get("Orvanel", "Options", "EXEFile"), folder.path() + "/Orvanel");
}

// The column "after" is the setting's content once Main has returned. Missing, "True" and "-1"
// count as a first time and become "False". Values that read as false, or as no boolean at all,
// start nothing and stay as they were: "0" remains "0" and is not rewritten as "False".
void TestStartProcedure::firstTime_data()
{
    QTest::addColumn<QString>("stored"); // "<missing>" for no setting
    QTest::addColumn<bool>("startsMonitor");
    QTest::addColumn<QString>("after");
    QTest::addRow("missing") << "<missing>" << true << "False";
    QTest::addRow("True") << "True" << true << "False";
    QTest::addRow("-1") << "-1" << true << "False";
    QTest::addRow("False") << "False" << false << "False";
    QTest::addRow("0") << "0" << false << "0";
    QTest::addRow("not a boolean") << "forse" << false << "forse";
}

void TestStartProcedure::firstTime()
{
    QFETCH(QString, stored);
    QFETCH(bool, startsMonitor);
    QFETCH(QString, after);
    TestProgramFolder folder;
    // The missing row must leave the setting absent; storing the marker text would test an
    // unreadable value instead.
    if (stored != "<missing>")
        UserSettings::set("Orvanel", "Options", "FirstTime", stored);
    RecordingMessageSink messages;
    RecordingLauncher launcher;
    launcher.result = false; // a missing tray program still counts as started once
    Trace trace;
    StartProcedure start(trace.roads());
    start.Main({});
    // A failed comparison leaves the test here, so first() below is never called on an empty list.
    QCOMPARE(launcher.starts.size(), startsMonitor ? 1 : 0);
    if (startsMonitor) {
        QCOMPARE(launcher.starts.first().program, folder.path() + "/OrvanelMonitor");
        QVERIFY(launcher.starts.first().arguments.isEmpty());
    }
    QCOMPARE(UserSettings::get("Orvanel", "Options", "FirstTime", "<missing>"), after);
    // The global keeps what was read at this start, not what was written back. In the row "True"
    // the setting ends as "False" while Global::FirstTime is true.
    QCOMPARE(Global::FirstTime, startsMonitor);
}

void TestStartProcedure::secondInstance_data()
{
    // A copy holds the folder's lock and no guide answers: it does not listen, it is another
    // user's, or it ends while the later start tries to reach it.
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("holder"); // "silent", "another user", "ends"
    QTest::addColumn<QString>("reason"); // the message's reason; empty: no message, it runs
    QTest::addRow("Download, no answer")
        << QStringList{"Download"} << "silent"
        << "La copia in esecuzione non risponde. Il download non e' stato eseguito.";
    // A plain start gets only the first sentence; the Download rows add that the download was not
    // run.
    QTest::addRow("plain start, no answer") << QStringList() << "silent"
                                            << "La copia in esecuzione non risponde.";
    QTest::addRow("Download, another user's copy")
        << QStringList{"Download"} << "another user"
        << "La copia in esecuzione appartiene a un altro utente e non riceve richieste da "
           "questo. Il download non e' stato eseguito.";
    QTest::addRow("Download, the copy ends meanwhile")
        << QStringList{"Download"} << "ends" << QString();
}

// The test plays the running copy by holding its lock file, with no guide behind it. The later
// start then finds the lock taken and has nobody to hand its request to. What it does next depends
// on who owns the file and on whether the lock comes free in the meantime.
void TestStartProcedure::secondInstance()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, holder);
    QFETCH(QString, reason);
    TestProgramFolder folder;
    // A path that a start from this folder would not write, so any write by the refused start
    // shows up in the check below.
    UserSettings::set("Orvanel", "Options", "EXEFile", "/elsewhere/Orvanel");
    // This must be the very file StartProcedure locks. tryLock(0) doesn't wait: it either takes
    // the lock at once or fails the test.
    QLockFile running(folder.path() + "/Orvanel.lock");
    QVERIFY(running.tryLock(0));
    if (holder == "another user") {
        uid_t nobody = 0;
        gid_t nogroup = 0;
        // Giving a file to another user takes root rights, so this row is skipped in an ordinary
        // run.
        if (::geteuid() != 0 || !ForeignListener::user("nobody", &nobody, &nogroup))
            QSKIP("needs root and the user nobody");
        // The changed owner is what sets this row apart from the silent one; the lock is still
        // held by this same process.
        QVERIFY(::chown(QFile::encodeName(running.fileName()), nobody, nogroup) == 0);
    }
    // A timer of 0 ms fires only when events are processed, and the test processes none before
    // Main. The lock is thus still held when Main first tries it and comes free while Main is
    // trying to reach the copy.
    if (holder == "ends")
        QTimer::singleShot(0, this, [&running] { running.unlock(); });
    RecordingMessageSink messages;
    RecordingLauncher launcher;
    Trace trace;
    StartRoads roads = trace.roads();
    // Another user's copy is not waited for: it never takes this user's request.
    if (holder == "another user")
        roads.reachRunningMs = 60000;
    StartProcedure start(roads);
    if (reason.isEmpty()) {
        // The lock was free again when the hand-over failed: this start runs itself.
        QCOMPARE(start.Main(arguments), StartProcedure::Outcome::Unattended);
        QVERIFY(messages.requests().isEmpty());
        QVERIFY(trace.steps.contains("download(modo=1,avvio=1)"));
        QCOMPARE(m_exits, QList<int>{0});
        return;
    }
    QElapsedTimer timer;
    timer.start();
    QCOMPARE(start.Main(arguments), StartProcedure::Outcome::SecondInstance);
    // The limit for reaching a copy was raised to 60000 ms for this row, so coming back in under
    // 30000 ms shows that Main did not wait it out.
    if (holder == "another user")
        QVERIFY(timer.elapsed() < 30000);
    QCOMPARE(messages.texts(), QStringList{"Orvanel gia' in esecuzione!\n\n" + reason});
    QCOMPARE(messages.requests().first().buttons, MsgButtons::Ok);
    QCOMPARE(m_exits, QList<int>{StartStatus::GuideNotReached});
    QVERIFY(trace.steps.isEmpty()); // nothing downloaded, no splash
    QVERIFY(launcher.starts.isEmpty());
    // The refused start has left both settings alone: the path is still the one stored above, and
    // FirstTime has not been created.
    QCOMPARE(UserSettings::get("Orvanel", "Options", "EXEFile"), QStringLiteral("/elsewhere/Orvanel"));
    QCOMPARE(UserSettings::get("Orvanel", "Options", "FirstTime", "<missing>"), QStringLiteral("<missing>"));

    // Once the first instance is gone the next start runs normally.
    running.unlock();
    ProcessEnd::reset();
    // The refused StartProcedure still exists at this point, so the successful start also shows
    // that it kept no hold on the lock.
    StartProcedure next(trace.roads());
    QCOMPARE(next.Main({}), StartProcedure::Outcome::Interactive);
}

// The status is 0 for a complete download and for a copy that was only asked to show itself. It is
// 1 when the download ends incomplete, and also when the running copy goes away before reporting
// any end. "end" stays empty in the Show rows, because no download follows.
void TestStartProcedure::laterStartHandsOver_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<RunningGuide::Request>("request");
    QTest::addColumn<RunningGuide::Answer>("answer");
    QTest::addColumn<QString>("end"); // how the running copy's download ends
    QTest::addColumn<int>("status");  // the later start's exit status
    using RunningGuide::Answer;
    using RunningGuide::Request;
    QTest::addRow("Download, complete")
        << QStringList{"Download"} << Request::Download << Answer::Started << "complete" << 0;
    QTest::addRow("Download, not complete")
        << QStringList{"Download"} << Request::Download << Answer::Started << "not complete" << 1;
    QTest::addRow("Download joined, not complete")
        << QStringList{"Download"} << Request::Download << Answer::Joined << "not complete" << 1;
    QTest::addRow("Download, the running copy ends first")
        << QStringList{"Download"} << Request::Download << Answer::Started << "copy ends" << 1;
    QTest::addRow("plain start") << QStringList() << Request::Show << Answer::Shown << "" << 0;
    // Only the exact "Download" asks for a download; the lower-case word is passed on as a request
    // to show the window.
    QTest::addRow("any other argument")
        << QStringList{"download"} << Request::Show << Answer::Shown << "" << 0;
}

// Both copies live in one process and on one thread. The first can only take the request, answer
// it and end its download while the second one's Main is waiting and lets events through.
void TestStartProcedure::laterStartHandsOver()
{
    QFETCH(QStringList, arguments);
    QFETCH(RunningGuide::Request, request);
    QFETCH(RunningGuide::Answer, answer);
    QFETCH(QString, end);
    QFETCH(int, status);
    TestProgramFolder folder;
    RecordingMessageSink messages;
    RecordingLauncher launcher;
    // The running copy listens from its start on; the download it starts or joins ends after
    // its answer.
    QList<RunningGuide::Request> taken;
    Trace running;
    StartRoads roads = running.roads();
    // The laterStart lambda needs to name the running copy, but the roads must be complete before
    // that copy is built. The optional gives it a place first and is filled by emplace afterwards.
    std::optional<StartProcedure> first;
    roads.laterStart = [&](RunningGuide::Request r) {
        taken << r;
        // Queued rather than called here, so the answer is returned before the download ends. With
        // the StartProcedure as its context, the timer is dropped if that object is destroyed
        // first.
        QTimer::singleShot(0, &*first, [&] {
            // Releasing the lock plays a copy that goes away without calling downloadEnded; the
            // later start must still come back, with status 1.
            if (end == "copy ends")
                first->releaseInstanceLock();
            else if (!end.isEmpty())
                first->downloadEnded(end == "complete");
        });
        return answer;
    };
    first.emplace(roads);
    QCOMPARE(first->Main({}), StartProcedure::Outcome::Interactive);
    // The first start has just written its own path, so it is replaced to make a write by the
    // later start visible.
    UserSettings::set("Orvanel", "Options", "EXEFile", "/elsewhere/Orvanel");

    // The later start hands its request over and ends without a word, writing nothing, with the
    // status of what it handed over.
    Trace later;
    StartProcedure second(later.roads());
    QCOMPARE(second.Main(arguments), StartProcedure::Outcome::SecondInstance);
    QCOMPARE(taken, QList{request});
    QVERIFY(messages.requests().isEmpty());
    // The interactive first start adds no code, so the single entry belongs to the later start.
    QCOMPARE(m_exits, QList<int>{status});
    QVERIFY(later.steps.isEmpty());
    QCOMPARE(UserSettings::get("Orvanel", "Options", "EXEFile"),
             QStringLiteral("/elsewhere/Orvanel"));

    // Once the running copy has gone, its endpoint goes with it.
    first->releaseInstanceLock();
    // Asks the endpoint directly, without a StartProcedure. In the "copy ends" row the timer has
    // already released the lock, so there the release just above is a second one.
    QVERIFY(!RunningGuide::handOver(folder.path(), request, 0, 1000));
}

void TestStartProcedure::requestsWaitForTheStartUp()
{
    // What a later start asks for while the main window loads (its yields let the request in)
    // is done at the first turn of the event loop after the start-up's end; asked for later, at
    // the next turn.
    TestProgramFolder folder;
    RecordingMessageSink messages;
    RecordingLauncher launcher;
    Trace trace;
    QStringList done;
    // Filled after the roads are set, because the showMainWindow lambda calls afterStartUp on this
    // same object.
    std::optional<StartProcedure> start;
    StartRoads roads = trace.roads();
    roads.showMainWindow = [&] {
        trace.steps << "main window";
        start->afterStartUp([&] { done << "during the load"; });
        // Delivers posted events while Main is still inside showMainWindow, as a yield during the
        // load would. The request must survive this without being run.
        QCoreApplication::sendPostedEvents();
        // Notes what had run by this moment. With nothing done, the join is empty and the step
        // reads "done: ", which is checked after Main.
        trace.steps << QStringLiteral("done: %1").arg(done.join(u','));
    };
    start.emplace(roads);
    QCOMPARE(start->Main({}), StartProcedure::Outcome::Interactive);
    QCOMPARE(trace.steps.last(), QStringLiteral("done: "));
    QVERIFY(done.isEmpty());
    // Main has returned, so one delivery of the posted events is now enough to run the waiting
    // request.
    QCoreApplication::sendPostedEvents();
    QCOMPARE(done, QStringList{"during the load"});

    start->afterStartUp([&] { done << "after the start-up"; });
    QCOMPARE(done.size(), 1); // from the event loop, not inside the request
    QCoreApplication::sendPostedEvents();
    QCOMPARE(done, (QStringList{"during the load", "after the start-up"}));
}

// The start is refused because the test holds the lock, yet the .ldb files must be gone, so their
// removal comes before the lock decides the outcome.
void TestStartProcedure::lockFilesAndSideFiles()
{
    TestProgramFolder folder;
    QVERIFY(folder.writeFile("database/Orvanel.ldb", "lock"));
    // The capitals matter on a file system that tells case apart: both .ldb and .LDB have to be
    // found.
    QVERIFY(folder.writeFile("database/CONFIG.LDB", "lock"));
    // These are the endings SQLite gives to the files beside a database. They can hold changes not
    // yet in the main file or what is needed to roll back, so deleting them could lose or damage
    // data.
    QVERIFY(folder.writeFile("database/Orvanel.cfg-wal", "keep"));
    QVERIFY(folder.writeFile("database/Orvanel.cfg-shm", "keep"));
    QVERIFY(folder.writeFile("database/Orvanel.cfg-journal", "keep"));
    QLockFile running(folder.path() + "/Orvanel.lock");
    QVERIFY(running.tryLock(0));
    RecordingMessageSink messages;
    Trace trace;
    StartProcedure start(trace.roads());
    // Even a refused second start removes the old engine's lock files first.
    QCOMPARE(start.Main({}), StartProcedure::Outcome::SecondInstance);
    QVERIFY(!QFile::exists(folder.filePath("database/Orvanel.ldb")));
    QVERIFY(!QFile::exists(folder.filePath("database/CONFIG.LDB")));
    for (const char *side : {"-wal", "-shm", "-journal"})
        QVERIFY2(QFile::exists(folder.filePath("database/Orvanel.cfg" + QString::fromLatin1(side))), side);
    // The lock belongs to the program folder, so copies in different folders don't exclude each
    // other, and it stays out of the database subfolder.
    QVERIFY(StartProcedure::lockFilePath().startsWith(folder.path()));
    QVERIFY(!StartProcedure::lockFilePath().contains("/database/"));
}

// Creates a QCoreApplication without a GUI, which is enough for the timers and posted events used
// above.
QTEST_GUILESS_MAIN(TestStartProcedure)
#include "TestStartProcedure.moc"
