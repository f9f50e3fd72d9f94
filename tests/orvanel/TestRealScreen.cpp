// The program's windows on a real X server under a real window manager (openbox on Xvfb): the
// stacking the user sees, which an offscreen run cannot show.
#include "acquisition/FrmDownload.h"
#include "acquisition/FrmElaboraD.h"
#include "app/ConfigStore.h"
#include "app/DayKey.h"
#include "app/Global.h"
#include "app/InterfaceLanguage.h"
#include "app/Language.h"
#include "app/Server.h"
#include "app/TipOfTheDay.h"
#include "app/Views.h"
#include "app/ui/FormWindow.h"
#include "app/ui/FrmAbout.h"
#include "app/ui/FrmBrowserCons.h"
#include "app/ui/FrmConfig.h"
#include "app/ui/FrmPreferenze.h"
#include "app/ui/ProgressWindows.h"
#include "app/ui/SettingsWindows.h"
#include "app/ui/SplashWindows.h"
#include "app/ui/frmTip.h"
#include "cards/CardBrowser.h"
#include "cards/FrmMyTV.h"
#include "cards/FrmReport.h"
#include "cards/FrmRicerche.h"
#include "cards/FrmSchedaHtml.h"
#include "daygrid/DayGridArea.h"
#include "daygrid/FrmSchedaGiorno.h"
#include "mainwindow/FrmMain.h"
#include "mainwindow/MainStatusBar.h"
#include "orvanel/ProgramWindows.h"
#include "platform/AppPaths.h"
#include "platform/Clock.h"
#include "platform/UserSettings.h"
#include "platform/ui/ClickableLabel.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/WindowRegistry.h"
#include "programmecard/FrmPopUp.h"

#include "BuiltProgram.h"
#include "Fakes.h"
#include "ListingsFixture.h"
#include "RealScreen.h"
#include "SampleListings.h"
#include "TestHttpServer.h"
#include "TestProgramFolder.h"

#include <QApplication>
#include <QDir>
#include <QDirIterator>
#include <QGroupBox>
#include <QImage>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalSpy>
#include <QStyle>
#include <QStyleOptionSlider>
#include <QTest>
#include <QTextBlock>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidget>
#include <QWindow>

#include <algorithm>
#include <functional>
#include <memory>
#include <vector>

namespace {

RealScreen *g_screen = nullptr;

/** Copies a folder of the sources into the program folder. */
bool copyTree(const QString &from, const QString &to)
{
    QDirIterator it(from, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString file = it.next();
        const QString target = to + file.mid(from.size());
        QDir().mkpath(QFileInfo(target).absolutePath());
        if (!QFile::copy(file, target))
            return false;
    }
    return true;
}

/** The program's window of that name, wherever it lives. */
QWidget *topLevel(const QString &name)
{
    const QWidgetList windows = QApplication::topLevelWidgets();
    for (QWidget *window : windows) {
        if (window->objectName() == name && window->isVisible())
            return window;
    }
    return nullptr;
}

/** Shown and mapped by the window manager. */
bool mapped(QWidget *window)
{
    return window && window->isVisible()
           && RealScreen::stacking().contains(quint64(window->winId()));
}

/** `window` lies above `below` in the window manager's stacking. */
bool above(QWidget *window, QWidget *below)
{
    const QList<quint64> stack = RealScreen::stacking();
    const qsizetype top = stack.indexOf(quint64(window->winId()));
    const qsizetype bottom = stack.indexOf(quint64(below->winId()));
    return top >= 0 && bottom >= 0 && top > bottom;
}

/** The window where the window manager leaves it: mapped, active, its frame inside the work
 *  area. */
bool settled(QWidget *window)
{
    return mapped(window) && QApplication::activeWindow() == window
           && RealScreen::workArea().contains(RealScreen::frameOf(window->winId()));
}

using Open = std::function<QWidget *()>;

/** A row for each separate window the main window opens: how to open it. */
void addWindowRows()
{
    QTest::addColumn<Open>("open");
    QTest::addRow("preferences") << Open([] {
        SettingsWindows::showPreferences();
        return static_cast<QWidget *>(WindowRegistry::ifLoaded<FrmPreferenze>());
    });
    QTest::addRow("channel selection") << Open([] {
        SettingsWindows::showChannelSelection();
        return static_cast<QWidget *>(WindowRegistry::ifLoaded<FrmConfig>());
    });
    QTest::addRow("favourites") << Open([] {
        Views::watchLists()->showFavourites();
        return topLevel("FrmPreferiti");
    });
    QTest::addRow("watch list") << Open([] {
        Views::watchLists()->showWatchList();
        return topLevel("FrmMonitor");
    });
    QTest::addRow("programme card") << Open([] {
        Views::programmeCard()->showCard({DayKey::text(Clock::today()), "Rai 1", "3"});
        return static_cast<QWidget *>(WindowRegistry::ifLoaded<FrmPopUp>());
    });
    QTest::addRow("About") << Open([] { return static_cast<QWidget *>(FrmAbout::showAbout()); });
    QTest::addRow("tip of the day")
        << Open([] { return static_cast<QWidget *>(frmTip::showTip()); });
    QTest::addRow("help") << Open([] {
        Views::help()->HelpContext(1003);
        return topLevel("HelpWindow");
    });
    QTest::addRow("file picker") << Open([] {
        SettingsWindows::showPreferences();
        WindowRegistry::ifLoaded<FrmPreferenze>()->Command1->click();
        return static_cast<QWidget *>(WindowRegistry::ifLoaded<FrmBrowserCons>());
    });
}

/** The download window, shown as the download command shows it, and the processing window that
 *  follows a download. They are no rows of addWindowRows(): Esc does not close the processing
 *  window, and closes the download window only once a download has ended. */
void addDownloadWindowRow()
{
    QTest::addRow("download") << Open([] {
        FrmDownload *window = WindowRegistry::get<FrmDownload>();
        window->showInFront();
        return static_cast<QWidget *>(window);
    });
    QTest::addRow("processing") << Open([] {
        FrmElaboraD::showForProcessing();
        return static_cast<QWidget *>(WindowRegistry::ifLoaded<FrmElaboraD>());
    });
}

/** The main window's toolbar command of that key. */
QAction *toolAction(FrmMain *main, const QString &key)
{
    for (QToolBar *bar : {main->Toolbar2, main->Toolbar3}) {
        for (QAction *action : bar->actions()) {
            if (action->property("key").toString() == key)
                return action;
        }
    }
    return nullptr;
}

} // namespace

class TestRealScreen : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void tipInFrontAtStart();
    void windowsStayAboveTheMainWindow_data();
    void windowsStayAboveTheMainWindow();
    void laterStartRaisesTheGuide();
    void escape_data();
    void escape();
    void escapeClosesTheHoverCard();
    void waitWindowStepsAsideForMessages();
    void pageBuildLeavesClicksForLater();
    void sideBarWithinReach();
    void sideBarScrollBarWithinReach_data();
    void sideBarScrollBarWithinReach();
    void windowsInsideTheScreen_data();
    void windowsInsideTheScreen();
    void childWindowsInsideTheArea_data();
    void childWindowsInsideTheArea();
    void downloadEndInsideTheScreen();
    void locatedProgrammeBesideTheCard();
    void blankClicksInTheSearchDoNothing_data();
    void blankClicksInTheSearchDoNothing();

private:
    /** The main window as the program starts it, the tip of the day included. */
    FrmMain *startMainWindow();

    std::unique_ptr<TestProgramFolder> m_folder;
    std::unique_ptr<RecordingMessageSink> m_messages;
    QPointer<FrmMain> m_main;
};

void TestRealScreen::initTestCase()
{
    if (!g_screen->isReady())
        QSKIP(qPrintable(g_screen->failure()));
    InterfaceLanguage::apply(InterfaceLanguage::localeOf(QStringLiteral("Italiano.ini")));
    registerProgramWindows();
}

void TestRealScreen::init()
{
    m_folder = std::make_unique<TestProgramFolder>();
    QVERIFY(m_folder->isValid());
    QVERIFY(copyTree(QStringLiteral(ORVANEL_DATA_DIR "/help"), m_folder->filePath("help")));
    QVERIFY(QFile::copy(QStringLiteral(ORVANEL_DATA_DIR "/TIPOFDAY.TXT"),
                        m_folder->filePath("TIPOFDAY.TXT")));
    QVERIFY(Language::load(QStringLiteral(ORVANEL_DATA_DIR "/languages/Italiano.ini"), Global::LANG)
                .complete);
    Global::CARICA_CONFIGURAZIONE();
    DbError error;
    QVERIFY2(SampleListings::insert(m_folder->db(DbFile::Programmi), "Rai 1", Clock::today(),
                                    SampleListings::generalDay(), &error),
             qPrintable(error.text()));
    m_messages = std::make_unique<RecordingMessageSink>();
}

void TestRealScreen::cleanup()
{
    delete m_main.data();
    m_folder.reset();
    m_messages.reset();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // Every window gone from the screen before the next test.
    QVERIFY2(RealScreen::waitFor([] { return RealScreen::stacking().isEmpty(); }),
             qPrintable(RealScreen::describe()));
}

FrmMain *TestRealScreen::startMainWindow()
{
    FrmMain::Hooks hooks;
    hooks.showTipAtStartup = [] { frmTip::showTipAtStartup(); };
    m_main = FrmMain::showMainWindow(hooks);
    return m_main;
}

void TestRealScreen::tipInFrontAtStart()
{
    // It went behind the main window in most starts: a few starts, each with the tip in front.
    for (int start = 0; start < 3; ++start) {
        FrmMain *main = startMainWindow();
        frmTip *tip = WindowRegistry::ifLoaded<frmTip>();
        QVERIFY(tip);
        QVERIFY(RealScreen::waitFor([&] { return mapped(main) && mapped(tip); }));
        QVERIFY2(RealScreen::waitFor([&] { return above(tip, main); }),
                 qPrintable(QStringLiteral("start %1: ").arg(start) + RealScreen::describe()));
        delete main;
        QVERIFY(RealScreen::waitFor([] { return RealScreen::stacking().isEmpty(); }));
    }
}

void TestRealScreen::windowsStayAboveTheMainWindow_data()
{
    addWindowRows();
    addDownloadWindowRow();
}

void TestRealScreen::windowsStayAboveTheMainWindow()
{
    QFETCH(std::function<QWidget *()>, open);
    UserSettings::set(TipOfTheDay::settingsApplication(), "Options", "Show Tips at Startup", "0");
    FrmMain *main = startMainWindow();
    main->showMaximized();
    QVERIFY(RealScreen::waitFor([&] { return settled(main); }));

    QPointer<QWidget> window = open();
    QVERIFY(window);
    QVERIFY(RealScreen::waitFor([&] { return mapped(window); }));
    QVERIFY2(RealScreen::waitFor([&] { return above(window, main); }),
             qPrintable(RealScreen::describe()));

    // A click in the main window (the empty end of its menu bar) activates it, and the window
    // stays in front of it.
    const QRect bar = main->menuBar()->rect();
    RealScreen::click(main->menuBar()->mapToGlobal(QPoint(bar.right() - 10, bar.center().y())));
    QVERIFY(RealScreen::waitFor([&] { return QApplication::activeWindow() == main; }));
    QVERIFY(window);
    QVERIFY2(RealScreen::waitFor([&] { return mapped(window) && above(window, main); }),
             qPrintable(RealScreen::describe()));
}

void TestRealScreen::laterStartRaisesTheGuide()
{
    // The built program as the user starts it, and another program's window over it.
    QVERIFY(BuiltProgram::placeProgram(*m_folder));
    Database::closeAll();
    QProcessEnvironment env = BuiltProgram::environment(*m_folder, "http://127.0.0.1:9");
    const auto run = [&env, this](QProcess &process) {
        process.setProcessEnvironment(env);
        process.setProcessChannelMode(QProcess::MergedChannels);
        process.start(m_folder->filePath("Orvanel"), {});
        return process.waitForStarted();
    };
    QProcess guide;
    QVERIFY(run(guide));
    const auto guideWindow = [] {
        return RealScreen::run("xdotool", {"search", "--name", "^Orvanel 8"}).section('\n', 0, 0);
    };
    QVERIFY(RealScreen::waitFor([&] { return !guideWindow().isEmpty(); }, 60000));
    const quint64 guideId = guideWindow().toULongLong();
    QWidget other;
    other.setWindowTitle("Un altro programma");
    other.resize(1200, 900);
    other.show();
    QVERIFY(RealScreen::waitFor([&] {
        const QList<quint64> stack = RealScreen::stacking();
        return stack.indexOf(quint64(other.winId())) > stack.indexOf(guideId);
    }));

    // A plain later start ends at once and the guide comes in front.
    QProcess later;
    QVERIFY(run(later));
    QVERIFY(later.waitForFinished(60000));
    QCOMPARE(later.exitCode(), 0);
    QVERIFY2(!later.readAll().contains("gia' in esecuzione"), qPrintable(RealScreen::describe()));
    QVERIFY2(RealScreen::waitFor([&] {
                 const QList<quint64> stack = RealScreen::stacking();
                 return stack.indexOf(guideId) > stack.indexOf(quint64(other.winId()));
             }),
             qPrintable(RealScreen::describe()));
    guide.kill();
    guide.waitForFinished();
}

void TestRealScreen::escape_data()
{
    addWindowRows();
}

void TestRealScreen::escape()
{
    // Esc, pressed as the user does in the window that has the keyboard, closes it; the channel
    // selection asks first about its changes, the preferences keep what was typed.
    QFETCH(Open, open);
    UserSettings::set(TipOfTheDay::settingsApplication(), "Options", "Show Tips at Startup", "0");
    FrmMain *main = startMainWindow();
    QVERIFY(RealScreen::waitFor([&] { return mapped(main); }));
    QPointer<QWidget> window = open();
    QVERIFY(window);
    QVERIFY(RealScreen::waitFor([&] { return mapped(window) && window->isActiveWindow(); }));
    auto *channels = qobject_cast<FrmConfig *>(window);
    if (channels)
        channels->Command4->click();
    auto *preferences = qobject_cast<FrmPreferenze *>(window);
    if (preferences)
        preferences->txtProxy[0]->setText("proxy.example:3128");
    m_messages->queueAnswer(int(MsgAnswer::Cancel));
    RealScreen::key("Escape");
    QVERIFY2(RealScreen::waitFor([&] { return !window || !window->isVisible(); }),
             qPrintable(RealScreen::describe()));
    QCOMPARE(m_messages->texts(), channels ? QStringList{Global::LANG[88]} : QStringList());
    if (preferences)
        QCOMPARE(Global::Config.ProxyName, QStringLiteral("proxy.example:3128"));
}

void TestRealScreen::escapeClosesTheHoverCard()
{
    UserSettings::set(TipOfTheDay::settingsApplication(), "Options", "Show Tips at Startup", "0");
    FrmMain *main = startMainWindow();
    QVERIFY(RealScreen::waitFor([&] { return mapped(main) && main->isActiveWindow(); }));
    Views::programmeCard()->showHoverCard({DayKey::text(Clock::today()), "Rai 1", "3"},
                                          main->geometry().center());
    QPointer<QWidget> card = topLevel("FrmPopUpGhost");
    QVERIFY(card);
    // The card never takes the keyboard: Esc reaches the main window, and the card goes.
    QVERIFY(RealScreen::waitFor([&] { return card->isVisible(); }));
    RealScreen::key("Escape");
    QVERIFY(RealScreen::waitFor([&] { return !card; }));
    QVERIFY(main->isVisible());
}

void TestRealScreen::waitWindowStepsAsideForMessages()
{
    // A search that finds more than a page holds: its message box, the real one, over the wait
    // window of the search.
    const QByteArray unattended = qgetenv("ORVANEL_NONINTERACTIVE");
    qunsetenv("ORVANEL_NONINTERACTIVE");
    m_messages.reset();
    Dialogs::install();
    ProgressWindows::installForRun();
    QVERIFY(copyTree(QStringLiteral(ORVANEL_DATA_DIR "/htmlricerche"),
                     m_folder->filePath("htmlricerche")));
    Global::Config.HTMLRicerche = "Moderna.htm";
    DbError error;
    for (int channel = 2; channel <= 40; ++channel) {
        QVERIFY(SampleListings::insert(m_folder->db(DbFile::Programmi),
                                       QStringLiteral("Canale %1").arg(channel), Clock::today(),
                                       SampleListings::generalDay(), &error));
    }
    UserSettings::set(TipOfTheDay::settingsApplication(), "Options", "Show Tips at Startup", "0");
    FrmMain *main = startMainWindow();
    QVERIFY(RealScreen::waitFor([&] { return mapped(main); }));
    Views::cards()->showSearch();
    auto *search = WindowRegistry::ifLoaded<FrmRicerche>();
    QVERIFY(search);

    bool boxSeen = false;
    bool waitShownUnderBox = true;
    QTimer watch;
    watch.setInterval(100);
    connect(&watch, &QTimer::timeout, this, [&] {
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        if (!box || !mapped(box))
            return;
        boxSeen = true;
        const FrmWait *wait = WindowRegistry::ifLoaded<FrmWait>();
        waitShownUnderBox = wait && wait->isVisible();
        RealScreen::key("Return");
    });
    watch.start();
    search->VISUALIZZA_RICERCA_HTML();
    watch.stop();
    if (unattended.isNull())
        qunsetenv("ORVANEL_NONINTERACTIVE");
    else
        qputenv("ORVANEL_NONINTERACTIVE", unattended);
    QVERIFY(boxSeen);
    QVERIFY(!waitShownUnderBox);
    QVERIFY(!WindowRegistry::ifLoaded<FrmWait>()); // and gone with the job
}

namespace {

/** The screen's pixels of a point of the program's (scaled) coordinates. */
QPoint onScreen(const QWidget *widget, const QPoint &at)
{
    return widget->mapToGlobal(at) * widget->devicePixelRatioF();
}

/** The widget wholly in sight: inside every window and panel it lies in, and on the screen. */
bool wholeInSight(const QWidget *widget)
{
    if (!widget->isVisible() || widget->visibleRegion() != QRegion(widget->rect()))
        return false;
    const QRect global(widget->mapToGlobal(QPoint(0, 0)), widget->size());
    return widget->screen()->availableGeometry().contains(global)
           && widget->window()->geometry().contains(global);
}

QString describe(const QRect &r)
{
    return QStringLiteral("%1,%2 %3x%4").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
}

/** Where the style draws a scroll bar's slider, in the bar's coordinates. */
QRect sliderRect(const QScrollBar *bar)
{
    QStyleOptionSlider option;
    option.initFrom(bar);
    option.orientation = bar->orientation();
    option.minimum = bar->minimum();
    option.maximum = bar->maximum();
    option.sliderPosition = bar->sliderPosition();
    option.sliderValue = bar->value();
    option.singleStep = bar->singleStep();
    option.pageStep = bar->pageStep();
    return bar->style()->subControlRect(QStyle::CC_ScrollBar, &option, QStyle::SC_ScrollBarSlider,
                                        bar);
}

/** The colour the screen shows at a point of a widget. */
QColor onScreenColour(const QWidget *widget, const QPoint &at)
{
    const QPoint global = widget->mapToGlobal(at);
    const QImage shot
        = widget->screen()->grabWindow(0, global.x() - 2, global.y() - 2, 5, 5).toImage();
    return shot.isNull() ? QColor() : shot.pixelColor(shot.width() / 2, shot.height() / 2);
}

} // namespace

void TestRealScreen::pageBuildLeavesClicksForLater()
{
    // A search of some hundred programmes: its count moves on the screen while the page is
    // built, and a click on another command meanwhile (the side bar's MyTV) waits for the page.
    QVERIFY(copyTree(QStringLiteral(ORVANEL_DATA_DIR "/htmlricerche"),
                     m_folder->filePath("htmlricerche")));
    QVERIFY(copyTree(QStringLiteral(ORVANEL_DATA_DIR "/mytv"), m_folder->filePath("mytv")));
    Global::Config.HTMLRicerche = "Moderna.htm";
    Global::Config.HTMLmytv = "Moderna.htm";
    DbError error;
    for (int channel = 2; channel <= 40; ++channel) {
        QVERIFY(SampleListings::insert(m_folder->db(DbFile::Programmi),
                                       QStringLiteral("Canale %1").arg(channel), Clock::today(),
                                       SampleListings::busyDay(240), &error));
    }
    UserSettings::set(TipOfTheDay::settingsApplication(), "Options", "Show Tips at Startup", "0");
    FrmMain *main = startMainWindow();
    main->showMaximized();
    QVERIFY(RealScreen::waitFor([&] { return mapped(main); }));
    Views::cards()->showSearch();
    auto *search = WindowRegistry::ifLoaded<FrmRicerche>();
    QVERIFY(search);
    QVERIFY(RealScreen::waitFor([&] { return mapped(search->window()); }));
    const QWidget *myTvIcon = main->ImgIcone[7];
    QVERIFY(RealScreen::waitFor([&] { return wholeInSight(myTvIcon); }));

    struct WatchedProgress : ProgressWindows
    {
        std::function<void()> afterCount;
        void count(const QString &text) override
        {
            ProgressWindows::count(text);
            afterCount();
        }
    } progress;
    Progress::install(&progress);
    bool clicked = false;
    QString countShown;
    QList<QImage> shots; // what the screen shows of the count, each time it is new
    progress.afterCount = [&] {
        // Where the icon is now: the maximised window may have settled since.
        if (!std::exchange(clicked, true))
            RealScreen::click(onScreen(myTvIcon, myTvIcon->rect().center()));
        const FrmWait *wait = WindowRegistry::ifLoaded<FrmWait>();
        if (!wait || !wait->windowHandle()->isExposed())
            return;
        const auto *label = wait->findChild<QLabel *>(QStringLiteral("Label1"));
        if (label->text() == countShown)
            return;
        countShown = label->text();
        const QPoint at = onScreen(label, QPoint(0, 0));
        const QImage shot = label->screen()
                                ->grabWindow(0, at.x(), at.y(), label->width(), label->height())
                                .toImage();
        if (!shots.contains(shot))
            shots << shot;
    };
    search->TxtRicerca->setText(QStringLiteral("TG Sera"));
    search->VISUALIZZA_RICERCA_HTML();
    const bool myTvDuringSearch = WindowRegistry::ifLoaded<FrmMyTV>() != nullptr;
    Progress::release(&progress);

    QVERIFY(clicked);
    QVERIFY(!myTvDuringSearch);
    QVERIFY2(shots.size() >= 2, qPrintable(QString::number(shots.size())));
    QVERIFY(search->WebBrowser1->toPlainText().contains(QStringLiteral("Canale 40")));
    QVERIFY(m_messages->texts().isEmpty());
    // The click, once the page is there.
    QVERIFY(RealScreen::waitFor([] { return WindowRegistry::ifLoaded<FrmMyTV>() != nullptr; }));
}

void TestRealScreen::sideBarWithinReach()
{
    // A window as tall as a small or scaled screen allows: the side bar scrolls under the wheel
    // until each icon, and its caption, is wholly in sight.
    UserSettings::set(TipOfTheDay::settingsApplication(), "Options", "Show Tips at Startup", "0");
    FrmMain *main = startMainWindow();
    QVERIFY2(RealScreen::waitFor([&] { return settled(main); }),
             qPrintable(describe(RealScreen::frameOf(main->winId()))));

    std::vector<int> order;
    for (int i = 0; i < int(main->ImgIcone.size()); ++i)
        order.push_back(i);
    std::sort(order.begin(), order.end(), [main](int a, int b) {
        return main->ImgIcone[size_t(a)]->y() < main->ImgIcone[size_t(b)]->y();
    });
    for (const int index : order) {
        const QWidget *icon = main->ImgIcone[size_t(index)];
        const QLabel *caption = main->LabIcone[size_t(index)];
        const QScrollBar *bar = main->NavScroll->verticalScrollBar();
        const auto inSight = [&] {
            return wholeInSight(icon) && wholeInSight(caption);
        };
        for (int notch = 0; notch < 40 && !inSight(); ++notch) {
            // The wheel over the bar's lower end, where the icons are; each notch that moves the
            // bar is waited for, and one that no longer moves it ends the turning.
            const QRect shown = main->Picture2->visibleRegion().boundingRect();
            const int before = bar->value();
            RealScreen::wheelDown(
                onScreen(main->Picture2,
                         QPoint(shown.center().x() + shown.width() / 3, shown.bottom() - 8)));
            if (!RealScreen::waitFor([&] { return bar->value() != before || inSight(); }, 3000))
                break;
        }
        QVERIFY2(wholeInSight(icon) && wholeInSight(caption),
                 qPrintable(caption->text() + u' '
                            + describe(QRect(icon->mapToGlobal(QPoint(0, 0)), icon->size()))
                            + QStringLiteral(" in ") + describe(main->geometry())));
        const QPoint centre = icon->mapToGlobal(icon->rect().center());
        QVERIFY(QApplication::widgetAt(centre) == icon);
    }
}

void TestRealScreen::sideBarScrollBarWithinReach_data()
{
    QTest::addColumn<bool>("drag");
    QTest::addRow("click below the slider") << false;
    QTest::addRow("drag the slider") << true;
}

void TestRealScreen::sideBarScrollBarWithinReach()
{
    // Without a wheel the side bar's own scroll bar is the way to its lower icons: shown whole
    // beside the bar whenever the bar is taller than its room, and working under the real pointer.
    QFETCH(bool, drag);
    UserSettings::set(TipOfTheDay::settingsApplication(), "Options", "Show Tips at Startup", "0");
    FrmMain *main = startMainWindow();
    QVERIFY(RealScreen::waitFor([&] { return settled(main); }));
    QScrollArea *frame = main->NavScroll;
    QVERIFY(frame);
    QScrollBar *bar = frame->verticalScrollBar();
    // The last icon is the lowest one.
    const QWidget *last
        = *std::max_element(main->ImgIcone.begin(), main->ImgIcone.end(),
                            [](const QWidget *a, const QWidget *b) { return a->y() < b->y(); });
    if (main->Picture2->minimumHeight() <= frame->viewport()->height()) {
        // Room for the whole bar: no scroll bar takes room from it, and every icon is in sight.
        QVERIFY(!bar->isVisible());
        QVERIFY(wholeInSight(last));
        return;
    }
    const QString where = describe(QRect(bar->mapToGlobal(QPoint(0, 0)), bar->size()))
                          + QStringLiteral(" in ") + describe(main->geometry())
                          + QStringLiteral(", frame ")
                          + describe(QRect(frame->mapToGlobal(QPoint(0, 0)), frame->size()));
    QVERIFY2(bar->isVisible(), qPrintable(where));
    QVERIFY2(bar->maximum() > bar->minimum(), qPrintable(where));
    QVERIFY2(bar->width() >= bar->sizeHint().width() && bar->width() >= 8, qPrintable(where));
    QVERIFY2(bar->height() >= 3 * bar->width(), qPrintable(where));
    QVERIFY2(wholeInSight(bar), qPrintable(where));
    // Nothing covers it, and the bar it scrolls keeps its whole width beside it.
    const QPoint lower = bar->mapToGlobal(QPoint(bar->width() / 2, bar->height() * 3 / 4));
    QVERIFY2(QApplication::widgetAt(lower) == bar, qPrintable(where));
    QCOMPARE(frame->viewport()->width(), main->Picture2->width());
    QVERIFY(!wholeInSight(last));
    // It can be told from the white bar beside it: with little to scroll its slider fills
    // nearly all of it, and the style's own slider is almost white.
    const QRect slider = sliderRect(bar);
    QVERIFY(!slider.isEmpty());
    RealScreen::run(QStringLiteral("xdotool"),
                    {QStringLiteral("mousemove"), QStringLiteral("0"), QStringLiteral("0")});
    const QColor panel = main->Picture2->palette().color(QPalette::Window);
    QColor shown;
    QVERIFY2(RealScreen::waitFor([&] {
                 shown = onScreenColour(bar, slider.center());
                 return !bar->underMouse() && shown.isValid()
                        && qAbs(qGray(shown.rgb()) - qGray(panel.rgb())) >= 40;
             }),
             qPrintable(shown.name() + QStringLiteral(" beside ") + panel.name()));

    if (drag) {
        // The slider from its middle to the bar's lower end.
        const QPoint from = onScreen(bar, slider.center());
        const QPoint to = onScreen(bar, QPoint(slider.center().x(), bar->height() - 1));
        RealScreen::drag(from, to);
    } else {
        // Clicks on the track below the slider, a page each.
        const int arrow = bar->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, bar);
        const QPoint track = onScreen(bar, QPoint(bar->width() / 2, bar->height() - arrow - 4));
        for (int click = 0; click < 20 && !wholeInSight(last); ++click) {
            const int before = bar->value();
            RealScreen::click(track);
            if (!RealScreen::waitFor([&] { return bar->value() != before; }, 3000))
                break;
        }
    }
    QVERIFY2(RealScreen::waitFor([&] { return wholeInSight(last); }, 5000),
             qPrintable(describe(QRect(last->mapToGlobal(QPoint(0, 0)), last->size()))
                        + QStringLiteral(" in ") + describe(main->geometry())));
    QCOMPARE(bar->value(), bar->maximum());
}

void TestRealScreen::windowsInsideTheScreen_data()
{
    addWindowRows();
    addDownloadWindowRow();
}

void TestRealScreen::windowsInsideTheScreen()
{
    // Every window of its own opens wholly inside the screen's free area, its frame included,
    // and centred on it, however large it was designed.
    QFETCH(Open, open);
    UserSettings::set(TipOfTheDay::settingsApplication(), "Options", "Show Tips at Startup", "0");
    FrmMain *main = startMainWindow();
    QVERIFY(RealScreen::waitFor([&] { return settled(main); }));
    QPointer<QWidget> window = open();
    QVERIFY(window);
    QVERIFY(RealScreen::waitFor([&] { return mapped(window); }));
    const QRect area = RealScreen::workArea();
    QRect frame;
    const bool placed = RealScreen::waitFor([&] {
        frame = RealScreen::frameOf(window->winId());
        return area.contains(frame) && (frame.center() - area.center()).manhattanLength() <= 8;
    });
    const QString where = describe(frame) + QStringLiteral(" in ") + describe(area);
    QVERIFY2(placed, qPrintable(where));
}

void TestRealScreen::childWindowsInsideTheArea_data()
{
    QTest::addColumn<bool>("griglia");
    QTest::addColumn<bool>("restored"); // the other view opened maximised, then restored
    QTest::addRow("day card") << false << false;
    QTest::addRow("day grid") << true << false;
    QTest::addRow("day card restored") << true << true;
    QTest::addRow("day grid restored") << false << true;
}

void TestRealScreen::childWindowsInsideTheArea()
{
    // The first view opens wholly inside the main window's area, as small as that is.
    QFETCH(bool, griglia);
    UserSettings::set(TipOfTheDay::settingsApplication(), "Options", "Show Tips at Startup", "0");
    Global::Config.griglia = griglia;
    FrmMain *main = startMainWindow();
    QVERIFY(RealScreen::waitFor([&] { return settled(main); }));
    QFETCH(bool, restored);
    if (restored) {
        // The user opens the other view, which comes maximised, and restores it. The day card
        // comes from the grid's logo, after the highlights opened beside the grid: the channel
        // panel, hidden with the grid, takes room from the area when the card shows.
        FormWindow *view = nullptr;
        if (griglia) {
            QVERIFY(copyTree(QStringLiteral(ORVANEL_DATA_DIR "/htmlcards"),
                             m_folder->filePath("htmlcards")));
            Global::Config.CARD = QStringLiteral("Moderna.htm");
            Views::cards()->showHighlights();
            toolAction(main, QStringLiteral("griglia"))->trigger();
            FrmSchedaGiorno *grid = WindowRegistry::ifLoaded<FrmSchedaGiorno>();
            QVERIFY(grid);
            grid->ImgTV_Click(0);
            view = WindowRegistry::ifLoaded<FrmSchedaHtml>();
        } else {
            // As the programme card's locate opens it, beside the channel panel.
            Views::dayGrid()->show();
            view = WindowRegistry::ifLoaded<FrmSchedaGiorno>();
        }
        QVERIFY(view && view->childFrame());
        QVERIFY(RealScreen::waitFor([&] { return view->childFrame()->isMaximized(); }));
        view->childFrame()->showNormal();
        QVERIFY(RealScreen::waitFor([&] { return !view->childFrame()->isMaximized(); }));
    }
    // Every view shown in the area lies inside it, and so does the window inside each frame (a
    // frame can be held smaller than what it holds): the area needs no scroll bar.
    const auto outside = [main] {
        const QRect room = main->MDIArea->viewport()->rect();
        QStringList found;
        const QList<QMdiSubWindow *> frames = main->MDIArea->subWindowList();
        for (QMdiSubWindow *frame : frames) {
            if (!frame->isVisible())
                continue;
            QWidget *window = frame->widget();
            const QRect inside(window->mapTo(main->MDIArea->viewport(), QPoint(0, 0)),
                               window->size());
            if (!room.contains(frame->geometry()) || !room.contains(inside))
                found << window->objectName() + u' ' + describe(frame->geometry()) + u'/'
                             + describe(inside) + QStringLiteral(" in ") + describe(room);
        }
        if (main->MDIArea->horizontalScrollBar()->isVisible()
            || main->MDIArea->verticalScrollBar()->isVisible())
            found << QStringLiteral("scroll bars");
        return found;
    };
    QVERIFY(!main->MDIArea->subWindowList().isEmpty());
    QVERIFY2(RealScreen::waitFor([&] { return outside().isEmpty(); }),
             qPrintable(outside().join(u"; ")));
}

void TestRealScreen::downloadEndInsideTheScreen()
{
    // A download in which a dozen channels each miss four days of the first week, and the
    // highlights' list then fails. At its end the download window keeps its size and stays
    // wholly inside the screen, close button included, the record fields out of sight and what
    // did not come wrapped in a box of its own; Esc, pressed as the user does, closes it.
    TestHttpServer server;
    server.setRoute("/trash.txt", "trash");
    QList<ListingsFixture::Channel> channels;
    for (int code = 1; code <= 12; ++code) {
        channels.append({code, QStringLiteral("Canale numero %1").arg(code), true, code});
        ListingsFixture::serveChannel(server, code, Clock::today(), 20, 1);
        for (int d = 0; d < 7; d += 2)
            server.setFault(ListingsFixture::dayPath(code, Clock::today().addDays(d)),
                            TestHttpServer::Fault::TruncatedBody);
    }
    ListingsFixture::setChannels(channels);
    server.setFault("/orvanel/database2/highlights/lista.txt",
                    TestHttpServer::Fault::TruncatedBody);
    Global::Config.CheckUpdate = false;
    qputenv(Server::EnvironmentVariable, server.baseUrl().toUtf8());
    const auto serverGoes = qScopeGuard([] { qunsetenv(Server::EnvironmentVariable); });
    UserSettings::set(TipOfTheDay::settingsApplication(), "Options", "Show Tips at Startup", "0");
    FrmMain *main = startMainWindow();
    QVERIFY(RealScreen::waitFor([&] { return settled(main); }));

    // The window as the download command shows it, before the download starts.
    QPointer<FrmDownload> window = WindowRegistry::get<FrmDownload>();
    QVERIFY(window);
    window->showInFront();
    QVERIFY(RealScreen::waitFor([&] { return mapped(window); }));
    const QSize size = window->size();
    QVERIFY(Views::download()->download());
    QVERIFY(RealScreen::waitFor([] { return !Views::download()->isRunning(); }, 120000));
    window->layout()->activate();

    QCOMPARE(window->size(), size);
    const QRect area = RealScreen::workArea();
    QRect frame;
    const bool inside = RealScreen::waitFor([&] {
        frame = RealScreen::frameOf(window->winId());
        return area.contains(frame);
    });
    QVERIFY2(inside, qPrintable(describe(frame) + QStringLiteral(" in ") + describe(area)));
    QVERIFY(!window->Frame5->isVisible());
    const auto *box = window->findChild<QPlainTextEdit *>("TxtMancanti");
    QVERIFY(box);
    // The text and its scroll bar, each wholly in sight.
    QVERIFY(RealScreen::waitFor([&] {
        const QScrollBar *bar = box->verticalScrollBar();
        return wholeInSight(box->viewport()) && (!bar->isVisible() || wholeInSight(bar));
    }));
    QStringList days;
    for (int d = 0; d < 7; d += 2)
        days << Clock::today().addDays(d).toString("dd/MM");
    const QString summary = box->toPlainText();
    QCOMPARE(summary, window->panelText(1));
    QVERIFY2(summary.startsWith("Mancano i programmi di: Canale numero 1 (" + days.join(", "))
                 && summary.endsWith("; Canale numero 12 (" + days.join(", ") + ")"),
             qPrintable(summary));

    RealScreen::click(onScreen(window->Label1, window->Label1->rect().center()));
    QVERIFY(RealScreen::waitFor([&] { return window->isActiveWindow(); }));
    RealScreen::key("Escape");
    QVERIFY2(RealScreen::waitFor([&] { return !window || !window->isVisible(); }),
             qPrintable(RealScreen::describe()));
}

void TestRealScreen::locatedProgrammeBesideTheCard()
{
    // The card stays in front of the main window and its grid; after a locate it stands beside
    // the programme's cell, never over it.
    UserSettings::set(TipOfTheDay::settingsApplication(), "Options", "Show Tips at Startup", "0");
    FrmMain *main = startMainWindow();
    main->showMaximized();
    QVERIFY(RealScreen::waitFor([&] { return mapped(main); }));
    const ProgrammeKey key{DayKey::text(Clock::today()), "Rai 1", "3"};
    Views::programmeCard()->showCard(key);
    QPointer<FrmPopUp> card = WindowRegistry::ifLoaded<FrmPopUp>();
    QVERIFY(card);
    QVERIFY(RealScreen::waitFor([&] { return mapped(card); }));
    // The programme's cell as the screen shows it, the part in view.
    const auto cell = [&key]() -> QRect {
        const FrmSchedaGiorno *grid = WindowRegistry::ifLoaded<FrmSchedaGiorno>();
        const std::optional<QRect> at = grid && grid->isVisible() ? grid->cellOnScreen(key)
                                                                  : std::nullopt;
        const qreal ratio = grid ? grid->devicePixelRatioF() : 1;
        return at ? QRect(at->topLeft() * ratio, at->size() * ratio) : QRect();
    };
    // Clicked where the window manager has put the card, once the program knows it; done when
    // the card has handled the click (the grid may scroll to the cell meanwhile).
    const auto locate = [&card] {
        const bool settled = RealScreen::waitFor(
            [&card] { return RealScreen::frameOf(card->winId()) == card->frameGeometry(); });
        const QSignalSpy handled(card->Image8, &ClickableLabel::clicked);
        RealScreen::click(onScreen(card->Image8, card->Image8->rect().center()));
        return settled && RealScreen::waitFor([&handled] { return handled.count() == 1; });
    };
    const auto covers = [&card, &cell] {
        return RealScreen::frameOf(card->winId()).intersects(cell());
    };
    QVERIFY(locate());
    QVERIFY(RealScreen::waitFor([&] { return !cell().isEmpty(); }));
    QVERIFY2(RealScreen::waitFor([&] { return !covers(); }),
             qPrintable(describe(RealScreen::frameOf(card->winId())) + QStringLiteral(" over ")
                        + describe(cell())));

    // Put over the cell by hand, the card steps aside at the next locate.
    card->move(cell().center() - QPoint(card->frameGeometry().width() / 2, 20));
    QVERIFY(RealScreen::waitFor(covers));
    QVERIFY(locate());
    QVERIFY2(RealScreen::waitFor([&] { return !covers(); }),
             qPrintable(describe(RealScreen::frameOf(card->winId())) + QStringLiteral(" over ")
                        + describe(cell())));
    QVERIFY(RealScreen::workArea().contains(RealScreen::frameOf(card->winId())));
    QVERIFY2(mapped(card) && above(card, main), qPrintable(RealScreen::describe()));
}

namespace {

/** Counts the mouse button releases a widget receives. */
class ReleaseCounter : public QObject
{
public:
    explicit ReleaseCounter(QWidget *widget)
        : QObject(widget)
    {
        widget->installEventFilter(this);
    }
    int count = 0;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::MouseButtonRelease)
            ++count;
        return QObject::eventFilter(watched, event);
    }
};

/** Points of a results page, in its viewport, where no link is: beside each title, between
 *  rows, and the page's margins. */
QList<QPoint> blankPoints(CardBrowser *page)
{
    QList<QRect> titles;
    for (QTextBlock block = page->document()->begin(); block.isValid(); block = block.next()) {
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            const QTextCharFormat format = fragment.charFormat();
            if (format.anchorHref().isEmpty() || !format.anchorNames().join(u' ').contains(u'#'))
                continue;
            QTextCursor end(page->document());
            end.setPosition(fragment.position() + fragment.length());
            titles << page->cursorRect(end);
        }
    }
    const QRect room = page->viewport()->rect();
    QList<QPoint> candidates{QPoint(2, room.height() / 2),
                             QPoint(room.width() - 3, room.height() / 3),
                             QPoint(room.width() / 2, room.height() - 3)};
    for (qsizetype i = 0; i < titles.size() && i < 6; ++i) {
        candidates << titles[i].center() + QPoint(40, 0);
        if (i + 1 < titles.size())
            candidates << QPoint(titles[i].left() - 4,
                                 (titles[i].bottom() + titles[i + 1].top()) / 2);
    }
    QList<QPoint> blank;
    for (const QPoint &point : std::as_const(candidates)) {
        if (room.contains(point) && page->anchorAt(point).isEmpty())
            blank << point;
    }
    return blank;
}

} // namespace

void TestRealScreen::blankClicksInTheSearchDoNothing_data()
{
    QTest::addColumn<QString>("behind");   // the view open behind the search
    QTest::addColumn<bool>("fromIconBar"); // else the toolbar's "Cerca"
    QTest::addColumn<QString>("earlier");  // the words of a search run before, if any
    QTest::addRow("day card, toolbar") << "day card" << false << QString();
    QTest::addRow("day card, icon bar") << "day card" << true << QString();
    QTest::addRow("day card after a tree rebuild") << "tree rebuilt" << true << QString();
    QTest::addRow("report") << "report" << false << QString();
    QTest::addRow("grid") << "grid" << true << QString();
    // A search that finds nothing marks "*", which stays beside the next search's results
    // (only a day card clears it): that mark is older than the clicks, which add nothing.
    QTest::addRow("after a search that found nothing") << "day card" << false << "zzqx";
}

void TestRealScreen::blankClicksInTheSearchDoNothing()
{
    // Clicks in a search page where no programme is (beside a title, between rows, in the
    // margins) open nothing, write no page and leave the status bar as it was.
    QFETCH(QString, behind);
    QFETCH(bool, fromIconBar);
    QFETCH(QString, earlier);
    for (const char *folder : {"htmlcards", "htmlricerche", "htmlreport"})
        QVERIFY(copyTree(QStringLiteral(ORVANEL_DATA_DIR "/") + QLatin1String(folder),
                         m_folder->filePath(QLatin1String(folder))));
    Global::Config.CARD = Global::Config.HTMLRicerche = Global::Config.HTMLReport
        = QStringLiteral("Moderna.htm");
    UserSettings::set(TipOfTheDay::settingsApplication(), "Options", "Show Tips at Startup", "0");
    FrmMain *main = startMainWindow();
    main->showMaximized();
    // Maximised on the screen, not only asked to be: the command's place is taken from it.
    QVERIFY(RealScreen::waitFor([&] {
        return settled(main) && RealScreen::frameOf(main->winId()) == RealScreen::workArea();
    }));

    if (behind == "report") {
        Views::cards()->showReportWindow();
        FrmReport *report = WindowRegistry::ifLoaded<FrmReport>();
        QVERIFY(report);
        report->VISUALIZZA_RICERCA_HTML_REPORT();
    } else if (behind == "grid") {
        toolAction(main, QStringLiteral("griglia"))->trigger();
        QVERIFY(WindowRegistry::ifLoaded<FrmSchedaGiorno>());
    } else {
        const QList<QTreeWidgetItem *> found = main->TreeView1->findItems(
            QStringLiteral("Rai 1"), Qt::MatchExactly | Qt::MatchRecursive);
        QVERIFY(!found.isEmpty());
        main->TreeView1->setCurrentItem(found.first());
        main->TreeView1_NodeClick();
        if (behind == "tree rebuilt")
            main->LOAD_TV();
    }

    QWidget *command = fromIconBar ? static_cast<QWidget *>(main->ImgIcone[6])
                                   : main->Toolbar3->widgetForAction(
                                         toolAction(main, QStringLiteral("cerca")));
    // Nothing of the view's opening (a wait window) stands over the command any more.
    QVERIFY(RealScreen::waitFor([&] {
        return settled(main) && wholeInSight(command) && !WindowRegistry::ifLoaded<FrmWait>();
    }));
    RealScreen::click(onScreen(command, command->rect().center()));
    QVERIFY(RealScreen::waitFor([] { return WindowRegistry::ifLoaded<FrmRicerche>() != nullptr; }));
    FrmRicerche *search = WindowRegistry::ifLoaded<FrmRicerche>();
    QVERIFY(RealScreen::waitFor([&] { return search->TxtRicerca->isVisible(); }));
    if (!earlier.isEmpty()) {
        search->TxtRicerca->setText(earlier);
        search->Command1->click();
        QVERIFY(RealScreen::waitFor(
            [&] { return search->WebBrowser1->toPlainText().contains(u"Nessun programma"); }));
        QCOMPARE(main->StatusBar1->panelText(1), QStringLiteral("*"));
    }
    search->TxtRicerca->setText(QStringLiteral("TG"));
    search->Command1->click();
    CardBrowser *page = search->WebBrowser1;
    QVERIFY(RealScreen::waitFor([&] { return page->toPlainText().contains(u"TG Sera"); }));
    QVERIFY(RealScreen::waitFor([&] { return mapped(main) && page->isVisible(); }));
    const QList<QPoint> points = blankPoints(page);
    QVERIFY2(points.size() >= 6, qPrintable(QString::number(points.size())));

    const QStringList panels{main->StatusBar1->panelText(1), main->StatusBar1->panelText(2)};
    const QStringList pages{"temp.htm", "tempricerche.htm", "tempreport.htm"};
    for (const QString &file : pages)
        QFile::remove(AppPaths::path(QStringLiteral("\\") + file));
    const QString shown = page->toHtml();
    ReleaseCounter releases(page->viewport());
    for (const QPoint &point : points) {
        const int before = releases.count;
        RealScreen::click(onScreen(page->viewport(), point));
        QVERIFY(RealScreen::waitFor([&] { return releases.count > before; }));
    }
    // What a click would have set going has had its turns of the event loop.
    bool settled = false;
    QTimer::singleShot(
        0, this, [this, &settled] { QTimer::singleShot(0, this, [&settled] { settled = true; }); });
    QVERIFY(RealScreen::waitFor([&] { return settled; }));

    QCOMPARE((QStringList{main->StatusBar1->panelText(1), main->StatusBar1->panelText(2)}), panels);
    for (const QString &file : pages)
        QVERIFY2(!QFile::exists(AppPaths::path(QStringLiteral("\\") + file)), qPrintable(file));
    QVERIFY(!WindowRegistry::ifLoaded<FrmPopUp>());
    QCOMPARE(page->toHtml(), shown);
}

int main(int argc, char *argv[])
{
    // The screen's size: a small one (ORVANEL_TEST_SCREEN=800x600) shows what a large one hides.
    RealScreen screen(qEnvironmentVariable("ORVANEL_TEST_SCREEN", QStringLiteral("1280x1024")));
    g_screen = &screen;
    QApplication app(argc, argv);
    TestRealScreen test;
    return QTest::qExec(&test, argc, argv);
}

#include "TestRealScreen.moc"
