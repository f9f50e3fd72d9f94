#include "Fakes.h"
#include "TestProgramFolder.h"
#include "platform/UserSettings.h"
#include "traymonitor/DailyDownload.h"
#include "traymonitor/MainProgram.h"
#include "traymonitor/MonitorSettings.h"

#include <QTest>

Q_DECLARE_METATYPE(DailyDownload::Result)

class TestDailyDownload : public QObject
{
    Q_OBJECT

private slots:
    void onceADay_data();
    void onceADay();
    void onceARun();
    void startArguments();
};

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
    if (!stored.isNull())
        MonitorSettings::setDataDownload(stored);
    RecordingLauncher launcher;
    launcher.result = startWorks;
    MonitorState state;
    state.EXEFile = "/opt/orvanel/Orvanel";
    const auto start = [&] {
        return MainProgram::start(state.EXEFile, MainProgram::Mode::Download);
    };
    QCOMPARE(DailyDownload::check(state, QDate(2026, 12, 12), start), result);
    QCOMPARE(launcher.starts.size(), starts);
    QCOMPARE(MonitorSettings::dataDownload(), storedAfter);
    QVERIFY(state.DownloadGestito);
}

void TestDailyDownload::onceARun()
{
    TestProgramFolder folder(TestProgramFolder::EmptyTables);
    MonitorSettings::setDataDownload("20261211");
    RecordingLauncher launcher;
    launcher.result = false;
    MonitorState state;
    state.EXEFile = "/opt/orvanel/Orvanel";
    const auto start = [&] {
        return MainProgram::start(state.EXEFile, MainProgram::Mode::Download);
    };
    QCOMPARE(DailyDownload::check(state, QDate(2026, 12, 12), start),
             DailyDownload::Result::StartFailed);
    // The failed start is not tried again in this run, even on a later day.
    launcher.result = true;
    QCOMPARE(DailyDownload::check(state, QDate(2026, 12, 13), start),
             DailyDownload::Result::AlreadyChecked);
    QCOMPARE(launcher.starts.size(), 1);
    // The next run tries again.
    MonitorState nextRun;
    nextRun.EXEFile = state.EXEFile;
    QCOMPARE(DailyDownload::check(nextRun, QDate(2026, 12, 13), [&] {
                 return MainProgram::start(nextRun.EXEFile, MainProgram::Mode::Download);
             }),
             DailyDownload::Result::Started);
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

QTEST_GUILESS_MAIN(TestDailyDownload)
#include "TestDailyDownload.moc"
