#include "mainwindow/FrmMain.h"

#include "app/ConfigStore.h"
#include "app/DatabaseCheck.h"
#include "app/DatabaseRefusals.h"
#include "app/Global.h"
#include "app/MakerLinks.h"
#include "app/cHtmlHelp.h"
#include "app/ui/FrmAbout.h"
#include "app/InterfaceLanguage.h"
#include "app/ListingsChanges.h"
#include "app/ui/FrmConfig.h"
#include "app/ui/FrmPreferenze.h"
#include "app/ui/ProgressWindows.h"
#include "app/ui/SplashWindows.h"
#include "app/ui/frmTip.h"
#include "app/ui/LanguageTexts.h"
#include "mainwindow/ListingsCleanup.h"
#include "mainwindow/MainStatusBar.h"
#include "mainwindow/Notice.h"
#include "platform/ui/ClickableLabel.h"
#include "platform/Clock.h"
#include "platform/ProcessEnd.h"
#include "platform/Twips.h"
#include "platform/Yield.h"
#include "platform/ui/WindowRegistry.h"

#include "ChangeRecorder.h"
#include "Fakes.h"
#include "HeldPageCheck.h"
#include "LoopPasses.h"
#include "TestProgramFolder.h"
#include "ViewFakes.h"

#include <QAction>
#include <QCalendarWidget>
#include <QDateEdit>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QLabel>
#include <QMdiArea>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QScreen>
#include <QSemaphore>
#include <QSignalSpy>
#include <QSqlDatabase>
#include <QTableView>
#include <QTest>
#include <QThread>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidget>

#include <atomic>
#include <memory>
#include <thread>

namespace {

/** Every call the main window makes into other windows, in order. */
QStringList g_calls;

/** The help window as the commands open it: which tab, which page. */
class RecordingHelpViewer : public HelpViewer
{
public:
    // Puts itself in place as the help viewer for as long as the object lives, so a local variable
    // in a test is enough. The destructor sets the viewer to null and does not bring back an
    // earlier one, so two of these must not overlap.
    RecordingHelpViewer() { cHtmlHelp::setViewer(this); }
    ~RecordingHelpViewer() override { cHtmlHelp::setViewer(nullptr); }

    // Writes the request into g_calls instead of opening anything: "help.contents" for the
    // contents pane, and for any other pane "help.page " with the page, such as "help.page
    // faq.htm".
    bool show(QObject *, const HelpShow &request) override
    {
        g_calls << (request.pane == HelpShow::Pane::Contents ? QStringLiteral("help.contents")
                                                             : QStringLiteral("help.page ")
                                                                   + request.page);
        return true;
    }
    // Pop-up help leaves no entry in g_calls, so a test that compares the list does not notice it.
    bool popUp(const QString &, const QPoint &) override { return true; }
    bool popUpAt(QObject *, const QString &) override { return true; }
};

// Positions count from 1 and include the separators: position 4 of Toolbar3 is index 3, the
// "popup" button behind two buttons without a key and a separator. A position outside the bar
// gives a null pointer, because QList::value returns a default value there.
QAction *toolbarButton(QToolBar *bar, int position)
{
    return bar->actions().value(position - 1);
}

// Adds one listing whose date is a number in the form yyyymmdd, for instance 20261212. A failing
// QVERIFY returns from this helper only, so the calling test goes on, though it is already counted
// as failed; the macro's bare return is also why the helper has to be void.
void addProgramme(const QSqlDatabase &db, int day)
{
    DbError error;
    QVERIFY(Database::exec(db,
                           "INSERT INTO Programmi (Titolo, Data, Palinsesto, Numerazione) "
                           "VALUES ('Tg', ?, 'Rai 1', 1)",
                           {day}, &error));
}

// Gives -1 when the query fails, which keeps an unreadable table apart from an empty one, whose
// count is 0.
int programmeCount(const QSqlDatabase &db)
{
    QSqlQuery query(db);
    query.exec("SELECT COUNT(*) FROM Programmi");
    return query.next() ? query.value(0).toInt() : -1;
}

/** Four chosen channels of three kinds, and one that is not chosen. */
void writeChannels(const QSqlDatabase &db)
{
    DbError error;
    // Whatever channels the test folder brings are removed first, so that the tree tests can rely
    // on exactly these five rows and their positions.
    QVERIFY(Database::exec(db, "DELETE FROM Televisioni", {}, &error));
    // The ANTENNA values carry the category tests: category 4 has to list Due and category 3
    // Quattro. Cinque has the value 4 as well but is not active, so it shows whether the choice of
    // channels is respected along with the category. No row has 7, which makes that category
    // empty.
    QVERIFY(Database::exec(db,
                           "INSERT INTO Televisioni (IDTV, NomeTV, Attivo, Visualizzare, "
                           "Posizione, ANTENNA) VALUES (1, 'Uno', 1, 1, 1, 2), "
                           "(2, 'Due', 1, 1, 2, 4), (3, 'Tre', 1, 1, 3, 2), "
                           "(4, 'Quattro', 1, 1, 4, 3), (5, 'Cinque', 0, 1, 5, 4)",
                           {}, &error));
}

// Walks the tree from the top, parent before children, so the first text is the root "Palinsesti
// Disponibili" and the channels follow in the order shown.
QStringList treeTexts(QTreeWidget *tree)
{
    QStringList texts;
    for (QTreeWidgetItemIterator it(tree); *it; ++it)
        texts << (*it)->text(0);
    return texts;
}

} // namespace

// Holds the surroundings one window needs and rebuilds them for each test. Qt Test calls init and
// cleanup around each data row too, while a function ending in _data runs once before its rows, so
// it must not use the members that init fills.
class TestFrmMain : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void loadSequence_data();
    void loadSequence();
    void loadWritesOnTheSplash();
    void loadWithoutViews();
    void geometryRoundTrip_data();
    void geometryRoundTrip();
    void geometryIsSaved();
    void failedSaveIsToldAtClose();
    void minimisedCloseStoresMaximised();
    void closeDuringYieldingJobEndsOnce();
    void languageTexts();
    void emptyLanguageTable();
    void dispatch_data();
    void dispatch();
    void calendarClickOnSelectedDate();
    void calendarKeys_data();
    void calendarKeys();
    void dateStepsAndLabels();
    void otherWindowMovesDateWithItsLabels();
    void treeClickShowsDayCard();
    void searchTree();
    void treeFailures();
    void treeKeepsTheChosenChannel_data();
    void treeKeepsTheChosenChannel();
    void settingsWindows();
    void oneTreeLoadPerApply();
    void categoryMenu();
    void cleanUpMenus_data();
    void cleanUpMenus();
    void cleanUpsWaitForThePageCheck();
    void cleanUpOfDamagedListingsIsRefused();
    void startCleanUpLeavesTheWindowFree();
    void panelCloseButtons();
    void statusPanels();
    void timers();
    void noticeBlink_data();
    void noticeBlink();
    void noticeAcknowledgement_data();
    void noticeAcknowledgement();
    void hintsHideEveryFiveSeconds();
    void reminderCheck();
    void reminderCheckHeldUpByItsBoxes();
    void reminderCheckWithoutListings();
    void reminderBoxHoldsNoListings();
    void hoverDelay();
    void pointerStopsHoverDelay();
    void menusAndToolbars();
    void downloadCommands_data();
    void downloadCommands();
    void commandTable_data();
    void commandTable();
    void missingWindows();
    void exitSavesOnce();
    void hoverButtonKeepsItsChoice();
    void raisedIconIsKeptPerIcon();
    void panelMenuToggles();
    void panelMarksAtStart_data();
    void panelMarksAtStart();
    void configureIconPopsUpItsMenu();
    void iconsTriggerTheirActions();

private:
    // Shows the window and forgets the calls made while it loaded.
    FrmMain *startWindow();

    // Everything on disk that a test touches lies in this folder: the databases, the help and the
    // pictures. It is made first and removed last among the members.
    std::unique_ptr<TestProgramFolder> m_folder;
    std::unique_ptr<FakeClock> m_clock;
    // Records the message boxes and answers them from a queue, so no box waits for a user. Tests
    // that need a sink of their own empty this pointer before they create it.
    std::unique_ptr<RecordingMessageSink> m_messages;
    std::unique_ptr<FakeGrid> m_grid;
    std::unique_ptr<FakeCards> m_cards;
    std::unique_ptr<FakeProgrammeCard> m_card;
    std::unique_ptr<FakeDownload> m_download;
    std::unique_ptr<RecordingProgress> m_progress;
    // What the window calls instead of the real searches, tips and saves. The tests change it
    // before they show the window, since the load already uses it.
    FrmMain::Hooks m_hooks;
    // A guarded pointer: it turns null when the window is destroyed, so a test may delete the
    // window itself and cleanup can still delete through it.
    QPointer<FrmMain> m_window;
    // Counts calls of the save hook that init or a test installs; a test that puts back the real
    // save leaves it at 0.
    int m_saves = 0;
    // Counts the ends of the process that ProcessEnd reports to the handler from init, instead of
    // letting the test program end.
    int m_terminations = 0;
};

// Prepares a start on Saturday 12 December 2026 at 10:30. The global state, that is g_calls,
// Global::Config and the start flag, is set again here because it outlives a single test.
void TestFrmMain::init()
{
    m_folder = std::make_unique<TestProgramFolder>();
    QVERIFY(m_folder->isValid());
    // The shipped interface language, as the start sets it.
    InterfaceLanguage::apply(InterfaceLanguage::localeOf(QStringLiteral("Italiano.ini")));
    m_clock = std::make_unique<FakeClock>(QDateTime(QDate(2026, 12, 12), QTime(10, 30)));
    m_messages = std::make_unique<RecordingMessageSink>();
    writeChannels(m_folder->db(DbFile::Palinsesti));
    g_calls.clear();
    m_grid = std::make_unique<FakeGrid>(&g_calls);
    m_cards = std::make_unique<FakeCards>(&g_calls);
    m_card = std::make_unique<FakeProgrammeCard>(&g_calls);
    m_download = std::make_unique<FakeDownload>(&g_calls);
    m_progress = std::make_unique<RecordingProgress>(&g_calls);
    m_saves = 0;
    m_terminations = 0;
    // A fresh record keeps a setting made by one test from reaching the next.
    Global::Config = ConfigRecord();
    // Sizes and positions are in twips, 15 to the pixel: 12000 by 9000 is 800 by 600 pixels,
    // placed 40 pixels from the top and left.
    Global::Config.Width = 12000;
    Global::Config.Heigth = 9000;
    Global::Config.Top = 600;
    Global::Config.Left = 600;
    Global::Config.PopUp = true;
    // Set as at a real start, so that the load tests can see the window clear it at the end of its
    // load.
    Global::AvvioInCorso = true;
    m_hooks = {};
    // False means that the search found no programme, so no notice is due; a test that needs the
    // notice replaces this hook with one that returns true.
    m_hooks.watchListSearch = [] {
        g_calls << "watchList";
        return false;
    };
    m_hooks.showTipAtStartup = [] {
        g_calls << "tip";
    };
    // Counts instead of writing the configuration file. It reports success and leaves the error
    // text alone.
    m_hooks.saveConfiguration = [this](QString *) {
        ++m_saves;
        return true;
    };
    // Without a handler of its own the close of the window would go on to end the process, and the
    // remaining tests with it.
    ProcessEnd::setHandler([this](int) { ++m_terminations; });
}

void TestFrmMain::cleanup()
{
    delete m_window;
    QVERIFY(!Views::help()); // the main window's help goes with it
    m_progress.reset();
    m_download.reset();
    m_card.reset();
    m_cards.reset();
    m_grid.reset();
    // The handler holds a pointer to this test object and must not stay behind to count for a
    // later test.
    ProcessEnd::setHandler({});
    m_messages.reset();
    m_clock.reset();
    m_folder.reset();
    // Objects handed to deleteLater normally wait for an event loop. Sending their events now
    // destroys them before the next test looks for open windows.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// Clears the list after the load, so that a test sees just the calls its own actions cause. The
// tests about the load itself call showMainWindow directly and keep those entries.
FrmMain *TestFrmMain::startWindow()
{
    m_window = FrmMain::showMainWindow(m_hooks);
    g_calls.clear();
    return m_window;
}

// Each of the four settings appears switched on and switched off, though not in all sixteen
// combinations; the hover setting goes along with the clean-up setting in the four rows.
void TestFrmMain::loadSequence_data()
{
    QTest::addColumn<bool>("griglia");
    QTest::addColumn<bool>("pulisci");
    QTest::addColumn<bool>("popUp");
    QTest::addColumn<bool>("found");
    QTest::addColumn<QStringList>("calls");
    // The part of the load that all rows share: two progress steps, the watch list search and then
    // the tip. The clean-up step and the first view come after it.
    const QStringList head
        = {"progress.step Caricamento TV", "progress.step Analisi Monitor", "watchList", "tip"};
    QTest::addRow("grid, clean-up")
        << true << true << true << false
        << head
               + QStringList{"progress.step Clean Obsolete Listings",
                             "progress.step Costruzione Griglia", "grid.show", "grid.front"};
    QTest::addRow("grid") << true << false << false << true
                          << head
                                 + QStringList{"progress.step Costruzione Griglia", "grid.show",
                                               "grid.front"};
    QTest::addRow("day card, clean-up")
        << false << true << true << true
        << head + QStringList{"progress.step Clean Obsolete Listings", "cards.window"};
    QTest::addRow("day card") << false << false << false << false
                              << head + QStringList{"cards.window"};
}

// Compares the whole list of calls made by one load, order included, then the state the window is
// left in, and last the clean-up, which comes later than the load.
void TestFrmMain::loadSequence()
{
    QFETCH(bool, griglia);
    QFETCH(bool, pulisci);
    QFETCH(bool, popUp);
    QFETCH(bool, found);
    QFETCH(QStringList, calls);
    Global::Config.griglia = griglia;
    Global::Config.Pulisci = pulisci;
    Global::Config.PopUp = popUp;
    const QSqlDatabase programmi = m_folder->db(DbFile::Programmi);
    // Today is the 12th, so the clean-up has one day to remove, the 10th; yesterday's and today's
    // listings stay.
    for (int day : {20261210, 20261211, 20261212})
        addProgramme(programmi, day);
    if (found)
        m_hooks.watchListSearch = [] {
            g_calls << "watchList";
            return true;
        };
    // The window is shown without startWindow, which would throw away the calls compared next.
    m_window = FrmMain::showMainWindow(m_hooks);

    QCOMPARE(g_calls, calls);
    // With the grid first the view is 3; with the day card first it is still 0, the state before
    // anything has been chosen.
    QCOMPARE(m_window->activeView(), griglia ? 3 : 0);
    // The grid takes the room of the channel panel, while the navigation bar in Picture2 stays in
    // both cases.
    QCOMPARE(m_window->Picture3->isVisibleTo(m_window), !griglia);
    QVERIFY(m_window->Picture2->isVisibleTo(m_window));
    QVERIFY(!m_window->Picture4->isVisibleTo(m_window));
    QCOMPARE(m_window->hoverButtonDown(), popUp);
    QCOMPARE(m_window->noticeState(), found ? 1 : 0);
    QCOMPARE(m_window->currentDate(), QDate(2026, 12, 12));
    QCOMPARE(m_window->LabDATA[2]->text(), QStringLiteral("Sabato"));
    // Four of the five channels: Cinque is not active.
    QCOMPARE(m_window->TreeView1->topLevelItem(0)->childCount(), 4);
    QVERIFY(!Global::AvvioInCorso);
    // The window implements several view interfaces. The cast turns its address into that of the
    // interface part, which can differ, and gives both sides of the comparison the same type.
    QCOMPARE(Views::date(), static_cast<DateView *>(m_window.data()));
    QCOMPARE(Views::channelPanel(), static_cast<ChannelPanelView *>(m_window.data()));
    QCOMPARE(Views::hoverDelay(), static_cast<HoverDelayView *>(m_window.data()));
    QCOMPARE(Views::notice(), static_cast<NoticeView *>(m_window.data()));
    QCOMPARE(Views::windowArea(), static_cast<WindowAreaView *>(m_window.data()));
    // The help object of the program's help, the one the other windows' help buttons reach.
    QVERIFY(m_window->Aiuto);
    QCOMPARE(m_window->Aiuto->HelpFile, m_folder->filePath("help/OrvanelHelp"));
    QCOMPARE(m_window->Aiuto->hWnd.data(), m_window.data());
    QCOMPARE(Views::help(), static_cast<HelpView *>(m_window->Aiuto.get()));
    QCOMPARE(m_window->StatusBar1->panelText(1), QString()); // no step failed
    QCOMPARE(m_window->StatusBar1->panelText(2), QString());
    QVERIFY(!m_window->StatusBar1->hasPanelPicture());

    // The start's clean-up runs once the page check of the listings has ended, which the program
    // begins when the window is on the screen.
    QCOMPARE(programmeCount(programmi), 3);
    bool checked = false;
    QObject context;
    DatabaseCheck::startQuickCheck(&context, [&checked](const DbError &) { checked = true; });
    QTRY_VERIFY(checked);
    // With the clean-up on, the listing of the 10th has gone and two remain.
    QCOMPARE(programmeCount(programmi), pulisci ? 2 : 3);
}

// Uses the real progress windows in place of the recorder, to see that the load writes its steps
// on the splash window and closes it at the end.
void TestFrmMain::loadWritesOnTheSplash()
{
    // The recorder goes first, so that the real progress windows installed next are the ones that
    // receive the steps.
    m_progress.reset();
    ProgressWindows progress;
    Progress::install(&progress);
    // The splash window has to exist before the load starts, as it does at a real start, since the
    // load writes on it.
    WindowRegistry::get<FrmInizio>();
    QStringList seen;
    m_hooks.watchListSearch = [&seen] {
        // The search hook runs in the middle of the load, which makes it a place to look from: the
        // label then shows the step reported just before the search.
        seen << WindowRegistry::ifLoaded<FrmInizio>()->findChild<QLabel *>("Label1")->text();
        return false;
    };
    Global::Config.griglia = true;
    m_window = FrmMain::showMainWindow(m_hooks);
    QCOMPARE(seen, QStringList{"Analisi Monitor"});
    QCOMPARE(WindowRegistry::ifLoaded<FrmInizio>(), nullptr); // closed at the end of the load
    QVERIFY(!WindowRegistry::ifLoaded<FrmWait>());
}

// A start without grid and cards still comes to its end: the start flag is cleared, the channel
// panel makes room as for the grid, and panel 1 carries "-". The commands use another mark, "*",
// for a window that is not there.
void TestFrmMain::loadWithoutViews()
{
    m_grid.reset();
    m_cards.reset();
    Global::Config.griglia = true;
    startWindow();
    QCOMPARE(m_window->StatusBar1->panelText(1), QStringLiteral("-"));
    QVERIFY(!Global::AvvioInCorso);
    QVERIFY(!m_window->Picture3->isVisibleTo(m_window));
}

// Each row gives the stored geometry and the one expected after opening and closing. The QRect
// only carries four numbers in twips here and is not a rectangle in pixels.
void TestFrmMain::geometryRoundTrip_data()
{
    QTest::addColumn<QRect>("stored"); // left, top, width, height in twips
    QTest::addColumn<QRect>("after");
    // The test screen is 800 pixels (12000 twips) wide: a window that fits keeps its place.
    QTest::addRow("normal") << QRect(600, 450, 11700, 9000) << QRect(600, 450, 11700, 9000);
    // A width of 30000 twips comes back as 11760, which is 784 of the screen's 800 pixels, and the
    // left edge moves to 0. The top and the height fit and stay as stored.
    QTest::addRow("wider than the screen")
        << QRect(600, 450, 30000, 9000) << QRect(0, 450, 11760, 9000);
    // The smallest size is 11355 by 8325 twips, or 757 by 555 pixels. The position is kept
    // although the size is raised.
    QTest::addRow("zero size opens at the minimum")
        << QRect(300, 150, 0, 0) << QRect(300, 150, 11355, 8325);
    // Width and height are limited separately: 6000 becomes 11355 while the height of 9000 stays.
    QTest::addRow("too narrow") << QRect(0, 0, 6000, 9000) << QRect(0, 0, 11355, 9000);
}

// Puts the stored numbers into the configuration, opens the window, closes it, and reads the
// numbers the close wrote back.
void TestFrmMain::geometryRoundTrip()
{
    QFETCH(QRect, stored);
    QFETCH(QRect, after);
    Global::Config.Left = stored.x();
    Global::Config.Top = stored.y();
    Global::Config.Width = stored.width();
    Global::Config.Heigth = stored.height();
    startWindow();
    QVERIFY(QTest::qWaitForWindowExposed(m_window));
    QVERIFY(m_window->width() >= Twips::toPixels(11355));
    // Window heights are whole pixels: 555 pixels give 8325 twips and pass, 554 give 8310 and
    // fail, so the limit of 8320 asks for the full minimum height.
    QVERIFY(m_window->height() * Twips::PerPixel >= 8320);
    m_window->close();
    QCOMPARE(
        QRect(Global::Config.Left, Global::Config.Top, Global::Config.Width, Global::Config.Heigth),
        after);
    QCOMPARE(m_saves, 1);
    QCOMPARE(m_terminations, 1);
}

// A save that fails hands its text back through the pointer; the window has to show that text
// once, must not try the save again, and must still end the process.
void TestFrmMain::failedSaveIsToldAtClose()
{
    m_hooks.saveConfiguration = [this](QString *error) {
        ++m_saves;
        *error = QStringLiteral("Configurazione non salvata");
        return false;
    };
    startWindow();
    m_window->close();
    QCOMPARE(m_saves, 1);
    QCOMPARE(m_messages->texts(), QStringList{"Configurazione non salvata"});
    QCOMPARE(m_terminations, 1); // the close still ends the process
}

void TestFrmMain::geometryIsSaved()
{
    m_hooks.saveConfiguration = nullptr; // the real save
    // The width from init, 12000 twips, is as wide as the whole screen. 11700 is a width that the
    // "normal" row of the geometry test shows to be kept, so the number read back can be compared
    // exactly.
    Global::Config.Width = 11700;
    startWindow();
    m_window->close();
    QCOMPARE(m_terminations, 1);
    // Read into a record of its own, so the numbers come from the file and not from the global
    // configuration that the close has just filled.
    ConfigRecord reread;
    ConfigStore::load(reread);
    QCOMPARE(reread.Width, 11700);
    QCOMPARE(reread.Heigth, 9000);
    QCOMPARE(reread.Left, 600);
    QCOMPARE(reread.Top, 600);
}

// Closes a minimised window and expects the geometry of a maximised one in the configuration, so
// that the next start does not open at the size of an icon.
void TestFrmMain::minimisedCloseStoresMaximised()
{
    startWindow();
    QVERIFY(QTest::qWaitForWindowExposed(m_window));
    m_window->showMinimized();
    QVERIFY(m_window->isMinimized());
    // The room the frame takes around the window's content, which the stored width and height
    // leave out.
    const QSize frame = m_window->frameGeometry().size() - m_window->size();
    m_window->close();
    // The maximised window: its frame fills the screen's free area.
    const QRect screen = m_window->screen()->availableGeometry();
    QCOMPARE(Global::Config.Left, Twips::fromPixels(screen.x()));
    QCOMPARE(Global::Config.Top, Twips::fromPixels(screen.y()));
    // The stored width is the free screen width less the frame, in twips: with 800 free pixels and
    // 4 pixels of frame it would be 796 pixels, or 11940 twips.
    QCOMPARE(Global::Config.Width, Twips::fromPixels(screen.width() - frame.width()));
    QCOMPARE(Global::Config.Heigth, Twips::fromPixels(screen.height() - frame.height()));
    QCOMPARE(m_saves, 1);
}

void TestFrmMain::closeDuringYieldingJobEndsOnce()
{
    startWindow();
    // A long job that yields: the user closes the window twice while it runs.
    int closesSeen = 0;
    m_cards->duringDayCard = [this, &closesSeen] {
        // Zero timers queue the closes, so that they arrive through the event loop during the job,
        // as a user's clicks would, and not as direct calls.
        QTimer::singleShot(0, m_window, [this] { m_window->close(); });
        QTimer::singleShot(0, m_window, [this] { m_window->close(); });
        for (int i = 0; i < 20; ++i) {
            yieldToUi();
            // Copied while the job still runs, so the comparison below shows that the first close
            // took effect during the job and that the second added nothing.
            closesSeen = m_terminations;
        }
    };
    // View 1 sends the dispatch to the day card, and with it into the job prepared above.
    m_window->setActiveView(1);
    m_window->SMISTAMENTO_VISUALIZZAZIONI();
    QCOMPARE(closesSeen, 1);
    QCOMPARE(m_saves, 1);
    QCOMPARE(m_terminations, 1);
    m_window->close(); // after the job: still nothing more
    QCOMPARE(m_saves, 1);
}

// Checks which language entry ends up on which control, and that controls outside the table keep
// the text of their design.
void TestFrmMain::languageTexts()
{
    // Each entry holds its own number, so a text on a control tells directly where it came from:
    // "L20" can only be entry 20.
    for (int i = 0; i < Global::LangEntries; ++i)
        Global::LANG[size_t(i)] = QStringLiteral("L%1").arg(i);
    startWindow();
    // The controls are found by object name. The brackets belong to the name, as in "m_menuv(5)".
    const auto action = [this](const char *name) {
        return m_window->findChild<QAction *>(QString::fromLatin1(name));
    };
    const auto menu = [this](const char *name) {
        return m_window->findChild<QMenu *>(QString::fromLatin1(name));
    };
    const auto label = [this](const char *name) {
        return m_window->findChild<QLabel *>(QString::fromLatin1(name));
    };
    // Listed controls show their entry.
    QCOMPARE(action("m_menuv(0)")->text(), QStringLiteral("L10"));
    // The entry numbers follow no single rule over the menu items: item 0 takes entry 10, while
    // items 4 and 5 take 19 and 20. The heading LabTitoloBar(3) shares entry 10 with item 0, the
    // category chosen at the start.
    QCOMPARE(action("m_menuv(5)")->text(), QStringLiteral("L20"));
    QCOMPARE(label("ImgIcone(1)")->toolTip(), QStringLiteral("L8"));
    QCOMPARE(label("LabIcone(4)")->toolTip(), QStringLiteral("L9"));
    QCOMPARE(label("LabTitoloBar(3)")->text(), QStringLiteral("L10"));
    QCOMPARE(label("LabTitoloBar(1)")->text(), QStringLiteral("L13"));
    QCOMPARE(label("LabTitoloBar(2)")->text(), QStringLiteral("L14"));
    QCOMPARE(toolbarButton(m_window->Toolbar1, 1)->text(), QStringLiteral("L11"));
    QCOMPARE(toolbarButton(m_window->Toolbar2, 1)->text(), QStringLiteral("L69"));
    // Text and tooltip of one button are separate entries, here 69 and 188.
    QCOMPARE(toolbarButton(m_window->Toolbar2, 1)->toolTip(), QStringLiteral("L188"));
    QCOMPARE(toolbarButton(m_window->Toolbar2, 3)->text(), QStringLiteral("L23"));
    QCOMPARE(toolbarButton(m_window->Toolbar2, 11)->text(), QStringLiteral("L27"));
    QCOMPARE(toolbarButton(m_window->Toolbar2, 7)->toolTip(), QStringLiteral("L35"));
    QCOMPARE(toolbarButton(m_window->Toolbar3, 4)->text(), QStringLiteral("L28"));
    QCOMPARE(toolbarButton(m_window->Toolbar3, 9)->toolTip(), QStringLiteral("L40"));
    QCOMPARE(menu("m_File")->title(), QStringLiteral("L41"));
    QCOMPARE(menu("m_help")->title(), QStringLiteral("L45"));
    QCOMPARE(action("m_exit")->text(), QStringLiteral("L49"));
    QCOMPARE(action("m_menu_visu(0)")->text(), QStringLiteral("L12"));
    QCOMPARE(action("m_menu_visu(1)")->text(), QStringLiteral("L14"));
    QCOMPARE(action("m_config2(2)")->text(), QStringLiteral("L70"));
    QCOMPARE(menu("m_help1(7)")->title(), QStringLiteral("L61"));
    QCOMPARE(action("m_help1(13)")->text(), QStringLiteral("L63"));
    QCOMPARE(action("m_contact(3)")->text(), QStringLiteral("L68"));
    // Unlisted controls keep their design texts.
    QCOMPARE(toolbarButton(m_window->Toolbar2, 9)->text(), QStringLiteral("My TV    "));
    QCOMPARE(toolbarButton(m_window->Toolbar2, 13)->text(), QStringLiteral("Exit        "));
    QCOMPARE(toolbarButton(m_window->Toolbar3, 11)->text(), QStringLiteral("Tray TV"));
    QCOMPARE(toolbarButton(m_window->Toolbar3, 11)->toolTip(),
             QStringLiteral("Carica il Monitor Residente in Memoria"));
    QCOMPARE(action("m_help1(0)")->text(), QStringLiteral("Help"));
    QCOMPARE(action("m_mytv")->text(), QStringLiteral("Scheda MyTV"));
    QCOMPARE(menu("m_Windows")->title(), QStringLiteral("&Windows"));
    QCOMPARE(label("LabIcone(0)")->text(), QStringLiteral("Per Canale"));
    QCOMPARE(label("ImgIcone(5)")->toolTip(), QStringLiteral("Visulizza le schede Programmi"));
    QCOMPARE(label("LabTitoloBar(0)")->text(), QStringLiteral("Calendario"));
    // Every row found its control.
    QCOMPARE(m_window->StatusBar1->panelText(1), QString());
}

// A control listed in the language table is written even when its entry is empty, so it loses its
// design text; "My TV" is not listed and keeps it. The test fills no entry, so it relies on the
// table being empty when it starts.
void TestFrmMain::emptyLanguageTable()
{
    startWindow();
    QCOMPARE(toolbarButton(m_window->Toolbar2, 3)->text(), QString());
    QCOMPARE(m_window->findChild<QMenu *>("m_File")->title(), QString());
    QCOMPARE(toolbarButton(m_window->Toolbar2, 9)->text(), QStringLiteral("My TV    "));
}

// The view mode decides who gets a chosen date: 2 goes to the report and 3 to the grid, while 0,
// 1, 4 and the unknown 7 end at the day card. The date in a call is written as yyyymmdd.
void TestFrmMain::dispatch_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<QString>("call");
    QTest::addRow("0: nothing chosen yet") << 0 << "cards.day Uno 20261213";
    QTest::addRow("1: day card") << 1 << "cards.day Uno 20261213";
    QTest::addRow("2: report") << 2 << "cards.report";
    QTest::addRow("3: closed grid comes back") << 3 << "grid.reload (was closed)";
    QTest::addRow("4: MyTV") << 4 << "cards.day Uno 20261213";
    QTest::addRow("7: unknown") << 7 << "cards.day Uno 20261213";
}

void TestFrmMain::dispatch()
{
    QFETCH(int, mode);
    QFETCH(QString, call);
    startWindow();
    // Chooses a channel without a click, which calls no view, so the card's call can be checked
    // for the name.
    m_window->SEARCH_TV_TREE("Uno");
    m_window->setActiveView(mode);
    // Setting the date and reporting the click are separate steps of the calendar widget. The
    // single call expected below also shows that the change of selection by itself does not draw
    // the view a second time.
    m_window->MonthView1->setSelectedDate(QDate(2026, 12, 13)); // what a click does first
    emit m_window->MonthView1->clicked(QDate(2026, 12, 13));
    QCOMPARE(g_calls, QStringList{call});
    QCOMPARE(m_window->activeView(), mode); // the dispatch does not change the view mode
}

// A click on the day that is already selected changes no date, and still has to write the labels
// again and redraw the view.
void TestFrmMain::calendarClickOnSelectedDate()
{
    startWindow();
    QVERIFY(QTest::qWaitForWindowExposed(m_window));
    // The label already says "Sabato". Another text put there first makes it visible that the
    // click writes it again.
    m_window->LabDATA[2]->setText("x");
    // The calendar widget shows its days in a table view inside it. A real click has to go to that
    // table's viewport, at the cell of the selected day.
    auto *view = m_window->MonthView1->findChild<QTableView *>();
    QVERIFY(view);
    const QModelIndex selected = view->currentIndex();
    QVERIFY(selected.isValid());
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(selected).center());
    QCOMPARE(m_window->currentDate(), QDate(2026, 12, 12));
    // The two spaces are the empty channel name between its separators.
    QCOMPARE(g_calls, QStringList{"cards.day  20261212"}); // no channel chosen yet
    QCOMPARE(m_window->LabDATA[2]->text(), QStringLiteral("Sabato"));
}

// The arrow keys move by one day or, downwards, by seven, from the 12th to the 19th. Return on the
// date shown counts as choosing it again and redraws, whereas Shift chooses nothing and must cause
// no call.
void TestFrmMain::calendarKeys_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<QDate>("date");
    QTest::addColumn<QStringList>("calls");
    QTest::addRow("right") << int(Qt::Key_Right) << QDate(2026, 12, 13)
                           << QStringList{"cards.day  20261213"};
    QTest::addRow("left") << int(Qt::Key_Left) << QDate(2026, 12, 11)
                          << QStringList{"cards.day  20261211"};
    QTest::addRow("down a week") << int(Qt::Key_Down) << QDate(2026, 12, 19)
                                 << QStringList{"cards.day  20261219"};
    QTest::addRow("Enter on the date shown")
        << int(Qt::Key_Return) << QDate(2026, 12, 12) << QStringList{"cards.day  20261212"};
    QTest::addRow("a key that moves nothing")
        << int(Qt::Key_Shift) << QDate(2026, 12, 12) << QStringList();
}

void TestFrmMain::calendarKeys()
{
    // A date chosen with the keys takes the road of a click: labels, then the view.
    QFETCH(int, key);
    QFETCH(QDate, date);
    QFETCH(QStringList, calls);
    startWindow();
    QVERIFY(QTest::qWaitForWindowExposed(m_window));
    auto *days = m_window->MonthView1->findChild<QTableView *>();
    QVERIFY(days);
    // The keys belong to the table of days inside the calendar, not to the calendar widget around
    // it.
    days->setFocus();
    QTest::keyClick(days, Qt::Key(key));
    QCOMPARE(m_window->currentDate(), date);
    QCOMPARE(g_calls, calls);
    QCOMPARE(m_window->LabDATA[0]->text(), QLocale().toString(date, QLocale::ShortFormat));
}

// Steps through the dates with different buttons of both groups, whose members work alike: 12 to
// 13, three on to 16, two back to 14. These are Sunday, Wednesday and Monday in the labels.
void TestFrmMain::dateStepsAndLabels()
{
    startWindow();
    // Started by hand so that the label change has a running hover delay to stop.
    m_window->Timer_POP2->start();
    m_window->CmdGiornoDx[2]->click(); // Sunday
    QCOMPARE(m_window->currentDate(), QDate(2026, 12, 13));
    QCOMPARE(m_window->LabDATA[2]->text(), QStringLiteral("Domenica"));
    QCOMPARE(m_window->LabDATA[0]->text(), m_window->LabDATA[1]->text());
    QVERIFY(!m_window->LabDATA[0]->text().isEmpty());
    QVERIFY(!m_window->Timer_POP2->isActive()); // a date label change stops the hover delay
    for (int i = 0; i < 3; ++i)
        m_window->CmdGiornoDx[1]->click();
    QCOMPARE(m_window->LabDATA[2]->text(), QStringLiteral("Mercoledì"));
    m_window->CmdGiornoSx[0]->click();
    m_window->CmdGiornoSx[3]->click();
    QCOMPARE(m_window->currentDate(), QDate(2026, 12, 14));
    QCOMPARE(m_window->LabDATA[2]->text(), QStringLiteral("Lunedì"));
    // One redraw for each click: one, then three forward, then two back.
    QCOMPARE(g_calls.size(), 6);
    QCOMPARE(g_calls.last(), QStringLiteral("cards.day  20261214"));
}

void TestFrmMain::otherWindowMovesDateWithItsLabels()
{
    // Another window moving the calendar (the grid's logo, the card's locate) moves the labels
    // with it, and leaves the redraw to that window.
    startWindow();
    // Runs beforehand, so that stopping it can be seen even though no control of this window was
    // used.
    m_window->Timer_POP2->start();
    m_window->setCurrentDate(QDate(2026, 12, 20));
    QCOMPARE(m_window->currentDate(), QDate(2026, 12, 20));
    QCOMPARE(m_window->LabDATA[0]->text(),
             QLocale().toString(QDate(2026, 12, 20), QLocale::ShortFormat));
    QCOMPARE(m_window->LabDATA[1]->text(), m_window->LabDATA[0]->text());
    QCOMPARE(m_window->LabDATA[2]->text(), QStringLiteral("Domenica"));
    QVERIFY(!m_window->Timer_POP2->isActive());
    QVERIFY(g_calls.isEmpty());
}

void TestFrmMain::treeClickShowsDayCard()
{
    Global::Config.griglia = false;
    startWindow();
    QVERIFY(QTest::qWaitForWindowExposed(m_window));
    // Starts from the grid's mode, so that the change to mode 1 can only come from the click on
    // the channel.
    m_window->setActiveView(3);
    // The children stand in the order of their positions, which makes index 2 the third channel.
    QTreeWidgetItem *channel = m_window->TreeView1->topLevelItem(0)->child(2);
    QCOMPARE(channel->text(0), QStringLiteral("Tre"));
    // The rectangle of an item is in the coordinates of the tree's viewport, where the click is
    // sent. It needs a laid-out window, hence the wait above.
    QTest::mouseClick(m_window->TreeView1->viewport(), Qt::LeftButton, {},
                      m_window->TreeView1->visualItemRect(channel).center());
    QCOMPARE(m_window->activeView(), 1);
    QCOMPARE(g_calls, QStringList{"cards.day Tre 20261212"});
    QCOMPARE(m_window->selectedChannel(), QStringLiteral("Tre"));

    // The root: a card of no channel, which the day-card window shows as its start page.
    QTreeWidgetItem *root = m_window->TreeView1->topLevelItem(0);
    QTest::mouseClick(m_window->TreeView1->viewport(), Qt::LeftButton, {},
                      m_window->TreeView1->visualItemRect(root).center());
    QCOMPARE(g_calls, (QStringList{"cards.day Tre 20261212", "cards.day  20261212"}));
}

// Searches by exact text and selects what it finds. A name that is not there leaves the selection
// as it was: nothing at first, the root at the end.
void TestFrmMain::searchTree()
{
    startWindow();
    QTreeWidget *tree = m_window->TreeView1;
    m_window->SEARCH_TV_TREE("due"); // letter case counts
    QCOMPARE(tree->currentItem(), nullptr);
    m_window->SEARCH_TV_TREE("Due");
    QCOMPARE(m_window->selectedChannel(), QStringLiteral("Due"));
    m_window->SEARCH_TV_TREE("Palinsesti Disponibili");
    QCOMPARE(tree->currentItem(), tree->topLevelItem(0));
    QCOMPARE(m_window->selectedChannel(), QString()); // the root names no channel
    m_window->SEARCH_TV_TREE("Nessuno");
    QCOMPARE(tree->currentItem(), tree->topLevelItem(0)); // unchanged
    QVERIFY(g_calls.isEmpty());                           // selecting is not clicking
}

void TestFrmMain::treeFailures()
{
    startWindow();
    // A channel whose name is the root's key ends the build after the channels before it.
    DbError error;
    // Tre stands third, so Uno and Due are in the tree when its row stops the build. Quattro,
    // which comes after it, is missing too, and panel 3 gets the mark.
    QVERIFY(Database::exec(m_folder->db(DbFile::Palinsesti),
                           "UPDATE Televisioni SET NomeTV = 'R' WHERE NomeTV = 'Tre'", {},
                           &error));
    m_window->LOAD_TV();
    QCOMPARE(treeTexts(m_window->TreeView1),
             (QStringList{"Palinsesti Disponibili", "Uno", "Due"}));
    QCOMPARE(m_window->StatusBar1->panelText(3), QStringLiteral("*"));

    // A missing channel file leaves the root alone.
    m_window->StatusBar1->setPanelText(3, {});
    // The connections have to go before the file does: an open one can keep the file from being
    // removed, or go on reading it after its removal.
    Database::closeAll();
    QVERIFY(QFile::remove(m_folder->filePath("database/Palinsesti.cfg")));
    m_window->LOAD_TV();
    QCOMPARE(treeTexts(m_window->TreeView1), QStringList{"Palinsesti Disponibili"});
    QCOMPARE(m_window->StatusBar1->panelText(3), QStringLiteral("*"));
}

// Due is the channel chosen beforehand. It belongs to category 4 and to category 0, which lists
// all active channels, but not to category 3, where Quattro stands alone.
void TestFrmMain::treeKeepsTheChosenChannel_data()
{
    QTest::addColumn<int>("category");   // the category chosen; -1: a choice of channels applied
    QTest::addColumn<QString>("change"); // of the channel table, first
    QTest::addColumn<QString>("kept");
    // The same empty text serves twice: as "no change to the table" in the second column and as
    // "no channel is kept" in the third.
    const QString none;
    QTest::addRow("the same category again") << 0 << none << QStringLiteral("Due");
    QTest::addRow("a category that lists it") << 4 << none << QStringLiteral("Due");
    QTest::addRow("a category without it") << 3 << none << none;
    QTest::addRow("a choice that keeps it")
        << -1 << QStringLiteral("UPDATE Televisioni SET Attivo = 0 WHERE NomeTV = 'Uno'")
        << QStringLiteral("Due");
    QTest::addRow("a choice without it")
        << -1 << QStringLiteral("UPDATE Televisioni SET Attivo = 0 WHERE NomeTV = 'Due'") << none;
}

void TestFrmMain::treeKeepsTheChosenChannel()
{
    // A rebuilt tree keeps the chosen channel while it lists it, and chooses none otherwise: the
    // next date writes the card of that channel, or of none.
    QFETCH(int, category);
    QFETCH(QString, change);
    QFETCH(QString, kept);
    startWindow();
    m_window->SEARCH_TV_TREE("Due");
    DbError error;
    if (!change.isEmpty())
        QVERIFY(Database::exec(m_folder->db(DbFile::Palinsesti), change, {}, &error));
    // Two roads lead to a rebuilt tree: a category from the menu, and the announcement that other
    // windows send when the choice of channels changes.
    if (category >= 0)
        m_window->m_menuv_Click(category);
    else
        ListingsChanges::announceChannelsChanged();
    QCOMPARE(m_window->selectedChannel(), kept);
    m_window->MonthView1_DateClick();
    // The list holds this one call, so rebuilding the tree has drawn nothing by itself. With Due
    // kept it reads "cards.day Due 20261212", without a channel it has two spaces before the date.
    QCOMPARE(g_calls, QStringList{QStringLiteral("cards.day %1 20261212").arg(kept)});
}

// Opens the two settings windows from the menus and the toolbar, then applies a changed choice of
// channels and looks for it in the main window's tree.
void TestFrmMain::settingsWindows()
{
    startWindow();
    m_window->findChild<QAction *>("m_config2(1)")->trigger();
    QVERIFY(WindowRegistry::ifLoaded<FrmPreferenze>());
    m_window->findChild<QAction *>("manager")->trigger();
    FrmConfig *channels = WindowRegistry::ifLoaded<FrmConfig>();
    QVERIFY(channels);
    QVERIFY(channels->isVisible());
    WindowRegistry::unload<FrmConfig>();
    // The unloaded window is destroyed by a waiting event. Letting it through now ensures that the
    // next command is seen to open a window of its own.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

    // Applying a new choice shows in the tree at once.
    m_window->findChild<QAction *>("m_config2(0)")->trigger();
    channels = WindowRegistry::ifLoaded<FrmConfig>();
    QVERIFY(channels);
    channels->TreeView1->topLevelItem(1)->setCheckState(0, Qt::Unchecked); // Due
    channels->TreeView1->topLevelItem(4)->setCheckState(0, Qt::Checked);   // Cinque
    channels->TreeView1->setCurrentItem(channels->TreeView1->topLevelItem(4));
    // Command7 moves the current row up by one: Cinque goes from the fifth place to the fourth,
    // before Quattro. Command3 then applies the order and the ticks, and Due drops out of the
    // tree.
    channels->Command7_Click();
    channels->Command3_Click();
    QCOMPARE(treeTexts(m_window->TreeView1),
             (QStringList{"Palinsesti Disponibili", "Uno", "Tre", "Cinque", "Quattro"}));
    QVERIFY(m_messages->texts().isEmpty());
    WindowRegistry::unload<FrmConfig>();
    WindowRegistry::unload<FrmPreferenze>();
}

void TestFrmMain::oneTreeLoadPerApply()
{
    // The channel selection's apply announces the change; the tree loads once for it, and
    // closing the selection loads it no more.
    startWindow();
    // The loads are counted by the resets of the tree's model, since the texts alone would look
    // the same after one load or two.
    QSignalSpy loads(m_window->TreeView1->model(), &QAbstractItemModel::modelReset);
    m_window->findChild<QAction *>("m_config2(0)")->trigger();
    // A guarded pointer, which tells later whether closing has really destroyed the window.
    QPointer<FrmConfig> choice = WindowRegistry::ifLoaded<FrmConfig>();
    QVERIFY(choice);
    choice->TreeView1->topLevelItem(0)->setCheckState(0, Qt::Unchecked); // "Uno"
    choice->Command3->click();
    QCOMPARE(loads.count(), 1);
    QCOMPARE(treeTexts(m_window->TreeView1),
             (QStringList{"Palinsesti Disponibili", "Due", "Tre", "Quattro"}));

    // A change applied by the close question: one more load.
    choice->Command5->click(); // select all: the close asks
    // Queued before the close, because the close asks its question at once and takes the waiting
    // answer.
    m_messages->queueAnswer(int(MsgAnswer::Ok));
    choice->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(!choice);
    QCOMPARE(loads.count(), 2);
    // Selecting all brings in Cinque as well, which was not active at the start.
    QCOMPARE(treeTexts(m_window->TreeView1),
             (QStringList{"Palinsesti Disponibili", "Uno", "Due", "Tre", "Quattro", "Cinque"}));

    // Opened and closed without a change: the tree stays as it is, its selection too.
    m_window->TreeView1->setCurrentItem(m_window->TreeView1->topLevelItem(0)->child(1));
    m_window->findChild<QAction *>("m_config2(0)")->trigger();
    choice = WindowRegistry::ifLoaded<FrmConfig>();
    QVERIFY(choice);
    choice->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCOMPARE(loads.count(), 2);
    QCOMPARE(m_window->selectedChannel(), QStringLiteral("Due"));
    QCOMPARE(m_messages->requests().size(), 1); // only the close question with the change
}

void TestFrmMain::categoryMenu()
{
    // Entry 10 names category 0 and entry 19 names category 4; the heading above the tree must
    // take the name of the category chosen.
    Global::LANG[10] = "Tutte";
    Global::LANG[19] = "Solo sport";
    startWindow();
    // Shown by hand, so that the menu choice has a box to hide.
    m_window->HighLabel1->show();
    m_window->findChild<QAction *>("m_menuv(4)")->trigger();
    QCOMPARE(m_window->channelCategory(), 4);
    QCOMPARE(m_window->LabTitoloBar[3]->text(), QStringLiteral("Solo sport"));
    QVERIFY(!m_window->HighLabel1->isVisibleTo(m_window));
    // Cinque is of the same kind as Due and stays out, because it is not active.
    QCOMPARE(treeTexts(m_window->TreeView1), (QStringList{"Palinsesti Disponibili", "Due"}));
    m_window->findChild<QAction *>("m_menuv(3)")->trigger(); // cinema
    QCOMPARE(treeTexts(m_window->TreeView1), (QStringList{"Palinsesti Disponibili", "Quattro"}));
    m_window->findChild<QAction *>("m_menuv(7)")->trigger(); // radio: none
    QCOMPARE(treeTexts(m_window->TreeView1), QStringList{"Palinsesti Disponibili"});
    m_window->findChild<QAction *>("m_menuv(0)")->trigger();
    QCOMPARE(m_window->LabTitoloBar[3]->text(), QStringLiteral("Tutte"));
    QCOMPARE(treeTexts(m_window->TreeView1),
             (QStringList{"Palinsesti Disponibili", "Uno", "Due", "Tre", "Quattro"}));
    // A new category rebuilds the tree but redraws no view.
    QVERIFY(g_calls.isEmpty());
}

// The answer 1 stands for OK and 2 for Cancel. A value of -1 for the listings left means that
// there is no file to count in.
void TestFrmMain::cleanUpMenus_data()
{
    QTest::addColumn<QString>("item");
    QTest::addColumn<int>("answer");
    QTest::addColumn<bool>("fileMissing");
    QTest::addColumn<int>("left");
    QTest::addColumn<QStringList>("boxes");
    QTest::addColumn<QString>("marker");
    const QString q = "Domanda";
    const QString done = "Pulizia Database Completata";
    QTest::addRow("old, cancel") << "m_vecchi" << 2 << false << 4 << QStringList{q} << "";
    // Of the days 9, 11, 12 and 13, the command for old listings removes the 9th, which lies
    // before yesterday, and three remain. The command for all listings leaves none.
    QTest::addRow("old, OK") << "m_vecchi" << 1 << false << 3 << QStringList{q, done} << "";
    QTest::addRow("all, cancel") << "m_puliscidb" << 2 << false << 4 << QStringList{q} << "";
    QTest::addRow("all, OK") << "m_puliscidb" << 1 << false << 0 << QStringList{q, done} << "";
    // A file gone since the start is named before any question, as the start names it.
    const QString named = "named";
    // "named" is not the text of the box. It stands for a message that contains the path of the
    // test folder, which is not known until the test runs.
    QTest::addRow("old, file missing") << "m_vecchi" << 1 << true << -1 << QStringList{named} << "";
    QTest::addRow("all, file missing")
        << "m_puliscidb" << 1 << true << -1 << QStringList{named} << "";
}

// Triggers a clean-up from the menu with its answer already queued, and compares the boxes in
// order, the mark in panel 1 and the listings left.
void TestFrmMain::cleanUpMenus()
{
    QFETCH(QString, item);
    QFETCH(int, answer);
    QFETCH(bool, fileMissing);
    QFETCH(int, left);
    QFETCH(QStringList, boxes);
    QFETCH(QString, marker);
    Global::LANG[177] = "Domanda";
    Global::LANG[178] = "Titolo";
    startWindow();
    const QSqlDatabase db = m_folder->db(DbFile::Programmi);
    for (int day : {20261209, 20261211, 20261212, 20261213})
        addProgramme(db, day);
    if (fileMissing) {
        // Closed before it is removed, so that no open connection keeps the listings reachable.
        Database::closeAll();
        QVERIFY(QFile::remove(m_folder->filePath("database/Orvanel.cfg")));
    }
    m_messages->queueAnswer(answer);
    m_window->findChild<QAction *>(item)->trigger();
    const QString path = m_folder->filePath("database/Orvanel.cfg");
    if (boxes == QStringList{"named"}) {
        // The refusal must be on record with the cause Missing; the expected message is then built
        // from the path and that refusal.
        const auto refusal = DatabaseRefusals::refusal(path);
        QVERIFY(refusal);
        QCOMPARE(int(refusal->cause), int(DbError::Cause::Missing));
        boxes = QStringList{DatabaseCheck::message({{path, *refusal}})};
    } else {
        QCOMPARE(m_messages->requests().first().title, QStringLiteral("Titolo"));
        QCOMPARE(m_messages->requests().first().buttons, MsgButtons::OkCancel);
    }
    QCOMPARE(m_messages->texts(), boxes);
    QCOMPARE(m_window->StatusBar1->panelText(1), marker);
    // Left out for the missing file, where the connection was closed together with its database.
    if (left >= 0)
        QCOMPARE(programmeCount(db), left);
}

void TestFrmMain::cleanUpsWaitForThePageCheck()
{
    // The page check of the listings runs on its thread (held here): the start's own clean-up
    // waits for it, a clean-up asked for meanwhile is refused at once with a message.
    HeldPageCheck check;
    Global::Config.Pulisci = true;
    const QSqlDatabase db = m_folder->db(DbFile::Programmi);
    for (int day : {20261209, 20261211, 20261212, 20261213})
        addProgramme(db, day);
    startWindow();
    bool ended = false;
    DatabaseCheck::startQuickCheck(m_window, [&ended](const DbError &) { ended = true; });
    QVERIFY(check.waitUntilHeld());
    // Gives a clean-up that does not wait the chance to run and to be noticed by the count below.
    QCoreApplication::processEvents();
    QCOMPARE(programmeCount(db), 4);

    m_window->findChild<QAction *>("m_puliscidb")->trigger();
    QCOMPARE(m_messages->texts(), QStringList{DatabaseCheck::checkRunningMessage(
                                      m_folder->filePath("database/Orvanel.cfg"))});
    QCOMPARE(programmeCount(db), 4);

    check.release();
    QTRY_VERIFY(ended);
    // The clean-up follows the check in its own time, so the count is polled. The 9th goes and
    // three days stay.
    QTRY_COMPARE(programmeCount(db), 3); // the days before yesterday
    QCOMPARE(m_window->StatusBar1->panelText(1), QString());
}

void TestFrmMain::cleanUpOfDamagedListingsIsRefused()
{
    // The page check found the listings damaged: each clean-up from the menu says so, naming the
    // file as the start does, before any question, and deletes nothing.
    Global::LANG[177] = "Domanda";
    const QSqlDatabase db = m_folder->db(DbFile::Programmi);
    for (int day : {20261209, 20261211, 20261212, 20261213})
        addProgramme(db, day);
    const QString path = m_folder->filePath("database/Orvanel.cfg");
    // The code and text with which SQLite reports a corrupt file, given to the check as its
    // result.
    const DbError damaged{11, QStringLiteral("database disk image is malformed"),
                          DbError::Cause::Damaged};
    startWindow();
    {
        HeldPageCheck check(damaged);
        bool ended = false;
        DatabaseCheck::startQuickCheck(m_window, [&ended](const DbError &) { ended = true; });
        QVERIFY(check.waitUntilHeld());
        check.release();
        QTRY_VERIFY(ended);
    }
    QVERIFY(DatabaseRefusals::refusal(path));
    // Drops what the check itself may have reported, so that the boxes below come from the two
    // commands.
    m_messages->clear();

    // With OK waiting in the queue, a command that did ask would go on to delete, and the count of
    // four at the end would show it.
    m_messages->queueAnswer(1);
    m_window->findChild<QAction *>("m_vecchi")->trigger();
    m_messages->queueAnswer(1);
    m_window->findChild<QAction *>("m_puliscidb")->trigger();
    const QString named = DatabaseCheck::message({{path, damaged}});
    QCOMPARE(m_messages->texts(), (QStringList{named, named}));
    QVERIFY(named.contains(path));
    QCOMPARE(m_window->StatusBar1->panelText(1), QString());
    QCOMPARE(programmeCount(db), 4);
}

void TestFrmMain::startCleanUpLeavesTheWindowFree()
{
    // The start's clean-up, held on its way: the window takes keys and timers meanwhile, a
    // change from the window is refused with a message, a download's writer waits for it; once
    // it ends, the days before yesterday are gone and the open views hear of it.
    struct Hold
    {
        // Starts without a permit, so the clean-up blocks on it until the test releases one.
        QSemaphore go;
        // Both flags are written by the thread of the clean-up and read by the test's thread,
        // hence atomic.
        std::atomic<bool> started = false;
        std::atomic<bool> onWindowThread = false;
    };
    // Shared between the test and the hook, so the semaphore still exists for a worker that
    // outlasts the test function after a failed check.
    auto hold = std::make_shared<Hold>();
    m_hooks.deleteOldListings = [hold](const QDate &today, DbError *error) {
        hold->onWindowThread = QThread::currentThread() == QCoreApplication::instance()->thread();
        hold->started = true;
        // Waiting on the window's own thread would block the very code that has to release the
        // semaphore. In that case the hook goes straight through, and the check of the flag fails
        // instead of the test hanging.
        if (!hold->onWindowThread)
            hold->go.acquire();
        return ListingsCleanup::deleteOld(today, error);
    };
    Global::Config.Pulisci = true;
    Global::LANG[177] = "Domanda";
    const QSqlDatabase db = m_folder->db(DbFile::Programmi);
    for (int day : {20261209, 20261210, 20261211, 20261212, 20261213})
        addProgramme(db, day);
    startWindow();
    ChangeRecorder changes;
    DatabaseCheck::startQuickCheck(m_window);
    QTRY_VERIFY(hold->started);
    QVERIFY(!hold->onWindowThread);

    // A zero timer fires only if the event loop turns, which it cannot do while a clean-up blocks
    // the window's thread.
    bool ticked = false;
    QTimer::singleShot(0, m_window, [&ticked] { ticked = true; });
    QTRY_VERIFY(ticked);
    QVERIFY(QTest::qWaitForWindowExposed(m_window));
    auto *days = m_window->MonthView1->findChild<QTableView *>();
    QVERIFY(days);
    days->setFocus();
    QTest::keyClick(days, Qt::Key_Right);
    QCOMPARE(m_window->currentDate(), QDate(2026, 12, 13));
    m_window->findChild<QAction *>("m_puliscidb")->trigger();
    const QString path = m_folder->filePath("database/Orvanel.cfg");
    QCOMPARE(m_messages->texts(), QStringList{DatabaseCheck::cleanUpRunningMessage(path)});
    // All five listings are still there and no change has been announced, as the held clean-up has
    // not deleted anything yet.
    QCOMPARE(programmeCount(db), 5);
    QVERIFY(changes.changes.isEmpty());

    // A download's writer comes after the clean-up.
    int seenByWriter = -1;
    // Plays the part of a download: it waits for the listings to be free and then counts them. It
    // opens a connection of its own because Qt ties a database connection to the thread that
    // created it.
    std::thread writer([&seenByWriter] {
        DatabaseCheck::awaitListingsCheck();
        DbError error;
        if (const auto own = Database::open(DbFile::Programmi, &error))
            seenByWriter = programmeCount(*own);
        Database::closeAll();
    });
    hold->go.release();
    // The join blocks the window's thread, so the clean-up must be able to finish without the
    // event loop. It also makes the plain integer written by the thread ready to read.
    writer.join();
    QCOMPARE(seenByWriter, 3);
    // The announcement reaches the window's thread through the event loop, so it is waited for; it
    // must come exactly once.
    QTRY_COMPARE(changes.changes, QStringList{"listings"});
    QSqlQuery query(db);
    QVERIFY(query.exec("SELECT Data FROM Programmi ORDER BY Data"));
    QList<int> kept;
    while (query.next())
        kept << query.value(0).toInt();
    QCOMPARE(kept, (QList<int>{20261211, 20261212, 20261213}));
    QCOMPARE(m_window->StatusBar1->panelText(1), QString());
}

// The two close buttons differ: number 0 hides the channel panel and leaves the setting NavBar
// alone, number 2 hides the navigation bar and switches the setting off.
void TestFrmMain::panelCloseButtons()
{
    Global::Config.griglia = false;
    Global::Config.NavBar = true;
    startWindow();
    QVERIFY(m_window->CmdClose[0]->isVisibleTo(m_window));
    QVERIFY(!m_window->CmdClose[2]->isVisibleTo(m_window));
    m_window->CmdClose[0]->click();
    QVERIFY(!m_window->Picture3->isVisibleTo(m_window));
    QVERIFY(m_window->Picture2->isVisibleTo(m_window));
    QVERIFY(Global::Config.NavBar);
    // This button is not visible, but click works on a hidden button as long as it is enabled.
    m_window->CmdClose[2]->click();
    QVERIFY(!m_window->Picture2->isVisibleTo(m_window));
    QVERIFY(!Global::Config.NavBar);
    QVERIFY(g_calls.isEmpty()); // the view in front is left alone
}

// Separates what a panel is told from what it shows. Panels 3 and 4 keep showing date and time,
// while the marks written to them are stored and can be read with panelText.
void TestFrmMain::statusPanels()
{
    startWindow();
    MainStatusBar *bar = m_window->StatusBar1;
    QCOMPARE(bar->displayedText(3), QLocale().toString(QDate(2026, 12, 12), QLocale::ShortFormat));
    QCOMPARE(bar->displayedText(4), QStringLiteral("10:30"));
    Status::error(3, "*");
    Status::error(4, "13 Tipo non corrispondente");
    Status::error(1, "N");
    QCOMPARE(bar->panelText(3), QStringLiteral("*"));
    QCOMPARE(bar->panelText(4), QStringLiteral("13 Tipo non corrispondente"));
    QCOMPARE(bar->displayedText(3), QLocale().toString(QDate(2026, 12, 12), QLocale::ShortFormat));
    QCOMPARE(bar->displayedText(4), QStringLiteral("10:30"));
    QCOMPARE(bar->displayedText(1), QStringLiteral("N"));
    // The clock is moved by 60 seconds and the bar refreshed by hand, from 10:30 to 10:31, so the
    // test does not wait for real time.
    m_clock->advance(60);
    bar->refreshClock();
    QCOMPARE(bar->displayedText(4), QStringLiteral("10:31"));
    QCOMPARE(m_window->findChildren<QFrame *>(QRegularExpression("^Panel\\d$")).size(), 4);

    // Work under way shows beside the marker of panel 1, never in its place.
    auto *note = bar->findChild<QLabel *>(QStringLiteral("Attivita"));
    QVERIFY(note && !note->isVisibleTo(bar));
    Status::setActivity(QStringLiteral("Download dei palinsesti in corso..."));
    QVERIFY(note->isVisibleTo(bar));
    QCOMPARE(note->text(), QStringLiteral("Download dei palinsesti in corso..."));
    Status::error(1, "*");
    QCOMPARE(bar->displayedText(1), QStringLiteral("*"));
    QCOMPARE(Status::activity(), QStringLiteral("Download dei palinsesti in corso..."));
    Status::setActivity(QString());
    QVERIFY(!note->isVisibleTo(bar));
}

void TestFrmMain::timers()
{
    // Half a second past 10:30:20 makes the first wait exact: up to 10:31:01 it is 40.5 seconds,
    // the 40500 milliseconds expected below.
    m_clock->set(QDateTime(QDate(2026, 12, 12), QTime(10, 30, 20, 500)));
    startWindow();
    // The reminder check comes just after each clock minute begins: the first one at 10:31:01.
    QVERIFY(m_window->TimerProg->isSingleShot());
    const struct
    {
        QTimer *timer;
        int interval;
        bool active;
    } expected[] = {{m_window->TimerProg, 40500, true},
                    {m_window->Timer1, 5000, true},
                    {m_window->Timer2, 500, true},
                    {m_window->Timer_POP2, 16, false}};
    for (const auto &e : expected) {
        QCOMPARE(e.timer->interval(), e.interval);
        QCOMPARE(e.timer->isActive(), e.active);
    }
    QVERIFY(!m_window->hoverTimerEnabled());
    // Without a notice due there is nothing to acknowledge.
    m_window->acknowledgeNotice();
    QVERIFY(m_window->Timer2->isActive());
    // The search for due programmes belongs to the load, so a changed result needs a new window.
    delete m_window;
    m_hooks.watchListSearch = [] {
        return true;
    }; // the notice is due
    startWindow();
    // With a notice due, the acknowledgement stops the blinking timer, unlike the call above.
    m_window->acknowledgeNotice();
    QVERIFY(!m_window->Timer2->isActive());
}

void TestFrmMain::noticeBlink_data()
{
    QTest::addColumn<int>("statoAvviso");
    QTest::addColumn<bool>("shown");
    QTest::addColumn<int>("expected");
    QTest::addRow("no notice, hidden") << 0 << false << int(Notice::Blink::Nothing);
    QTest::addRow("no notice, shown") << 0 << true << int(Notice::Blink::Nothing);
    QTest::addRow("notice, hidden") << 1 << false << int(Notice::Blink::Show);
    QTest::addRow("notice, shown") << 1 << true << int(Notice::Blink::Hide);
}

// Checks the rule of the blinking as a plain function first and then in the window, tick by tick.
void TestFrmMain::noticeBlink()
{
    QFETCH(int, statoAvviso);
    QFETCH(bool, shown);
    QFETCH(int, expected);
    QCOMPARE(int(Notice::step(statoAvviso, shown)), expected);

    // The window's panel 2 follows the steps, picture and text together; without its picture
    // the notice blinks as text.
    m_hooks.watchListSearch = [statoAvviso] {
        return statoAvviso == 1;
    };
    startWindow();
    MainStatusBar *bar = m_window->StatusBar1;
    for (int tick = 1; tick <= 6; ++tick) {
        // The picture file appears after two ticks. Ticks 1 and 2 therefore show and hide the text
        // alone, and the picture comes with ticks 3 and 5, which shows that the window looks for
        // the file again and does not give up after the first failure.
        if (tick == 3) {
            QImage smile(16, 16, QImage::Format_ARGB32);
            smile.fill(Qt::yellow);
            QVERIFY(smile.save(m_folder->filePath("htmlcards/smile2.ico"), "ICO"));
        }
        m_window->Timer2_Timer();
        // The notice is on at odd ticks and off at even ones, and stays off throughout when none
        // is due.
        const bool on = statoAvviso == 1 && tick % 2 == 1;
        QCOMPARE(bar->panelText(2), on ? QStringLiteral("Trovato Programma TV !") : QString());
        QCOMPARE(bar->hasPanelPicture(), on && tick > 2);
    }
}

void TestFrmMain::noticeAcknowledgement_data()
{
    QTest::addColumn<bool>("found");
    QTest::addColumn<int>("panel");
    QTest::addRow("notice, panel 2") << true << 2;
    QTest::addRow("notice, panel 4") << true << 4;
    QTest::addRow("no notice") << false << 2;
}

// A click on the status bar acknowledges a due notice: the watch list opens, the blinking stops
// and panel 2 is emptied. Panel 4 serves as well as panel 2, and without a notice the click
// changes nothing.
void TestFrmMain::noticeAcknowledgement()
{
    QFETCH(bool, found);
    QFETCH(int, panel);
    int watchLists = 0;
    m_hooks.watchListSearch = [found] {
        return found;
    };
    m_hooks.showWatchList = [&watchLists] {
        ++watchLists;
    };
    startWindow();
    // One tick by hand brings the notice up, so there is something in panel 2 for the click to
    // remove.
    m_window->Timer2_Timer();
    QCOMPARE(m_window->StatusBar1->panelText(2).isEmpty(), !found);

    QTest::mouseClick(
        m_window->StatusBar1->findChild<QWidget *>(QStringLiteral("Panel%1").arg(panel)),
        Qt::LeftButton);
    QCOMPARE(watchLists, found ? 1 : 0);
    QCOMPARE(m_window->Timer2->isActive(), !found);
    QVERIFY(!m_window->StatusBar1->hasPanelPicture());
    QCOMPARE(m_window->StatusBar1->panelText(2), QString());
    // Acknowledged: the notice stays off, a further click does nothing.
    m_window->StatusBar1_PanelClick(2);
    QCOMPARE(watchLists, found ? 1 : 0);
    QCOMPARE(m_window->StatusBar1->panelText(2), QString());
}

// Calls the timer's handler directly instead of waiting five seconds for it.
void TestFrmMain::hintsHideEveryFiveSeconds()
{
    startWindow();
    m_window->HighLabel1->show();
    m_window->lblHighlight->show();
    QVERIFY(m_window->Timer1->isActive());
    m_window->Timer1_Timer();
    QVERIFY(!m_window->HighLabel1->isVisibleTo(m_window));
    QVERIFY(!m_window->lblHighlight->isVisibleTo(m_window));
}

// Moves the clock to chosen minutes and checks what is announced for the programmes that start 15
// minutes later, and that a minute is not announced twice.
void TestFrmMain::reminderCheck()
{
    const QSqlDatabase db = m_folder->db(DbFile::Programmi);
    DbError error;
    // The rows cover the kinds of mark. Film has both a reminder and a recording and must be
    // announced as a recording. Film stands before Quiz here, so the order of the announcements
    // cannot come from the order of insertion. "Ieri notte" has the right time on the wrong day.
    QVERIFY(Database::exec(db,
                           "INSERT INTO Programmi (Data, ORA, Palinsesto, Numerazione, Titolo, "
                           "Promemoria, Registra, Marked) VALUES "
                           "(20261212, '21:00', 'Rai 2', 8, 'Film', '1', '1', NULL), "
                           "(20261212, '21:00', 'Rai 1', 3, 'Quiz', '1', NULL, NULL), "
                           "(20261212, '21:01', 'Rai 1', 4, 'Dopo', NULL, NULL, '1'), "
                           "(20261213, '00:05', 'Rai 3', 1, 'Notte', NULL, '1', NULL), "
                           "(20261212, '00:05', 'Rai 3', 1, 'Ieri notte', NULL, '1', NULL)",
                           {}, &error));
    startWindow();
    QVERIFY(m_window->TimerProg->isActive());
    // 20:45 plus 15 minutes is 21:00, the start of Quiz and Film. The seconds do not count.
    m_clock->set(QDateTime(QDate(2026, 12, 12), QTime(20, 45, 10)));
    const LoopPasses passes; // the card and the box of each reminder, no loop around them
    m_window->VERIFICA_PROMEMORIA();
    QCOMPARE(passes.count(), 0);
    QCOMPARE(g_calls, (QStringList{"card.show 20261212 Rai 1 3", "card.show 20261212 Rai 2 8"}));
    QCOMPARE(m_messages->texts(),
             (QStringList{"Fra 15 Minuti iniziera' il programma : Quiz",
                          "Fra 15 Minuti Devi registrare il programma : Film"}));
    // The second check in the same minute announces nothing again.
    g_calls.clear();
    m_messages->clear();
    m_clock->set(QDateTime(QDate(2026, 12, 12), QTime(20, 45, 59)));
    m_window->VERIFICA_PROMEMORIA();
    QVERIFY(m_messages->texts().isEmpty());
    // 20:46 plus 15 minutes is 21:01, which brings up the programme marked as a favourite.
    m_clock->set(QDateTime(QDate(2026, 12, 12), QTime(20, 46, 58)));
    m_window->VERIFICA_PROMEMORIA();
    QCOMPARE(m_messages->texts(), QStringList{"Fra 15 Minuti c'e' il programma Preferito : Dopo"});
    // From 23:50 the programmes just after midnight are on the next day.
    m_messages->clear();
    g_calls.clear();
    // 23:50 plus 15 minutes passes midnight and gives 00:05 on the 13th, so Notte is announced and
    // the programme of the 12th at the same time is not.
    m_clock->set(QDateTime(QDate(2026, 12, 12), QTime(23, 50, 3)));
    m_window->VERIFICA_PROMEMORIA();
    QCOMPARE(g_calls, QStringList{"card.show 20261213 Rai 3 1"});
    QCOMPARE(m_messages->texts(),
             QStringList{"Fra 15 Minuti Devi registrare il programma : Notte"});
    QCOMPARE(m_window->StatusBar1->panelText(3), QString());
}

void TestFrmMain::reminderCheckHeldUpByItsBoxes()
{
    const QSqlDatabase db = m_folder->db(DbFile::Programmi);
    DbError error;
    QVERIFY(Database::exec(db,
                           "INSERT INTO Programmi (Data, ORA, Palinsesto, Numerazione, Titolo, "
                           "Promemoria) VALUES (20261212, '11:00', 'Rai 1', 1, 'Primo', '1'), "
                           "(20261212, '11:01', 'Rai 1', 2, 'Secondo', '1'), "
                           "(20261212, '11:02', 'Rai 1', 3, 'Terzo', '1')",
                           {}, &error));
    startWindow();
    // While the first box is open, the next tick comes and is turned away; the user closes the
    // box two minutes later, and the next check takes the minutes in between.
    struct HoldingSink : RecordingMessageSink
    {
        FrmMain *window = nullptr;
        FakeClock *clock = nullptr;
        // Records the box and, for the first one, lets two minutes pass while it is open, with a
        // nested check after the first of them. The later boxes return at once, or the clock would
        // run on with each of them.
        int ask(const MessageRequest &request) override
        {
            const int answer = RecordingMessageSink::ask(request);
            if (requests().size() == 1) {
                clock->advance(60);
                window->VERIFICA_PROMEMORIA();
                clock->advance(60);
            }
            return answer;
        }
    };
    // The fixture's sink gives way first, so that the one made next receives the boxes.
    m_messages.reset();
    HoldingSink sink;
    sink.window = m_window;
    sink.clock = m_clock.get();
    m_clock->set(QDateTime(QDate(2026, 12, 12), QTime(10, 45, 30)));
    m_window->VERIFICA_PROMEMORIA();
    QCOMPARE(sink.texts(), QStringList{"Fra 15 Minuti iniziera' il programma : Primo"});
    // The clock now stands at 10:47. This check catches up on 10:46 and 10:47, whose programmes
    // start at 11:01 and 11:02; the nested check at 10:46 had announced nothing.
    m_window->VERIFICA_PROMEMORIA();
    QCOMPARE(sink.texts(), (QStringList{"Fra 15 Minuti iniziera' il programma : Primo",
                                        "Fra 15 Minuti iniziera' il programma : Secondo",
                                        "Fra 15 Minuti iniziera' il programma : Terzo"}));
}

// Without the listings file the check writes its error into panel 3 and opens no box.
void TestFrmMain::reminderCheckWithoutListings()
{
    startWindow();
    QFile::remove(m_folder->filePath("database/Orvanel.cfg"));
    Database::closeAll();
    m_window->VERIFICA_PROMEMORIA();
    QVERIFY(m_window->StatusBar1->panelText(3).startsWith("3024 "));
    QVERIFY(m_messages->texts().isEmpty());
}

void TestFrmMain::reminderBoxHoldsNoListings()
{
    // The check reads with a connection of its own and closes it before its box: a box left
    // open holds no connection to the listings, which the tray program and a download share.
    DbError error;
    QVERIFY(Database::exec(m_folder->db(DbFile::Programmi),
                           "INSERT INTO Programmi (Data, ORA, Palinsesto, Numerazione, Titolo, "
                           "Promemoria) VALUES (20261212, '11:00', 'Rai 1', 1, 'Primo', '1')",
                           {}, &error));
    // The insert above opened a connection of the test's own, which would otherwise be counted as
    // one held during the box.
    Database::closeAll();
    struct CheckingSink : RecordingMessageSink
    {
        QStringList heldDuringBox;
        // Looks at the names of all registered connections at the moment the box opens; those that
        // contain the name of the listings file are kept for the comparison.
        int ask(const MessageRequest &request) override
        {
            for (const QString &name : QSqlDatabase::connectionNames()) {
                if (name.contains("Orvanel.cfg"))
                    heldDuringBox << name;
            }
            return RecordingMessageSink::ask(request);
        }
    };
    m_messages.reset();
    CheckingSink sink;
    startWindow();
    m_clock->set(QDateTime(QDate(2026, 12, 12), QTime(10, 45, 30)));
    m_window->VERIFICA_PROMEMORIA();
    QCOMPARE(sink.texts(), QStringList{"Fra 15 Minuti iniziera' il programma : Primo"});
    QCOMPARE(sink.heldDuringBox, QStringList());
}

// Drives the hover delay tick by tick. Sixty ticks do nothing and the next one opens the card,
// which at 16 milliseconds a tick is 976 milliseconds, close to one second.
void TestFrmMain::hoverDelay()
{
    startWindow();
    m_grid->hover = 40000; // beyond 16 bits: passed on whole
    m_window->startHoverDelay();
    // The count starts from zero at each start, and again after a card opened.
    for (int round = 0; round < 2; ++round) {
        for (int tick = 1; tick <= 60; ++tick)
            m_window->Timer_POP2_Timer();
        QVERIFY(g_calls.isEmpty());
        const LoopPasses passes;
        m_window->Timer_POP2_Timer();
        QCOMPARE(passes.count(), 0);
        QCOMPARE(g_calls, QStringList{"grid.hover 40000"});
        QVERIFY(!m_window->hoverTimerEnabled());
        g_calls.clear();
        // Opening the card has stopped the timer; the second round begins again from zero.
        m_window->startHoverDelay();
    }
    for (int tick = 1; tick <= 30; ++tick)
        m_window->Timer_POP2_Timer();
    // Thirty ticks before and sixty after make ninety, and still no card opens, because entering
    // another cell starts the count anew.
    m_window->startHoverDelay(); // another cell entered half-way
    for (int tick = 1; tick <= 60; ++tick)
        m_window->Timer_POP2_Timer();
    QVERIFY(g_calls.isEmpty());

    // With the button up every tick closes the hover card and the timer keeps running.
    toolbarButton(m_window->Toolbar3, 4)->setChecked(false);
    QVERIFY(!m_window->hoverButtonDown());
    g_calls.clear();
    m_window->setHoverTimerEnabled(true);
    m_window->Timer_POP2_Timer();
    m_window->Timer_POP2_Timer();
    QCOMPARE(g_calls, (QStringList{"card.unloadHover", "card.unloadHover"}));
    QVERIFY(m_window->hoverTimerEnabled());
}

void TestFrmMain::pointerStopsHoverDelay()
{
    Global::Config.griglia = false;
    startWindow();
    // Sends a mouse move straight to one widget. The real pointer is not involved, so its position
    // on the test machine does not matter.
    const auto move = [](QWidget *widget) {
        QMouseEvent event(QEvent::MouseMove, QPointF(2, 2), widget->mapToGlobal(QPointF(2, 2)),
                          Qt::NoButton, Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(widget, &event);
    };
    m_window->HighLabel1->show();
    m_window->setHoverTimerEnabled(true);
    move(m_window->Picture1); // bottom bar: stops the delay, leaves the category box
    QVERIFY(!m_window->hoverTimerEnabled());
    QVERIFY(m_window->HighLabel1->isVisibleTo(m_window));
    m_window->setHoverTimerEnabled(true);
    move(m_window->StatusBar1);
    QVERIFY(!m_window->hoverTimerEnabled());
    QVERIFY(m_window->HighLabel1->isVisibleTo(m_window));
    // The panels' frames, texts and picture cover most of the status bar.
    for (const char *part : {"Panel1", "Text1", "Picture2", "Text3", "Panel4"}) {
        // Each move stops the delay, so it is switched on again before the next part.
        m_window->setHoverTimerEnabled(true);
        move(m_window->StatusBar1->findChild<QWidget *>(QLatin1String(part)));
        QVERIFY2(!m_window->hoverTimerEnabled(), part);
    }
    m_window->setHoverTimerEnabled(true);
    // The tree receives its mouse events at the viewport, and so does the area of the windows
    // below.
    move(m_window->TreeView1->viewport()); // tree: stops the delay and hides the box
    QVERIFY(!m_window->hoverTimerEnabled());
    QVERIFY(!m_window->HighLabel1->isVisibleTo(m_window));
    move(m_window->ImgFrecce);
    QVERIFY(m_window->HighLabel1->isVisibleTo(m_window));
    m_window->setHoverTimerEnabled(true);
    move(m_window->mdiArea()->viewport()); // window background
    QVERIFY(!m_window->hoverTimerEnabled());
    QVERIFY(!m_window->HighLabel1->isVisibleTo(m_window));

    // The icon bar raises the icon under the pointer once; the bare bar puts it back. Before any
    // icon was raised, the bare bar moves none.
    const QPoint first = m_window->ImgIcone[0]->pos();
    move(m_window->Picture2);
    QCOMPARE(m_window->ImgIcone[0]->pos(), first);
    QLabel *icon = m_window->ImgIcone[3];
    const QPoint home = icon->pos();
    move(icon);
    // The second move over the same icon must not raise it by another pixel.
    move(icon);
    QCOMPARE(icon->pos(), home - QPoint(1, 1));
    QVERIFY(m_window->lblHighlight->isVisibleTo(m_window));
    move(m_window->Picture2);
    QCOMPARE(icon->pos(), home);
    QVERIFY(!m_window->lblHighlight->isVisibleTo(m_window));
    // Putting the icon back twice must not push it beyond its place.
    move(m_window->Picture2);
    QCOMPARE(icon->pos(), home);
}

// Checks the outfit of the window: which menu items show, the order of menus and buttons, which of
// them are enabled, and that they have their pictures.
void TestFrmMain::menusAndToolbars()
{
    // Entry 188 is the tooltip of the "stampa" button; the text has to be there before the window
    // reads its language entries.
    Global::LANG[188] = "Non disponibile qui: per stampare apri una scheda e usa il suo pulsante "
                        "Stampa";
    startWindow();
    const auto action = [this](const QString &name) {
        QAction *a = m_window->findChild<QAction *>(name);
        if (!a)
            qWarning("missing %s", qPrintable(name));
        return a;
    };
    const QStringList shown = {"m_vecchi",    "m_puliscidb", "m_exit",       "m_menu_visu(1)",
                               "m_menu1(0)",  "m_menu1(1)",  "m_menu1(2)",   "m_schedahighlights",
                               "m_report",    "m_mytv",      "m_config2(0)", "m_config2(1)",
                               "m_help1(0)",  "m_help1(1)",  "m_help1(2)",   "m_help1(4)",
                               "m_help1(5)",  "m_help1(13)", "m_contact(0)", "m_contact(1)",
                               "m_contact(4)"};
    const QStringList hidden = {"m_elaboradati", "m_menu_visu(0)", "m_config2(2)",
                                "m_contact(2)",  "m_contact(3)",   "m_help1(12)"};
    for (const QString &name : shown) {
        QVERIFY2(action(name) && action(name)->isVisible(), qPrintable(name));
    }
    for (const QString &name : hidden) {
        QVERIFY2(action(name) && !action(name)->isVisible(), qPrintable(name));
    }
    QCOMPARE(action("m_help1(0)")->shortcut(), QKeySequence(Qt::Key_F1));
    QStringList titles;
    for (QAction *a : m_window->menuBar()->actions())
        titles << a->menu()->objectName();
    QCOMPARE(titles, (QStringList{"m_File", "m_Visualizza", "m_Schede", "m_config1", "m_Windows",
                                  "m_help"}));
    QCOMPARE(m_window->menu1->actions().size(), 8);

    // Writes a bar as a list of keys, with "|" for a separator and an empty text for a button that
    // has no key.
    const auto keys = [](QToolBar *bar) {
        QStringList k;
        for (QAction *a : bar->actions())
            k << (a->isSeparator() ? QStringLiteral("|") : a->property("key").toString());
        return k;
    };
    QCOMPARE(keys(m_window->Toolbar2),
             (QStringList{"stampa", "|", "lista", "griglia", "high", "|", "scarica", "|", "mytv",
                          "|", "help", "|", "exit"}));
    QCOMPARE(keys(m_window->Toolbar3), (QStringList{"", "", "|", "popup", "|", "cerca", "monitor",
                                                    "|", "report", "|", "traytv"}));
    QCOMPARE(keys(m_window->Toolbar1), QStringList{"manager"});
    QVERIFY(toolbarButton(m_window->Toolbar3, 4)->isCheckable());
    // "Stampa" has no command: it shows so, and its tooltip says where printing is.
    for (QToolBar *bar : {m_window->Toolbar1, m_window->Toolbar2, m_window->Toolbar3}) {
        for (QAction *a : bar->actions()) {
            const bool dead = a->property("key").toString() == QStringLiteral("stampa");
            QVERIFY2(a->isEnabled() == !dead, qPrintable(a->property("key").toString()));
        }
    }
    QVERIFY(action("stampa")->toolTip().contains(QStringLiteral("scheda")));
    QVERIFY(!m_window->DTPicker1->isVisibleTo(m_window));
    // Buttons without a key are excused from having a picture, as are the separators.
    for (QToolBar *bar : {m_window->Toolbar2, m_window->Toolbar3}) {
        for (QAction *a : bar->actions())
            QVERIFY(a->isSeparator() || a->property("key").toString().isEmpty()
                    || !a->icon().isNull());
    }
    // The calendar fits the navigation bar.
    QVERIFY(m_window->MonthView1->width() <= m_window->Picture2->width());
    // The first comparison alone would also pass for a calendar squeezed below the width it needs.
    QVERIFY(m_window->MonthView1->minimumSizeHint().width() <= m_window->MonthView1->width());
}

// The toolbar button hides the channel panel when the grid is the active view and the download
// starts; the icon leaves the panel alone. While a download is running, the request for the
// schedules is turned away and the highlights are not asked for.
void TestFrmMain::downloadCommands_data()
{
    QTest::addColumn<QString>("command"); // "toolbar" or "icon"
    QTest::addColumn<int>("vistaAttiva");
    QTest::addColumn<bool>("running");
    QTest::addColumn<QStringList>("calls");
    QTest::addColumn<bool>("panelHidden");
    const QStringList download = {"download.schedules", "download.highlights"};
    // The grid is never asked to rebuild: it follows the listings by itself.
    QTest::addRow("toolbar, grid active") << "toolbar" << 3 << false << download << true;
    QTest::addRow("toolbar, day card active") << "toolbar" << 1 << false << download << false;
    QTest::addRow("toolbar, a download running")
        << "toolbar" << 3 << true << QStringList{"download.schedules (running)"} << false;
    QTest::addRow("icon, grid active") << "icon" << 3 << false << download << false;
    QTest::addRow("icon, a download running")
        << "icon" << 1 << true << QStringList{"download.schedules (running)"} << false;
}

void TestFrmMain::downloadCommands()
{
    QFETCH(QString, command);
    QFETCH(int, vistaAttiva);
    QFETCH(bool, running);
    QFETCH(QStringList, calls);
    QFETCH(bool, panelHidden);
    FrmMain *w = startWindow();
    w->setActiveView(vistaAttiva);
    m_download->running = running;
    // The panel is shown whatever the load did, so that its hiding can be put down to the command.
    w->Picture3->show();
    if (command == "toolbar") {
        QAction *scarica = toolbarButton(w->Toolbar2, 7);
        QCOMPARE(scarica->property("key").toString(), QString("scarica"));
        scarica->trigger();
    } else {
        QTest::mouseClick(w->ImgIcone[2], Qt::LeftButton);
    }
    QCOMPARE(g_calls, calls);
    QCOMPARE(w->Picture3->isVisible(), !panelHidden);

    // No other button or icon downloads.
    g_calls.clear();
    for (QAction *button : w->Toolbar2->actions()) {
        // "exit" is left out because it would close the window in the middle of the loop.
        if (button->property("key").toString() != "scarica"
            && button->property("key").toString() != "exit")
            button->trigger();
    }
    for (int i : {0, 3, 5})
        w->findChild<QAction *>(QStringLiteral("icona%1").arg(i))->trigger();
    QVERIFY(!g_calls.join(' ').contains("download"));
}

void TestFrmMain::commandTable_data()
{
    // An action (a menu item's or a toolbar button's, "iconaN" for the icon ImgIcone(N)) and
    // everything its command did: calls into the views and hooks, windows opened, pages and
    // programs started, status-bar marks.
    QTest::addColumn<QString>("control");
    QTest::addColumn<QStringList>("effects");
    const QStringList download = {"download.schedules", "download.highlights"};
    const QString mail = QStringLiteral("url ");
    // The effects stand in the order in which commandTable collects them, not in the order of
    // time: calls, the channel panel, windows, addresses, programs, status marks.
    const struct
    {
        const char *control;
        QStringList effects;
    } rows[] = {
        {"m_menu1(0)", {"cards.window", "panel shown"}},
        {"lista", {"cards.window", "panel shown"}},
        {"icona0", {"cards.window", "panel shown"}},
        {"m_menu1(1)", {"grid.show", "grid.front", "panel hidden"}},
        {"griglia", {"grid.show", "grid.front", "panel hidden"}},
        {"icona5", {"grid.show", "grid.front", "panel hidden"}},
        {"icona2", download},
        {"m_config2(0)", {"window FrmConfig"}},
        {"m_config2(1)", {"window FrmPreferenze"}},
        {"manager", {"window FrmConfig"}},
        {"m_help1(0)", {"help.contents"}},
        {"help", {"help.contents"}},
        {"icona4", {"help.contents"}},
        {"m_help1(1)", {"help.page faq.htm"}},
        {"m_help1(2)", {"window frmTip"}},
        {"m_help1(13)", {"window FrmAbout"}},
        {"m_help1(4)", {"url " + MakerLinks::productPage().toString()}},
        {"m_help1(12)", {"url " + MakerLinks::productPage().toString()}},
        {"m_help1(5)", {"url " + MakerLinks::forumPage().toString()}},
        {"m_contact(0)", {mail + MakerLinks::supportMail("Supporto Tecnico").toString()}},
        {"m_contact(1)", {mail + MakerLinks::supportMail("Informazioni").toString()}},
        {"m_contact(2)", {mail + MakerLinks::supportMail("Bug Report").toString()}},
        {"m_contact(3)", {mail + MakerLinks::supportMail("Richiesta Palinsesti").toString()}},
        {"m_contact(4)", {mail + MakerLinks::supportMail("Stampa").toString()}},
        {"traytv", {"start OrvanelMonitor"}},
        {"monitor", {"watchList.show"}},
        {"icona3", {"watchList.show"}},
        {"icona8", {"favourites.show"}},
        {"m_elaboradati", {"reprocess"}},
        {"m_menu1(2)", {"cards.search"}},
        {"cerca", {"cards.search"}},
        {"icona6", {"cards.search"}},
        {"m_report", {"cards.reportWindow"}},
        {"report", {"cards.reportWindow"}},
        {"m_mytv", {"cards.mytv"}},
        {"mytv", {"cards.mytv"}},
        {"icona7", {"cards.mytv"}},
        {"m_schedahighlights", {"cards.highlights"}},
        {"high", {"cards.highlights"}},
        {"m_config2(2)", {"download.channelFiles"}},
        // Buttons without a command.
        {"stampa", {}},
    };
    for (const auto &row : rows)
        QTest::newRow(row.control) << QString::fromLatin1(row.control) << row.effects;
}

// Triggers one action and gathers every trace it can leave into one list, so an effect too many
// fails the test just as a missing one does.
void TestFrmMain::commandTable()
{
    QFETCH(QString, control);
    QFETCH(QStringList, effects);
    Global::Config.griglia = false;
    FakeWatchLists watchLists(&g_calls);
    m_hooks.reprocessListings = [] { g_calls << "reprocess"; };
    RecordingHelpViewer help;
    RecordingLauncher launcher;
    FrmMain *w = startWindow();
    // The help opens from the real help folder here and not from the test's own.
    w->Aiuto->HelpFile = QStringLiteral(ORVANEL_HELP_DIR);
    // The panel starts out as the opposite of what the view commands make of it: shown for the
    // three that open the grid, hidden for the rest. Either change can then be seen.
    w->Picture3->setVisible(control.contains("griglia") || control.contains("m_menu1(1)")
                            || control == "icona5");
    const bool panelShown = w->Picture3->isVisible();
    // Cleared so that a mark left by the load is not taken for an effect of the command.
    Status::setPanel(1, QString());
    Status::setPanel(3, QString());

    QAction *action = w->findChild<QAction *>(control);
    QVERIFY(action);
    const LoopPasses passes; // a command runs no loop of its own: none runs inside another
    action->trigger();
    QCOMPARE(passes.count(), 0);

    QStringList seen = g_calls;
    if (w->Picture3->isVisible() != panelShown)
        seen << (w->Picture3->isVisible() ? "panel shown" : "panel hidden");
    if (WindowRegistry::ifLoaded<FrmConfig>())
        seen << "window FrmConfig";
    if (WindowRegistry::ifLoaded<FrmPreferenze>())
        seen << "window FrmPreferenze";
    if (WindowRegistry::ifLoaded<frmTip>())
        seen << "window frmTip";
    if (WindowRegistry::ifLoaded<FrmAbout>())
        seen << "window FrmAbout";
    for (const QUrl &url : launcher.urls)
        seen << "url " + url.toString();
    for (const RecordingLauncher::Start &start : launcher.starts)
        seen << "start " + QFileInfo(start.program).fileName() + start.arguments.join(' ');
    for (int panel : {1, 3}) {
        if (!w->StatusBar1->panelText(panel).isEmpty())
            seen << QStringLiteral("panel%1 ").arg(panel) + w->StatusBar1->panelText(panel);
    }
    QCOMPARE(seen, effects);
    QCOMPARE(m_terminations, 0);
    // The windows belong to the registry and not to the main window; left open, they would turn up
    // as effects of the next row.
    WindowRegistry::unload<FrmConfig>();
    WindowRegistry::unload<FrmPreferenze>();
    WindowRegistry::unload<frmTip>();
    WindowRegistry::unload<FrmAbout>();
}

// The mark depends on the road to the command: the menu items and icons listed here mark panel 1,
// the toolbar buttons panel 3, and three menu items mark nothing.
void TestFrmMain::missingWindows()
{
    // Without the windows a command opens, the handler's own status panel is marked (or nothing
    // at all, as the menu items of the cards have it), and nothing breaks.
    m_cards.reset();
    m_grid.reset();
    m_download.reset();
    FrmMain *w = startWindow();
    const struct
    {
        const char *control;
        int panel; ///< 0: no mark
    } rows[] = {
        {"m_menu1(2)", 1}, {"m_menu1(1)", 1}, {"cerca", 3},          {"lista", 3},
        {"scarica", 3},    {"monitor", 3},    {"m_report", 0},       {"m_mytv", 0},
        {"m_config2(2)", 0}, {"ImgIcone(2)", 1}, {"ImgIcone(8)", 1},
    };
    for (const auto &row : rows) {
        w->StatusBar1->setPanelText(1, QString());
        w->StatusBar1->setPanelText(3, QString());
        // The digit in "ImgIcone(2)" is the character at index 9, after the nine of "ImgIcone(".
        // This holds for icons with a single digit.
        if (QByteArray(row.control).startsWith("ImgIcone"))
            QTest::mouseClick(w->ImgIcone[size_t(row.control[9] - '0')], Qt::LeftButton);
        else
            w->findChild<QAction *>(row.control)->trigger();
        // Both panels are compared, so a mark in the wrong one is noticed too.
        for (int panel : {1, 3})
            QCOMPARE(w->StatusBar1->panelText(panel),
                     panel == row.panel ? QStringLiteral("*") : QString());
    }
    QVERIFY(g_calls.isEmpty());
}

void TestFrmMain::exitSavesOnce()
{
    // "Esci" and the toolbar's "exit" end the program as the title bar does, once.
    for (const char *control : {"m_exit", "exit"}) {
        // The first round has already ended the program once; without the reset the second end
        // would not count as a new one.
        ProcessEnd::reset();
        FrmMain *w = startWindow();
        w->findChild<QAction *>(control)->trigger();
        // A second command and a close follow the first on purpose: three requests to end, one
        // save and one end.
        w->findChild<QAction *>("exit")->trigger();
        w->close();
        QCOMPARE(m_saves, 1);
        QCOMPARE(m_terminations, 1);
        delete m_window;
        m_saves = 0;
        m_terminations = 0;
    }
}

// Follows the hover button's state through a release, a save, a new start and a further press.
void TestFrmMain::hoverButtonKeepsItsChoice()
{
    // Released, the choice is the configuration's, saved at the end and applied at the start.
    FrmMain *w = startWindow();
    QAction *popup = w->findChild<QAction *>("popup");
    QVERIFY(popup->isChecked());
    popup->trigger();
    QVERIFY(!popup->isChecked());
    QCOMPARE(Global::Config.PopUp, false);
    // Saved directly, because the save hook of this test only counts.
    QVERIFY(ConfigStore::save(Global::Config));
    delete m_window;

    // A new record removes the value from memory, so the false found after loading has to come
    // from the file.
    Global::Config = ConfigRecord();
    ConfigStore::load(Global::Config);
    QCOMPARE(Global::Config.PopUp, false);
    w = startWindow();
    QVERIFY(!w->findChild<QAction *>("popup")->isChecked());
    QVERIFY(!w->hoverButtonDown());
    w->findChild<QAction *>("popup")->trigger();
    QCOMPARE(Global::Config.PopUp, true);
}

// Checks that at most one icon stands raised, one pixel up and to the left, and that the icons
// return exactly to their places.
void TestFrmMain::raisedIconIsKeptPerIcon()
{
    FrmMain *w = startWindow();
    const auto move = [](QWidget *widget) {
        QMouseEvent event(QEvent::MouseMove, QPointF(2, 2), widget->mapToGlobal(QPointF(2, 2)),
                          Qt::NoButton, Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(widget, &event);
    };
    std::array<QPoint, 9> home;
    for (size_t i = 0; i < home.size(); ++i)
        home[i] = w->ImgIcone[i]->pos();
    // Straight from icon to icon: only the last one stands raised.
    for (int i : {0, 5, 1, 0, 8})
        move(w->ImgIcone[size_t(i)]);
    for (size_t i = 0; i < home.size(); ++i)
        QCOMPARE(w->ImgIcone[i]->pos(), i == 8 ? home[i] - QPoint(1, 1) : home[i]);
    // The caption under an icon neither raises nor lowers.
    move(w->LabIcone[8]);
    QCOMPARE(w->ImgIcone[8]->pos(), home[8] - QPoint(1, 1));
    move(w->Picture2);
    for (size_t i = 0; i < home.size(); ++i)
        QCOMPARE(w->ImgIcone[i]->pos(), home[i]);
}

// A checkable action turns its own mark over when it is triggered, so the mark may disagree with
// the panel. The command must therefore look at the panel and then set the mark to match.
void TestFrmMain::panelMenuToggles()
{
    // "Lista TV" follows the panel as it is, however it got there.
    Global::Config.griglia = true;
    FrmMain *w = startWindow();
    QAction *lista = w->findChild<QAction *>("m_menu_visu(1)");
    QVERIFY(w->Picture3->isHidden()); // the grid took its room
    lista->trigger();
    QVERIFY(!w->Picture3->isHidden());
    QVERIFY(lista->isChecked());
    lista->trigger();
    QVERIFY(w->Picture3->isHidden());
    QVERIFY(!lista->isChecked());
    w->findChild<QAction *>("lista")->trigger(); // the day card shows the panel, not the mark
    QVERIFY(!w->Picture3->isHidden());
    QVERIFY(!lista->isChecked());
    // The panel is visible and the mark is off. Qt's own switch would turn the mark on; the
    // command hides the panel instead and leaves the mark off.
    lista->trigger();
    QVERIFY(w->Picture3->isHidden());
    QVERIFY(!lista->isChecked());

    // The hidden "NavBar" item takes the navigation bar and its setting along.
    QAction *navBar = w->findChild<QAction *>("m_menu_visu(0)");
    navBar->trigger();
    QVERIFY(w->Picture2->isHidden());
    QCOMPARE(Global::Config.NavBar, false);
    navBar->trigger();
    QVERIFY(!w->Picture2->isHidden());
    QVERIFY(navBar->isChecked());
    QCOMPARE(Global::Config.NavBar, true);
}

void TestFrmMain::panelMarksAtStart_data()
{
    QTest::addColumn<bool>("griglia");
    QTest::addRow("day card first") << false;
    QTest::addRow("grid first") << true;
}

// The mark of the tree panel is the opposite of the grid setting, since the grid takes the panel's
// room. The navigation bar is marked in both cases.
void TestFrmMain::panelMarksAtStart()
{
    // The marks of the view menu say how the panels stand when the window comes up, and the
    // first "Lista TV" turns the tree panel over.
    QFETCH(bool, griglia);
    Global::Config.griglia = griglia;
    FrmMain *w = startWindow();
    QAction *lista = w->findChild<QAction *>("m_menu_visu(1)");
    QAction *navBar = w->findChild<QAction *>("m_menu_visu(0)");
    QCOMPARE(w->Picture3->isHidden(), griglia);
    QCOMPARE(lista->isChecked(), !griglia);
    QVERIFY(!w->Picture2->isHidden());
    QVERIFY(navBar->isChecked());
    lista->trigger();
    QCOMPARE(w->Picture3->isHidden(), !griglia);
    QCOMPARE(lista->isChecked(), griglia);
}

void TestFrmMain::configureIconPopsUpItsMenu()
{
    // The pop-up does not hold the caller: the click returns with the menu open.
    FrmMain *w = startWindow();
    QTest::mouseClick(w->ImgIcone[1], Qt::LeftButton);
    auto *configure = w->findChild<QMenu *>("m_config1");
    QTRY_VERIFY(configure->isVisible());
    // Closed before the test ends, because an open pop-up menu holds on to the mouse and keyboard.
    configure->close();
    QVERIFY(g_calls.isEmpty());
}

// Watches the actions of all nine icons at once, so a click that also sets off a neighbour's
// action is caught.
void TestFrmMain::iconsTriggerTheirActions()
{
    // A click on an icon of the icon bar runs the icon's action, and no other.
    FrmMain *w = startWindow();
    std::vector<std::unique_ptr<QSignalSpy>> spies;
    for (int i = 0; i < 9; ++i) {
        auto *action = w->findChild<QAction *>(QStringLiteral("icona%1").arg(i));
        QVERIFY(action);
        spies.push_back(std::make_unique<QSignalSpy>(action, &QAction::triggered));
    }
    for (int i = 0; i < 9; ++i) {
        QTest::mouseClick(w->ImgIcone[size_t(i)], Qt::LeftButton);
        // The counts add up over the clicks: after the click on icon 3, actions 0 to 3 have run
        // once and actions 4 to 8 not at all.
        for (int j = 0; j < 9; ++j)
            QCOMPARE(spies[size_t(j)]->count(), j <= i ? 1 : 0);
    }
    // The click on icon 1 opened this menu, and it has to be closed again.
    w->findChild<QMenu *>("m_config1")->close();
}

// Creates the application object and runs the private slots of the class. As the class with
// Q_OBJECT is declared in a .cpp file, its generated moc code has to be included after it.
QTEST_MAIN(TestFrmMain)
#include "TestFrmMain.moc"
