/*
 * Drives the tray monitor through its menu, options window and timer slots, and checks what it
 * stores, starts and shows. Each test gets a fresh MonitorFolder from init(), builds its own
 * monitor and reads the results back through UserSettings, Autostart and MonitorSettings. Fakes
 * that the monitor uses from its construction on are declared before it, so they also outlive it.
 * Timer slots are called by hand instead of waiting for the intervals; results that arrive later
 * through the event loop are awaited with the QTRY macros.
 */
#include "Fakes.h"
#include "MonitorFolder.h"
#include "app/RunningGuide.h"
#include "platform/ProcessEnd.h"
#include "platform/UserSettings.h"
#include "traymonitor/Autostart.h"
#include "traymonitor/ConnectionCheck.h"
#include "traymonitor/Display2.h"
#include "traymonitor/MonitorSettings.h"
#include "traymonitor/TrayMonitor.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QMenu>
#include <QPushButton>
#include <QSystemTrayIcon>
#include <QTest>
#include <QTimer>

namespace {

// Registers itself as the current connection check for its lifetime. The destructor sets the
// current check to null, not to an earlier one, so two of these must not overlap. The count of
// questions lets a test prove that the network was left alone.
class FakeConnection : public ConnectionCheck
{
public:
    FakeConnection() { ConnectionCheck::setCurrent(this); }
    ~FakeConnection() override { ConnectionCheck::setCurrent(nullptr); }
    bool isUp() override
    {
        ++asked;
        return up;
    }
    bool up = true;
    int asked = 0;
};

// Reads the stored text, "True" or "False", so that tests see what was written and not only the
// monitor's state in memory.
QString option(const char *key)
{
    return UserSettings::get("OrvanelMonitor", "Options", key);
}

} // namespace

class TestTrayMonitor : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void iconAndMenu();
    void menuStartsTheMainProgram();
    void firstStartTicksEveryBox();
    void untickedBoxesAreStored();
    void unwritableAutostartUnticks();
    void optionsWindowComesBack();
    void chiudiEndsTheProgram();
    void dailyDownloadFromThePoll();

private:
    // Qt Test runs all slots on one object, so the folder is rebuilt for each test; otherwise one
    // test's settings would reach the next.
    std::unique_ptr<MonitorFolder> m_folder;
};

void TestTrayMonitor::init()
{
    m_folder = std::make_unique<MonitorFolder>();
    QVERIFY(m_folder->isValid());
}

void TestTrayMonitor::cleanup()
{
    m_folder.reset();
}

void TestTrayMonitor::iconAndMenu()
{
    TrayMonitor monitor;
    QCOMPARE(monitor.trayIcon()->toolTip(), QStringLiteral("Orvanel - Monitor"));
    QVERIFY(!monitor.trayIcon()->icon().isNull());
    QCOMPARE(monitor.trayIcon()->contextMenu(), monitor.mnuPopup());
    QCOMPARE(monitor.menuText(),
             QStringLiteral("Lancia Orvanel|Scarica Programmazione|-|Opzioni|-|Chiudi"));
    // Index 2 is the first separator: the two starting entries take 0 and 1.
    QCOMPARE(monitor.mnuPopup()->actions().at(2)->objectName(), QStringLiteral("barra2"));
    QCOMPARE(monitor.mnuPopupExit->objectName(), QStringLiteral("mnuPopupExit"));
    // The timers run from the start, the daily check waits for the network.
    QVERIFY(monitor.Timer1->isActive());
    QCOMPARE(monitor.Timer1->interval(), 2000);
    QVERIFY(monitor.Timer2->isActive());
    QVERIFY(!monitor.Timer3->isActive());
}

void TestTrayMonitor::menuStartsTheMainProgram()
{
    RecordingLauncher launcher;
    {
        // The main program never ran for this user: nothing starts, nothing is said.
        RecordingMessageSink sink;
        TrayMonitor monitor;
        monitor.mnuPopupSpara->trigger();
        monitor.mnuDownload->trigger();
        QTest::mouseClick(monitor.optionsWindow()->Command2, Qt::LeftButton);
        QVERIFY(launcher.starts.isEmpty());
        QVERIFY(sink.requests().isEmpty());
    }
    // The spaces would show a start that splits the path: the recorded program must equal the
    // whole path.
    const QString exe = m_folder->filePath("Orvanel con spazi/Orvanel");
    UserSettings::set("Orvanel", "Options", "EXEFile", exe);
    TrayMonitor monitor;
    monitor.mnuPopupSpara->trigger();
    monitor.mnuDownload->trigger();
    // The download starts the program once no running guide took it.
    QTRY_COMPARE(launcher.starts.size(), 2);
    QTest::mouseClick(monitor.optionsWindow()->Command2, Qt::LeftButton);
    // Compared at once, as this button starts the program directly. Clicking only after the
    // download's start has arrived fixes the order of the list: plain start, "Download", plain
    // start.
    QCOMPARE(launcher.starts.size(), 3);
    for (const RecordingLauncher::Start &start : launcher.starts)
        QCOMPARE(start.program, exe);
    QCOMPARE(launcher.starts.at(0).arguments, QStringList());
    QCOMPARE(launcher.starts.at(1).arguments, QStringList{"Download"});
    QCOMPARE(launcher.starts.at(2).arguments, QStringList());
}

void TestTrayMonitor::firstStartTicksEveryBox()
{
    TrayMonitor monitor;
    Display2 *options = monitor.optionsWindow();
    QVERIFY(options);
    QVERIFY(!options->isVisible());
    QCOMPARE(options->windowTitle(), QStringLiteral("Orvanel - Monitor Sempre Attivo"));
    QCOMPARE(options->Frame1->title(), QStringLiteral("Opzioni"));
    for (QCheckBox *box : {options->Check1, options->Check2, options->Check3})
        QVERIFY(box->isChecked());
    // Before the user ever opened the window: the entry for this folder, the options stored.
    QCOMPARE(Autostart::read(), std::optional<QString>(m_folder->path() + "/OrvanelMonitor"));
    QCOMPARE(option("LoadAtStart"), QStringLiteral("True"));
    QCOMPARE(option("AutoDownload"), QStringLiteral("True"));
    QCOMPARE(option("CheckTV"), QStringLiteral("True"));
}

void TestTrayMonitor::untickedBoxesAreStored()
{
    {
        TrayMonitor monitor;
        Display2 *options = monitor.optionsWindow();
        // The boxes begin ticked, so one click unticks. The checks follow with the window still
        // open: a click is stored at once, without any confirming step.
        options->Check1->click();
        options->Check3->click();
        QVERIFY(!QFile::exists(Autostart::entryPath()));
        QCOMPARE(option("LoadAtStart"), QStringLiteral("False"));
        QCOMPARE(option("AutoDownload"), QStringLiteral("True"));
        QCOMPARE(option("CheckTV"), QStringLiteral("False"));
        QVERIFY(!monitor.state().LoadAtStart);
        QVERIFY(!monitor.state().CheckTV);
        // Clicked last, so that the checks above could show that the other two boxes leave
        // AutoDownload at "True".
        options->Check2->click();
        QVERIFY(!monitor.state().AutoDownload);
        QCOMPARE(option("AutoDownload"), QStringLiteral("False"));
    }
    // The next start finds the boxes as they were left and writes no entry.
    TrayMonitor monitor;
    QVERIFY(!monitor.optionsWindow()->Check1->isChecked());
    QVERIFY(!monitor.optionsWindow()->Check2->isChecked());
    QVERIFY(!monitor.optionsWindow()->Check3->isChecked());
    QVERIFY(!QFile::exists(Autostart::entryPath()));
}

void TestTrayMonitor::unwritableAutostartUnticks()
{
    // The autostart folder's place is taken by a file.
    QVERIFY(QDir().mkpath(m_folder->filePath("xdg")));
    QVERIFY(m_folder->writeFile("xdg/autostart", "not a folder"));
    // Must stand before the monitor is built, because the constructor already tries to write the
    // entry. The test also fails if the warning never comes.
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("autostart entry not written"));
    TrayMonitor monitor;
    QVERIFY(!monitor.optionsWindow()->Check1->isChecked());
    QVERIFY(!monitor.state().LoadAtStart);
    QCOMPARE(option("LoadAtStart"), QStringLiteral("False"));
    // The other options are stored as they are.
    QCOMPARE(option("CheckTV"), QStringLiteral("True"));
}

void TestTrayMonitor::optionsWindowComesBack()
{
    TrayMonitor monitor;
    monitor.mnuPopUpApri->trigger();
    // The QPointer turns null when the window is deleted, which is how the wait below notices that
    // Command1 destroyed it and did not just hide it.
    QPointer<Display2> first = monitor.optionsWindow();
    QVERIFY(QTest::qWaitForWindowExposed(first));
    QCOMPARE(QApplication::focusWidget(), first->Command1);
    // Nothing of the window is cut: the long box text fits.
    QVERIFY(first->Check2->width() >= first->Check2->sizeHint().width());
    // Changed before closing, so that the second window proves it shows the current options and
    // not the ticked defaults.
    first->Check3->click();
    QTest::mouseClick(first->Command1, Qt::LeftButton);
    QTRY_VERIFY(!first);
    QVERIFY(!monitor.optionsWindow());

    monitor.mnuPopUpApri->trigger();
    Display2 *second = monitor.optionsWindow();
    QVERIFY(second);
    QVERIFY(QTest::qWaitForWindowExposed(second));
    QVERIFY(second->Check1->isChecked());
    QVERIFY(!second->Check3->isChecked());
}

void TestTrayMonitor::chiudiEndsTheProgram()
{
    QList<int> exits;
    // Takes the place of the real process end, so the test goes on after "Chiudi" and can still
    // look at the monitor.
    ProcessEnd::setHandler([&exits](int code) { exits << code; });
    TrayMonitor monitor;
    monitor.mnuPopUpApri->trigger();
    monitor.mnuPopupExit->trigger();
    QCOMPARE(exits, QList<int>{0});
    QVERIFY(!monitor.trayIcon()->isVisible());
    // The handler refers to the local list, so it is removed before that list goes away.
    ProcessEnd::setHandler({});
}

void TestTrayMonitor::dailyDownloadFromThePoll()
{
    FakeConnection connection;
    FakeClock clock(QDateTime(QDate(2026, 12, 12), QTime(9, 0)));
    RecordingLauncher launcher;
    UserSettings::set("Orvanel", "Options", "EXEFile", "/opt/orvanel/Orvanel");
    // The day before the clock's date, so the download for the 12th is still due.
    MonitorSettings::setDataDownload("20261211");

    TrayMonitor monitor;
    // Off: the network is never asked and nothing is armed.
    monitor.optionsWindow()->Check2->click();
    monitor.Timer1_Timer();
    QCOMPARE(connection.asked, 0);
    QVERIFY(!monitor.Timer3->isActive());

    monitor.optionsWindow()->Check2->click();
    connection.up = false;
    monitor.Timer1_Timer();
    // Exactly one question for this tick: the real two-second timer adds none, since the test runs
    // no event loop before the first QTRY below.
    QCOMPARE(connection.asked, 1);
    QVERIFY(!monitor.Timer3->isActive());
    connection.up = true;
    monitor.Timer1_Timer();
    QVERIFY(monitor.Timer3->isActive());
    QCOMPARE(monitor.Timer3->interval(), 60000);
    // Armed: the network going away no longer matters.
    connection.up = false;
    monitor.Timer1_Timer();
    QVERIFY(monitor.Timer3->isActive());

    // The started program says that its download runs by taking the request.
    RunningGuide::Endpoint started(
        [](RunningGuide::Request) { return RunningGuide::Answer::Joined; });
    // The endpoint starts listening only when the launch happens. Until then no guide can take the
    // request, so the monitor has to start the program.
    launcher.onStart = [&started](const RecordingLauncher::Start &) {
        QVERIFY(started.listen("/opt/orvanel"));
    };
    monitor.Timer3_Timer();
    QTRY_COMPARE(launcher.starts.size(), 1);
    QCOMPARE(launcher.starts.first().arguments, QStringList{"Download"});
    // Awaited separately from the start, because the day is stored only after the request has been
    // taken. The stored day moves from 20261211 to 20261212, the fake clock's date.
    QTRY_COMPARE(MonitorSettings::dataDownload(), QStringLiteral("20261212"));
    // Done for this run: the poll stops, a further tick starts nothing.
    monitor.Timer1_Timer();
    // The poll is stopped by its own next tick, which is why Timer1_Timer() is called once more
    // first.
    QVERIFY(!monitor.Timer1->isActive());
    monitor.Timer3_Timer();
    QCOMPARE(launcher.starts.size(), 1);
}

QTEST_MAIN(TestTrayMonitor)
#include "TestTrayMonitor.moc"
