/*
 * Exercises the small services the programs share: settings, message boxes, status panels, process
 * end, re-entry guard, twips, clock and log lines. Several of them keep state for the whole
 * process, so the tests install recorders or fakes and put back what would outlive them. Expected
 * values are written out as literals, which makes the tests a record of exact texts and rounding.
 */
#include "Fakes.h"
#include "platform/Logging.h"
#include "platform/MessageSink.h"
#include "platform/ProcessEnd.h"
#include "platform/StatusSink.h"
#include "platform/Twips.h"
#include "platform/UserSettings.h"
#include "platform/Yield.h"

#include <QRegularExpression>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

class TestPlatformServices : public QObject
{
    Q_OBJECT

private slots:
    void userSettingsRoundTripAndSharing();
    void safeAnswers();
    void statusGoesToTheRightBar();
    void terminateRunsOnceWithCleanups();
    void reentryGuard();
    void twips_data();
    void twips();
    void clockFake();
    void logLines();
};

void TestPlatformServices::userSettingsRoundTripAndSharing()
{
    QTemporaryDir dir;
    // Moves storage to a temporary folder that starts empty, which is why the first get returns
    // its default "1".
    UserSettings::setStorageFolder(dir.path());
    QCOMPARE(UserSettings::get("Orvanel", "Options", "FirstTime", "1"), QStringLiteral("1"));
    UserSettings::set("Orvanel", "Options", "EXEFile", "/opt/orvanel/Orvanel");
    UserSettings::set("Orvanel", "Options", "Show Tips at Startup", "0");
    // Another process (the tray program) sees the value at once through its own settings object.
    QSettings other(QSettings::IniFormat, QSettings::UserScope, "Orvanel", "Orvanel");
    QCOMPARE(other.value("Options/EXEFile").toString(), QStringLiteral("/opt/orvanel/Orvanel"));
    QCOMPARE(UserSettings::get("Orvanel", "Options", "Show Tips at Startup"), QStringLiteral("0"));
    // QSettings builds the path from the storage folder, the organisation and the application
    // name.
    QVERIFY(QFile::exists(dir.filePath("Orvanel/Orvanel.ini")));
    // Applications are kept apart.
    QCOMPARE(UserSettings::get("OrvanelMonitor", "Options", "EXEFile", "none"), QStringLiteral("none"));
    UserSettings::remove("Orvanel", "Options", "EXEFile");
    QCOMPARE(UserSettings::get("Orvanel", "Options", "EXEFile", "gone"), QStringLiteral("gone"));
}

void TestPlatformServices::safeAnswers()
{
    QCOMPARE(safeAnswer(MsgButtons::Ok), int(MsgAnswer::Ok));
    QCOMPARE(safeAnswer(MsgButtons::RetryCancel), int(MsgAnswer::Cancel));
    QCOMPARE(safeAnswer(MsgButtons::YesNo), int(MsgAnswer::No));
    // These buttons include neither Cancel nor No, so Abort is the answer.
    QCOMPARE(safeAnswer(MsgButtons::AbortRetryIgnore), int(MsgAnswer::Abort));
    // Without a recording sink and without a window system, a box answers by itself.
    QCOMPARE(msgBox("unattended", MsgButtons::YesNoCancel), int(MsgAnswer::Cancel));

    RecordingMessageSink sink;
    // Only one answer is queued. The first box takes Retry; the second finds the queue empty and
    // gets the safe answer, Cancel.
    sink.queueAnswer(MsgAnswer::Retry);
    QCOMPARE(msgBox("Try again?", MsgButtons::RetryCancel, "Script Engine Information",
                    MsgIcon::Information),
             int(MsgAnswer::Retry));
    QCOMPARE(sink.requests().size(), 1);
    QCOMPARE(sink.requests().first().title, QStringLiteral("Script Engine Information"));
    QCOMPARE(msgBox("again", MsgButtons::RetryCancel), int(MsgAnswer::Cancel));
}

void TestPlatformServices::statusGoesToTheRightBar()
{
    // Every failure is logged, whether or not a window shows it.
    QTest::ignoreMessage(QtWarningMsg, "errore [pannello 1]: *");
    // Qt Test fails a test when an announced message does not arrive, so these lines also check
    // the exact log text, with the place "dove" after the panel.
    QTest::ignoreMessage(QtWarningMsg, "errore [pannello 1] dove: -");
    QTest::ignoreMessage(QtWarningMsg, "errore [scaricamento]: ~");
    Status::error(1, "*"); // no window: nothing happens, nothing crashes
    RecordingStatusSink main;
    RecordingStatusSink download;
    Status::setMainSink(&main);
    Status::setDownloadSink(&download);
    Status::error(1, "-", "dove");
    Status::setPanel(3, Status::errorText(3024, "file mancante"));
    Status::downloadError("~");
    // Writes are recorded as panel:text. Error 3024 and its text are joined for panel 3, while the
    // download error goes to panel 1 of the other sink.
    QCOMPARE(main.writes, (QStringList{"1:-", "3:3024 file mancante"}));
    QCOMPARE(download.writes, QStringList{"1:~"});
    QCOMPARE(Status::panel(1), QStringLiteral("-"));
    // Both sinks are local and Status was given their addresses, so they are detached before they
    // go out of scope.
    Status::setMainSink(nullptr);
    Status::setDownloadSink(nullptr);
    QCOMPARE(Status::panel(1), QString());
}

void TestPlatformServices::terminateRunsOnceWithCleanups()
{
    ProcessEnd::reset();
    int cleanups = 0;
    QList<int> exits;
    ProcessEnd::addCleanup([&] { ++cleanups; });
    // The handler records the exit code instead of ending the process, so the test can go on and
    // call terminate again.
    ProcessEnd::setHandler([&](int code) { exits << code; });
    ProcessEnd::terminate(3);
    ProcessEnd::terminate(4); // a second end (a close during a yielding job) does nothing
    QCOMPARE(cleanups, 1);
    QCOMPARE(exits, QList<int>{3});
    QVERIFY(ProcessEnd::terminating());
    // The handler and the cleanup refer to local variables, so both are dropped before the
    // function returns.
    ProcessEnd::setHandler({});
    ProcessEnd::reset();
}

void TestPlatformServices::reentryGuard()
{
    bool busy = false;
    int runs = 0;
    int refused = 0;
    // A std::function, because the lambda has to call itself by name from the timer.
    std::function<void(int)> job = [&](int depth) {
        ReentryGuard guard(busy);
        if (!guard.entered()) {
            ++refused;
            return;
        }
        ++runs;
        if (depth == 0) {
            // A timer fires inside the yield and asks for the same job again.
            QTimer::singleShot(0, [&] { job(1); });
            // Runs the event loop while the first job still holds the guard, so the timer's job(1)
            // is refused: one run, one refusal.
            QTest::qWait(20);
        }
    };
    job(0);
    QCOMPARE(runs, 1);
    QCOMPARE(refused, 1);
    // Leaving the job has released the flag, so the next job(0) is let in and runs reaches 2.
    QVERIFY(!busy);
    job(0);
    QCOMPARE(runs, 2);
}

void TestPlatformServices::twips_data()
{
    QTest::addColumn<int>("twips");
    QTest::addColumn<int>("pixels");
    QTest::addRow("zero") << 0 << 0;
    QTest::addRow("one pixel") << 15 << 1;
    QTest::addRow("window") << 12000 << 800;
    // A pixel is 15 twips: 8 / 15 is about 0.53 and gives 1, while 7 / 15 is about 0.47 and gives
    // 0.
    QTest::addRow("rounds half up") << 8 << 1;
    QTest::addRow("rounds down") << 7 << 0;
    QTest::addRow("negative") << -600 << -40;
}

void TestPlatformServices::twips()
{
    QFETCH(int, twips);
    QFETCH(int, pixels);
    QCOMPARE(Twips::toPixels(twips), pixels);
    // Compared in pixels because rounding loses the original twips: 8 becomes 1 pixel, which goes
    // back to 15, not 8.
    QCOMPARE(Twips::fromPixels(Twips::toPixels(twips)) / 15, pixels);
}

void TestPlatformServices::clockFake()
{
    {
        FakeClock clock(QDateTime(QDate(2026, 12, 31), QTime(23, 50)));
        QCOMPARE(Clock::today(), QDate(2026, 12, 31));
        // 15 minutes after 23:50 is 00:05, so the step crosses midnight and the year as well.
        clock.advance(15 * 60);
        QCOMPARE(Clock::today(), QDate(2027, 1, 1));
        QCOMPARE(Clock::time(), QTime(0, 5));
    }
    // The fake is gone with its block, so the clock must follow the system time again; five
    // seconds leave room for a slow run.
    QVERIFY(qAbs(Clock::now().secsTo(QDateTime::currentDateTime())) < 5);
}

void TestPlatformServices::logLines()
{
    // The programs' lines: time stamp, category, message.
    Logging::install();
    const QMessageLogContext context(nullptr, 0, nullptr, "orvanel.acquisition");
    const QString line = qFormatLogMessage(QtWarningMsg, context, "fetch failed");
    // The pattern holds for the whole process. It is replaced before the check, since a failed
    // check would return and leave the time stamps on.
    qSetMessagePattern(QStringLiteral("%{if-category}%{category}: %{endif}%{message}"));
    QVERIFY2(QRegularExpression(QStringLiteral(
                                    R"(^\d{4}-\d\d-\d\d \d\d:\d\d:\d\d orvanel\.acquisition: fetch failed$)"))
                 .match(line)
                 .hasMatch(),
             qPrintable(line));
}

// Creates no window system connection, which is what the unattended box in safeAnswers relies on;
// the event loop for the timer is still there.
QTEST_GUILESS_MAIN(TestPlatformServices)
#include "TestPlatformServices.moc"
