#include "Fakes.h"
#include "TestProgramFolder.h"
#include "platform/UserSettings.h"
#include "traymonitor/DailyDownload.h"
#include "traymonitor/MainProgram.h"
#include "traymonitor/MonitorSettings.h"

#include <QTest>

Q_DECLARE_METATYPE(DailyDownload::Result)

namespace {

/** One run of the tray program as the check sees it: its state, and the main program started
 *  through the launcher. */
struct Run
{
    Run() { state.EXEFile = "/opt/orvanel/Orvanel"; }
    DailyDownload::Result check(const QDate &today)
    {
        return DailyDownload::check(state, today, [this] {
            return MainProgram::start(state.EXEFile, MainProgram::Mode::Download);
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
    Run run;
    QCOMPARE(run.check(QDate(2026, 12, 12)), result);
    QCOMPARE(launcher.starts.size(), starts);
    QCOMPARE(MonitorSettings::dataDownload(), storedAfter);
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

QTEST_GUILESS_MAIN(TestDailyDownload)
#include "TestDailyDownload.moc"
