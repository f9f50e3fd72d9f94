/*
 * Starts the main window against a test program folder, with its watch-list hooks bound to the
 * real watch-list view, and checks what the user is told. One test stores a single programme and
 * follows it from the start-up search to the status-bar notice, the click on it and the tree of
 * the monitor window. The other damages the watch-list database before the start and counts the
 * messages. Qt Test runs init() and cleanup() around each data row, so a row begins with new fakes
 * and with 'neri' added to the watch list.
 */
#include "Fakes.h"
#include "TestProgramFolder.h"

#include "app/DatabaseCheck.h"
#include "app/Global.h"
#include "mainwindow/FrmMain.h"
#include "mainwindow/MainStatusBar.h"
#include "platform/ui/ActivationFilter.h"
#include "platform/ProcessEnd.h"
#include "platform/ui/WindowRegistry.h"
#include "programmecard/FrmMonitor.h"
#include "programmecard/WatchLists.h"

#include <QFile>
#include <QSqlQuery>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

/**
 * The main window's start-up with the real watch list behind its hooks, wired as the
 * executable wires them.
 */
class TestWatchListStartup : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void noticeOnlyOnAFind_data();
    void noticeOnlyOnAFind();
    void damagedWatchListNamedOnce_data();
    void damagedWatchListNamedOnce();

private:
    std::unique_ptr<TestProgramFolder> m_folder;
    std::unique_ptr<FakeClock> m_clock;
    std::unique_ptr<RecordingMessageSink> m_messages;
    // Turns null by itself when the window is destroyed, so the delete in cleanup() does nothing
    // if the window has gone or was not made.
    QPointer<FrmMain> m_window;
};

void TestWatchListStartup::initTestCase()
{
    ActivationFilter::install();
}

void TestWatchListStartup::init()
{
    m_folder = std::make_unique<TestProgramFolder>();
    QVERIFY(m_folder->isValid());
    // Fixes today at 12 December 2026, so that 20261212 in the data rows is today and 20261211 is
    // past.
    m_clock = std::make_unique<FakeClock>(QDateTime(QDate(2026, 12, 12), QTime(10, 30)));
    m_messages = std::make_unique<RecordingMessageSink>();
    Global::Config.Width = 12000;
    Global::Config.Heigth = 9000;
    Global::LANG[101] = "Programmi Trovati";
    ProcessEnd::setHandler([](int) {});
    registerWatchLists();
    DbError error;
    QVERIFY(Database::exec(m_folder->db(DbFile::Monitor),
                           "INSERT INTO Monitor (Titolo) VALUES ('neri')", {}, &error));
}

void TestWatchListStartup::cleanup()
{
    // Windows go before the view registration and the fakes they may still use. Deletions put off
    // with deleteLater() are carried out by hand here, as they would otherwise wait for an event
    // loop.
    delete m_window;
    WindowRegistry::unloadAll();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    unregisterWatchLists();
    ProcessEnd::setHandler({});
    m_messages.reset();
    m_clock.reset();
    m_folder.reset();
}

void TestWatchListStartup::noticeOnlyOnAFind_data()
{
    QTest::addColumn<int>("day");
    QTest::addColumn<bool>("found");
    QTest::addRow("today") << 20261212 << true;
    QTest::addRow("yesterday") << 20261211 << false;
}

void TestWatchListStartup::noticeOnlyOnAFind()
{
    QFETCH(int, day);
    QFETCH(bool, found);
    DbError error;
    // The title has 'Neri' where the watch list has 'neri', so the row for today is found only if
    // case is ignored.
    QVERIFY(Database::exec(m_folder->db(DbFile::Programmi),
                           "INSERT INTO Programmi (Data, Palinsesto, Numerazione, ORA, Titolo) "
                           "VALUES (?, 'Rai 1', 2, '21:00', 'I Neri')",
                           {day}, &error));

    FrmMain::Hooks hooks;
    // Stays false both when the search finds nothing and when it does not run; for yesterday's row
    // the loaded monitor window below is what tells the two apart.
    bool searched = false;
    hooks.watchListSearch = [&searched] {
        return searched = Views::watchLists()->searchWatchList();
    };
    hooks.showWatchList = [] {
        Views::watchLists()->showWatchList();
    };
    m_window = FrmMain::showMainWindow(std::move(hooks));

    // The search ran in the hidden window.
    FrmMonitor *monitor = WindowRegistry::ifLoaded<FrmMonitor>();
    QVERIFY(monitor);
    QVERIFY(!monitor->isVisible());
    QCOMPARE(searched, found);
    QCOMPARE(m_window->noticeState(), found ? 1 : 0);
    m_window->Timer2_Timer();
    QCOMPARE(m_window->StatusBar1->panelText(2),
             found ? QStringLiteral("Trovato Programma TV !") : QString());

    // A click on the notice shows the window with what the start-up found.
    QTest::mouseClick(m_window->StatusBar1->findChild<QWidget *>(QStringLiteral("Panel2")),
                      Qt::LeftButton);
    QCOMPARE(monitor->isVisible(), found);
    QVERIFY(!found || !m_window->Timer2->isActive());
    QCOMPARE(m_window->StatusBar1->panelText(2), QString());
    const QTreeWidgetItem *root = monitor->TreeView1->topLevelItem(0);
    QCOMPARE(root->text(0), QStringLiteral("Programmi Trovati"));
    QCOMPARE(root->child(0)->text(0), QStringLiteral("neri"));
    // The watched text has its node either way; only the day below it depends on the find, giving
    // 1 or 0 children.
    QCOMPARE(root->child(0)->childCount(), found ? 1 : 0);
    QVERIFY(m_messages->requests().isEmpty());
}

void TestWatchListStartup::damagedWatchListNamedOnce_data()
{
    // "<missing>": no file; "<no table>": a database without the watch list's table.
    QTest::addColumn<QByteArray>("bytes");
    QTest::addRow("missing") << QByteArray("<missing>");
    QTest::addRow("empty") << QByteArray();
    // 800 bytes of plain text: longer than the 100-byte SQLite file header, but without its
    // signature.
    QTest::addRow("not a database") << QByteArray("Elenco\r\n").repeated(100);
    QTest::addRow("without its table") << QByteArray("<no table>");
}

void TestWatchListStartup::damagedWatchListNamedOnce()
{
    // The start names the file in its one message; the watch-list search of the main window's
    // load, which cannot read it, adds none.
    QFETCH(QByteArray, bytes);
    const QString path = m_folder->filePath("database/monitor.cfg");
    if (bytes == "<no table>") {
        QVERIFY(QSqlQuery(m_folder->db(DbFile::Monitor)).exec("DROP TABLE Monitor"));
        QVERIFY(QSqlQuery(m_folder->db(DbFile::Monitor)).exec("CREATE TABLE Altro (x)"));
        Database::closeAll();
    } else {
        // Closed first, since on Linux an open connection would go on using the file after its
        // removal.
        Database::closeAll();
        QVERIFY(QFile::remove(path));
        if (bytes != "<missing>")
            QVERIFY(m_folder->writeFile("database/monitor.cfg", bytes));
    }
    DatabaseCheck::atStart(nullptr);

    FrmMain::Hooks hooks;
    hooks.watchListSearch = [] {
        return Views::watchLists()->searchWatchList();
    };
    m_window = FrmMain::showMainWindow(std::move(hooks));
    QVERIFY(WindowRegistry::ifLoaded<FrmMonitor>());
    QCoreApplication::processEvents();
    QCOMPARE(m_messages->texts().size(), 1);
    QVERIFY2(m_messages->texts().first().contains(path), qPrintable(m_messages->texts().first()));
}

QTEST_MAIN(TestWatchListStartup)
#include "TestWatchListStartup.moc"
