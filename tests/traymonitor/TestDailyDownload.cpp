/*
 * Checks that the tray program has the main program download at most once a day and once a run,
 * and that a day is recorded as done only after the start is confirmed. The stored day lives in
 * the settings of a temporary program folder, while the per-run mark lives in MonitorState.
 * RecordingLauncher notes the starts and returns a chosen result, and a RunningGuide endpoint
 * plays the guide that takes the request.
 */
#include "Fakes.h"
#include "TestProgramFolder.h"
#include "app/RunningGuide.h"
#include "platform/UserSettings.h"
#include "traymonitor/DailyDownload.h"
#include "traymonitor/MainProgram.h"
#include "traymonitor/MonitorSettings.h"

#include <QTemporaryDir>
#include <QTest>

Q_DECLARE_METATYPE(DailyDownload::Result)

namespace {

/** One run of the tray program as the check sees it: its state, and the main program started
 *  through the launcher. */
struct Run
{
    Run() { state.EXEFile = "/opt/orvanel/Orvanel"; }
    // The outcome is reported before the callback returns, so check() can give the final result at
    // once. unconfirmedDownloadLeavesTheDay() covers the case where it comes later.
    DailyDownload::Result check(const QDate &today)
    {
        return DailyDownload::check(state, today, [this](const DailyDownload::Outcome &outcome) {
            outcome(MainProgram::start(state.EXEFile, MainProgram::Mode::Download));
        });
    }
    MonitorState state;
};

} // namespace

class TestDailyDownload : public QObject
{
    Q_OBJECT

private slots:
    void onceADay_data();
    void onceADay();
    void onceARun();
    void startArguments();
    void requestDownload_data();
    void requestDownload();
    void unconfirmedDownloadLeavesTheDay();
};

// Each row is checked on 12 December 2026. Without a usable stored day nothing starts, but that
// day is recorded, so the first download falls on the next day. With "20261211" stored one start
// is made, and the day moves on to "20261212" only if it works.
void TestDailyDownload::onceADay_data()
{
    QTest::addColumn<QString>("stored"); // null: no setting
    QTest::addColumn<bool>("startWorks");
    QTest::addColumn<DailyDownload::Result>("result");
    QTest::addColumn<int>("starts");
    QTest::addColumn<QString>("storedAfter");
    using R = DailyDownload::Result;
    QTest::addRow("missing: only today is recorded")
        << QString() << true << R::NoDayYet << 0 << "20261212";
    QTest::addRow("four characters are no day") << "1234" << true << R::NoDayYet << 0 << "20261212";
    QTest::addRow("yesterday: started") << "20261211" << true << R::Started << 1 << "20261212";
    QTest::addRow("today: nothing starts") << "20261212" << true << R::DoneToday << 0 << "20261212";
    QTest::addRow("a failed start keeps the day undone")
        << "20261211" << false << R::StartFailed << 1 << "20261211";
}

void TestDailyDownload::onceADay()
{
    QFETCH(QString, stored);
    QFETCH(bool, startWorks);
    QFETCH(DailyDownload::Result, result);
    QFETCH(int, starts);
    QFETCH(QString, storedAfter);
    TestProgramFolder folder(TestProgramFolder::EmptyTables);
    // A null string leaves the setting out altogether, which is the "missing" case.
    if (!stored.isNull())
        MonitorSettings::setDataDownload(stored);
    RecordingLauncher launcher;
    launcher.result = startWorks;
    Run run;
    QCOMPARE(run.check(QDate(2026, 12, 12)), result);
    QCOMPARE(launcher.starts.size(), starts);
    QCOMPARE(MonitorSettings::dataDownload(), storedAfter);
    // The run is marked as handled whatever the result, even when nothing was started or the start
    // failed.
    QVERIFY(run.state.DownloadGestito);
}

void TestDailyDownload::onceARun()
{
    TestProgramFolder folder(TestProgramFolder::EmptyTables);
    MonitorSettings::setDataDownload("20261211");
    RecordingLauncher launcher;
    launcher.result = false;
    Run run;
    QCOMPARE(run.check(QDate(2026, 12, 12)), DailyDownload::Result::StartFailed);
    // The failed start is not tried again in this run, even on a later day.
    launcher.result = true;
    QCOMPARE(run.check(QDate(2026, 12, 13)), DailyDownload::Result::AlreadyChecked);
    // Still the one failed start: the second check returned before reaching the launcher.
    QCOMPARE(launcher.starts.size(), 1);
    // The next run tries again.
    QCOMPARE(Run().check(QDate(2026, 12, 13)), DailyDownload::Result::Started);
    QCOMPARE(MonitorSettings::dataDownload(), QStringLiteral("20261213"));
}

void TestDailyDownload::startArguments()
{
    RecordingLauncher launcher;
    QVERIFY(MainProgram::start("/opt/Orvanel tv/Orvanel", MainProgram::Mode::Download));
    QVERIFY(MainProgram::start("/opt/Orvanel tv/Orvanel", MainProgram::Mode::Normal));
    QCOMPARE(launcher.starts.size(), 2);
    QCOMPARE(launcher.starts.at(0).program, QStringLiteral("/opt/Orvanel tv/Orvanel"));
    QCOMPARE(launcher.starts.at(0).arguments, QStringList{"Download"});
    QCOMPARE(launcher.starts.at(1).arguments, QStringList());
    // Without the main program's path nothing starts.
    QVERIFY(!MainProgram::start(QString(), MainProgram::Mode::Download));
    QCOMPARE(launcher.starts.size(), 2);
}

void TestDailyDownload::requestDownload_data()
{
    QTest::addColumn<bool>("guideRuns");
    QTest::addColumn<bool>("startWorks");
    // Whether the started program opens the endpoint and so can take the request; a start that
    // works is not enough by itself.
    QTest::addColumn<bool>("startedConfirms");
    QTest::addColumn<int>("starts");
    QTest::addColumn<bool>("started");
    QTest::addRow("the running guide takes it") << true << true << false << 0 << true;
    QTest::addRow("no guide: the started program takes it") << false << true << true << 1 << true;
    // A copy that only said "already running", or failed before its download: nothing runs.
    QTest::addRow("no guide: the started program never takes it")
        << false << true << false << 1 << false;
    QTest::addRow("the program does not start") << false << false << false << 1 << false;
}

void TestDailyDownload::requestDownload()
{
    QFETCH(bool, guideRuns);
    QFETCH(bool, startWorks);
    QFETCH(bool, startedConfirms);
    QTemporaryDir folder;
    const QString exe = folder.filePath("Orvanel");
    QList<RunningGuide::Request> taken;
    // The endpoint answers for the folder it listens in, which is the folder of the main program's
    // file. Until listen() is called no guide is running there.
    RunningGuide::Endpoint guide([&taken](RunningGuide::Request request) {
        taken << request;
        return RunningGuide::Answer::Started;
    });
    if (guideRuns)
        QVERIFY(guide.listen(folder.path()));
    RecordingLauncher launcher;
    launcher.result = startWorks;
    // Listening begins only when the launcher is called, so the first try finds no guide and the
    // request has to be made again after the start.
    if (startedConfirms)
        launcher.onStart = [&](const RecordingLauncher::Start &) {
            guide.listen(folder.path());
        };

    // Empty until the callback runs, which keeps "not answered yet" apart from the answer false.
    std::optional<bool> started;
    QObject context;
    MainProgram::requestDownload(
        exe, &context, [&started](bool s) { started = s; }, 500);
    QVERIFY(!started); // never before it returns
    QTRY_VERIFY(started.has_value());
    QTEST(*started, "started");
    // QTEST needs the type of the data column, so the size is cast to int.
    QTEST(int(launcher.starts.size()), "starts");
    for (const RecordingLauncher::Start &start : launcher.starts) {
        QCOMPARE(start.program, exe);
        QCOMPARE(start.arguments, QStringList{"Download"});
    }
    // A confirmed download means that the endpoint got exactly one request, also when the program
    // was started with "Download" as its argument. Otherwise it got none.
    QCOMPARE(taken,
             *started ? QList{RunningGuide::Request::Download} : QList<RunningGuide::Request>{});
}

void TestDailyDownload::unconfirmedDownloadLeavesTheDay()
{
    TestProgramFolder folder(TestProgramFolder::EmptyTables);
    MonitorSettings::setDataDownload("20261211");
    // The start is noted and no endpoint is opened, so nobody ever confirms the download.
    RecordingLauncher launcher;
    MonitorState state;
    state.EXEFile = folder.filePath("Orvanel");
    std::optional<DailyDownload::Result> finished;
    QObject context;
    const auto start = [&](const DailyDownload::Outcome &outcome) {
        MainProgram::requestDownload(state.EXEFile, &context, outcome, 300);
    };
    // The outcome is still open when check() returns, hence Pending; the final result reaches the
    // second callback from the event loop. Both state and context must outlive that wait.
    QCOMPARE(DailyDownload::check(state, QDate(2026, 12, 12), start,
                                  [&finished](DailyDownload::Result r) { finished = r; }),
             DailyDownload::Result::Pending);
    QTRY_VERIFY(finished.has_value());
    QCOMPARE(*finished, DailyDownload::Result::StartFailed);
    QCOMPARE(launcher.starts.size(), 1);
    // The old day stays stored, so a later run can try again.
    QCOMPARE(MonitorSettings::dataDownload(), QStringLiteral("20261211"));
}

QTEST_GUILESS_MAIN(TestDailyDownload)
#include "TestDailyDownload.moc"
