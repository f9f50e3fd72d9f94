/*
 * Fills the program's windows with long but plausible texts, shows them and fails when cutTexts
 * reports a text as cut. initTestCase wires language and views once. init then builds a program
 * folder with listings for two channels before each test function and each data row, and cleanup
 * drops it. The tests get windows through WindowRegistry, Views or the windows' own show
 * functions, set their texts and pass them to verifyWhole. namedCommandsExist works differently:
 * it compares names quoted in the start page and the day card with texts the windows really carry.
 */
#include "acquisition/DownloadService.h"
#include "acquisition/FetchLabels.h"
#include "acquisition/FrmDownload.h"
#include "acquisition/FrmElaboraD.h"
#include "app/ConfigStore.h"
#include "app/DayKey.h"
#include "app/Global.h"
#include "app/InterfaceLanguage.h"
#include "app/Language.h"
#include "app/Views.h"
#include "app/ui/ElidingLabel.h"
#include "app/ui/FrmAbout.h"
#include "app/ui/FrmPreferenze.h"
#include "app/ui/HelpWindow.h"
#include "app/ui/SettingsWindows.h"
#include "app/ui/SplashWindows.h"
#include "app/ui/frmTip.h"
#include "cards/CardsViewImpl.h"
#include "cards/FrmSchedaHtml.h"
#include "daygrid/DayGrid.h"
#include "mainwindow/FrmMain.h"
#include "platform/Clock.h"
#include "platform/Win1252.h"
#include "platform/ui/WindowRegistry.h"
#include "programmecard/FrmPopUp.h"
#include "programmecard/FrmPopUpGhost.h"
#include "programmecard/ProgrammeCard.h"

#include "Fakes.h"
#include "SampleListings.h"
#include "TestProgramFolder.h"
#include "WholeTexts.h"

#include <QAbstractButton>
#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QMenuBar>
#include <QRegularExpression>
#include <QSet>
#include <QTest>
#include <QTextDocument>

#include <memory>

/**
 * Every text of the windows is whole, as the shipped Italian interface shows it, at the default
 * font and at the scale the test runs with (CTest runs it at 100% and at 150%).
 */
class TestWholeTexts : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void downloadWindow_data();
    void downloadWindow();
    void postImportWindow();
    void splashAndWaitWindows();
    void mainWindow_data();
    void mainWindow();
    void programmeCards_data();
    void programmeCards();
    void smallWindows();
    void namedCommandsExist();

private:
    /** Shows the window and fails the test with every text it cuts. */
    static void verifyWhole(QWidget *window);

    // Rebuilt by init and dropped by cleanup, so listings inserted by one row never reach the
    // next.
    std::unique_ptr<TestProgramFolder> m_folder;
    std::unique_ptr<RecordingStatusSink> m_status;
};

void TestWholeTexts::initTestCase()
{
    // The locale is derived from the name of the same language file that init loads into
    // Global::LANG.
    InterfaceLanguage::apply(InterfaceLanguage::localeOf(QStringLiteral("Italiano.ini")));
    // The windows as the program wires them.
    Cards::registerViews();
    // The tests reach the cards through Views, so the registrations come before any window is
    // opened.
    registerDayGrid();
    registerProgrammeCard();
    HelpWindow::registerViewer();
}

// Qt Test calls this before each data row as well as each plain test. When a check fails here, the
// test function or row that follows is not run.
void TestWholeTexts::init()
{
    m_folder = std::make_unique<TestProgramFolder>();
    QVERIFY(m_folder->isValid());
    const LanguageLoad load
        = Language::load(QStringLiteral(ORVANEL_LANGUAGES_DIR "/Italiano.ini"), Global::LANG);
    // The tests read fixed entries such as LANG[84] and LANG[186], so a language file that loads
    // only in part stops them here.
    QVERIFY(load.complete);
    // Runs before the test body, so the griglia value that mainWindow and namedCommandsExist set
    // afterwards is the one in force.
    Global::CARICA_CONFIGURAZIONE();
    // A realistic day for two channels, marks and long titles included.
    DbError error;
    // Both channels get their listings for Clock::today(), the same day the cards are asked for
    // later; "Rai 1" is the channel those tests show.
    for (const char *channel : {"Rai 1", "Canale 5"}) {
        QVERIFY2(SampleListings::insert(m_folder->db(DbFile::Programmi),
                                        QString::fromLatin1(channel), Clock::today(),
                                        SampleListings::generalDay(), &error),
                 qPrintable(error.text()));
    }
}

void TestWholeTexts::cleanup()
{
    m_folder.reset();
    // Windows released with deleteLater wait for a DeferredDelete event, which processEvents does
    // not deliver here. Sending it by hand, to all receivers, keeps widgets of one row from living
    // on into the next.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// A failed QVERIFY returns from this function only. The test is marked as failed, but the caller
// goes on with its next step, so callers must not count on a passed check.
void TestWholeTexts::verifyWhole(QWidget *window)
{
    // Callers that place a window themselves, with showCentred or showInFront, have already shown
    // it, and it is left as it stands.
    if (!window->isVisible())
        window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window));
    // Changed texts post layout requests. They are handled here so that cutTexts measures the
    // final geometry.
    QCoreApplication::processEvents();
    // ORVANEL_TEXT_PICTURES=<folder> keeps a picture of every window checked, to look at.
    const QString pictures = qEnvironmentVariable("ORVANEL_TEXT_PICTURES");
    if (!pictures.isEmpty()) {
        // Counts over the whole run, so two pictures of the same window get different numbers and
        // the second does not overwrite the first.
        static int taken = 0;
        window->grab().save(
            QStringLiteral("%1/%2-%3.png").arg(pictures).arg(++taken).arg(window->objectName()));
    }
    const QStringList cut = cutTexts(window);
    // The message starts with a line break, so each cut text stands on a line of its own in the
    // test output.
    QVERIFY2(cut.isEmpty(), qPrintable(QLatin1String("\n") + cut.join(u'\n')));
}

void TestWholeTexts::downloadWindow_data()
{
    QTest::addColumn<QString>("statusLine");
    QTest::addRow("connecting") << "Collegamento con il server in corso...";
    QTest::addRow("done") << "Importazione Completata.";
    QTest::addRow("stopped") << "Importazione Interrotta.";
    QTest::addRow("failed") << "Importazione Non Completata.";
}

// Checks the window twice for each status line: with the walk running and every field filled, then
// after the walk has ended with nothing new.
void TestWholeTexts::downloadWindow()
{
    QFETCH(QString, statusLine);
    FrmDownload *window = WindowRegistry::get<FrmDownload>();
    window->showInFront();
    window->setStatusLine(statusLine);
    window->setDayLabel(QStringLiteral("31/12/2026"));
    window->setStopButtonVisible(true);
    // Nine-digit byte counts give the counters wide numbers to hold.
    window->showFileBytes(FetchLabels::kiloBytesText(999'999'999));
    window->showTotalBytes(FetchLabels::kiloBytesText(999'999'999));
    // The dereference relies on speedText having a text for these two arguments.
    window->showSpeed(*FetchLabels::speedText(999'999'999, 1));
    window->setPanelText(1, QStringLiteral("Collegamento Server...."));
    verifyWhole(window);
    // The end of a walk that brought nothing new, where the running notice stood.
    window->setWalkRunning(false);
    // The signal is emitted by hand in place of a real download. Label8 changes only if the window
    // listens to the service, so its text is compared before the window is measured again.
    emit DownloadService::instance()->walkEnded(DownloadCycle::End::Completed, true);
    QCOMPARE(window->Label8->text(), FrmDownload::nothingNewText());
    verifyWhole(window);
}

void TestWholeTexts::postImportWindow()
{
    FrmElaboraD *window = WindowRegistry::get<FrmElaboraD>();
    window->show();
    // Both phase texts come from the language file, and the counter beside them is given
    // five-digit numbers to take up room.
    for (const QString &phase : {Global::LANG[84], Global::LANG[85]}) {
        window->setPhaseText(phase);
        window->setCounterText(QStringLiteral("Fase 2 : 99999/99999"));
        verifyWhole(window);
    }
}

void TestWholeTexts::splashAndWaitWindows()
{
    FrmInizio *splash = WindowRegistry::get<FrmInizio>();
    splash->showCentred();
    // Half of the steps are literals and half come from Global::LANG, so the splash is measured
    // with both kinds of text.
    for (const QString &step :
         {QStringLiteral("Loading Language..."), QStringLiteral("Costruzione Griglia"),
          QStringLiteral("Clean Obsolete Listings"), Global::LANG[155], Global::LANG[156],
          Global::LANG[186]}) {
        splash->showStep(step);
        verifyWhole(splash);
    }
    WindowRegistry::unload<FrmInizio>();

    FrmWait *wait = WindowRegistry::get<FrmWait>();
    wait->showCentred();
    for (const QString &step : {Global::LANG[155], Global::LANG[156], Global::LANG[186],
                                QStringLiteral("Ricerca Upgrade e Nuove Versioni...")}) {
        wait->setStep(step);
        verifyWhole(wait);
    }
}

void TestWholeTexts::mainWindow_data()
{
    QTest::addColumn<bool>("griglia");
    QTest::addRow("with the grid") << true;
    QTest::addRow("with the day card") << false;
}

void TestWholeTexts::mainWindow()
{
    QFETCH(bool, griglia);
    // Set before the main window is created, so that the window opens with the view this row is
    // about.
    Global::Config.griglia = griglia;
    FrmMain *window = FrmMain::showMainWindow({});
    // A fixed size gives the texts the same room on every run, whatever size the window opened
    // with.
    window->resize(1024, 740);
    // The day card needs a channel and a day that have listings; init has inserted "Rai 1" for
    // today.
    if (!griglia && Views::cards())
        Views::cards()->showDayCard(QStringLiteral("Rai 1"), Clock::today());
    verifyWhole(window);
    // Reached even when verifyWhole fails, since that returns only from itself. The window is thus
    // gone before cleanup drops the program folder.
    delete window;
}

void TestWholeTexts::programmeCards_data()
{
    QTest::addColumn<int>("position");
    for (int position : {1, 5, 9})
        QTest::addRow("programme %d", position) << position;
    // 90 is the Numerazione of the programme that programmeCards inserts itself; the other
    // positions come from the sample listings.
    QTest::addRow("long title and kind") << 90;
}

void TestWholeTexts::programmeCards()
{
    QFETCH(int, position);
    DbError error;
    // Inserted for every row, not just for position 90, because init starts each row with a new
    // database. Only the day is bound; the other values stand in the statement.
    QVERIFY(Database::exec(
        m_folder->db(DbFile::Programmi),
        "INSERT INTO Programmi (Data, Palinsesto, Numerazione, ORA, Titolo, Type, Durata, Genere, "
        "Descrizione) VALUES (?, 'Rai 1', 90, '23:55', 'Il commissario Montalbano: la giostra "
        "degli scambi, episodio speciale in due parti con i protagonisti della serie', "
        "'Serie TV poliziesca italiana in replica', 120, 'Poliziesco', 'Trama')",
        {DayKey::of(Clock::today())}, &error));
    const ProgrammeKey key{DayKey::text(Clock::today()), QStringLiteral("Rai 1"),
                           QString::number(position)};
    Views::programmeCard()->showCard(key);
    // ifLoaded is followed by a null check, so the test fails here if showCard has not loaded the
    // card.
    FrmPopUp *card = WindowRegistry::ifLoaded<FrmPopUp>();
    QVERIFY(card);
    verifyWhole(card);
    // A title longer than its two lines ends in "…"; the card's commands still get all of it.
    auto *title = qobject_cast<ElidingLabel *>(card->Label2);
    QVERIFY(title);
    // Works in both directions: the titles at 1, 5 and 9 must fit without eliding, and the one at
    // 90 must not.
    QCOMPARE(title->isElided(), position == 90);
    if (position == 90)
        QVERIFY(title->text().endsWith(QStringLiteral("protagonisti della serie")));

    // The same key is used again, so the hover card is measured with the long title too.
    Views::programmeCard()->showHoverCard(key, QPoint(100, 100));
    FrmPopUpGhost *hover = WindowRegistry::ifLoaded<FrmPopUpGhost>();
    QVERIFY(hover);
    verifyWhole(hover);
}

void TestWholeTexts::smallWindows()
{
    verifyWhole(FrmAbout::showAbout());
    verifyWhole(frmTip::showTip());
}

// Collects the names the windows offer, then the texts that quote commands, and reports each
// quoted name that is not on offer.
void TestWholeTexts::namedCommandsExist()
{
    // Every command or setting that the start page and the empty day card name between double
    // quotes is one the user finds under that name: an action, a button or a box of the main
    // window or the preferences, or a template of the day card.
    QVERIFY(QFile::copy(QStringLiteral(ORVANEL_DATA_DIR "/begin.htm"),
                        m_folder->filePath("begin.htm")));
    // QFile::copy does not create folders, so the target folder has to exist first.
    QVERIFY(QDir().mkpath(m_folder->filePath("htmlcards")));
    for (const char *name : {"Moderna.htm", "Compatta.htm"})
        QVERIFY(QFile::copy(QStringLiteral(ORVANEL_DATA_DIR "/htmlcards/") + name,
                            m_folder->filePath("htmlcards/") + name));
    // With the day card in place of the grid, the main window is expected to load FrmSchedaHtml,
    // which is looked up below.
    Global::Config.griglia = false;
    // Owned here because any failed check below returns at once, and the window must still be
    // deleted.
    std::unique_ptr<FrmMain> main(FrmMain::showMainWindow({}));
    SettingsWindows::showPreferences();
    auto *preferences = WindowRegistry::ifLoaded<FrmPreferenze>();
    QVERIFY(preferences);
    // Called directly, so the test does not wait for the window system to activate the window.
    preferences->formActivate();
    auto *card = WindowRegistry::ifLoaded<FrmSchedaHtml>();
    QVERIFY(card);
    card->formActivate();

    QSet<QString> names;
    // Brings a text to the form a reader sees: "&Apri" is stored as "Apri", and runs of white
    // space become one space.
    const auto take = [&names](const QString &text) {
        names.insert(QString(text).remove(u'&').simplified());
    };
    // The casts give the list one element type. findChildren searches at every depth, so nested
    // panels and hidden pages count as well.
    for (QWidget *window :
         {static_cast<QWidget *>(main.get()), static_cast<QWidget *>(preferences)}) {
        for (const QAction *action : window->findChildren<QAction *>())
            take(action->text());
        for (const QAbstractButton *button : window->findChildren<QAbstractButton *>())
            take(button->text());
        for (const QLabel *label : window->findChildren<QLabel *>())
            take(label->text());
    }
    // Templates count by name without extension: "Moderna.htm" is offered as "Moderna".
    for (int i = 0; i < card->Combo1->count(); ++i)
        take(QFileInfo(card->Combo1->itemText(i)).completeBaseName());

    QStringList texts;
    for (const QLabel *label : std::as_const(card->LabSpiega))
        texts << label->text();
    QFile begin(m_folder->filePath("begin.htm"));
    QVERIFY(begin.open(QIODevice::ReadOnly));
    // Converting to plain text drops the tags, so quotes round attribute values are not taken for
    // command names.
    QTextDocument page;
    page.setHtml(Win1252::decode(begin.readAll()));
    texts << page.toPlainText();
    // Matches are consumed in pairs: "Apri" o "Chiudi" gives Apri and Chiudi, not the words
    // between them. Leaving out angle brackets keeps a match from running across a tag.
    static const QRegularExpression quoted(QStringLiteral("\"([^\"<>]{2,40})\""));
    QStringList nowhere;
    int named = 0;
    for (const QString &text : std::as_const(texts)) {
        for (const QRegularExpressionMatch &m : quoted.globalMatch(text)) {
            const QString name = m.captured(1).simplified();
            ++named;
            if (!names.contains(name))
                nowhere << name;
        }
    }
    // A name said to be a menu's is the title of a menu of the main window.
    QSet<QString> menus;
    // Gives only the titles on the bar itself, so a command inside a menu does not pass as a menu.
    for (const QAction *menu : main->menuBar()->actions())
        menus.insert(QString(menu->text()).remove(u'&').simplified());
    // Accepts menu, menù and menu' before the quoted name, in either case: both Menù "File" and
    // menu' "File" yield File.
    static const QRegularExpression menu(QStringLiteral("men[u\u00f9]'?\\s+\"([^\"]+)\""),
                                         QRegularExpression::CaseInsensitiveOption);
    for (const QString &text : std::as_const(texts)) {
        for (const QRegularExpressionMatch &m : menu.globalMatch(text)) {
            if (!menus.contains(m.captured(1).simplified()))
                nowhere << QStringLiteral("menu ") + m.captured(1);
        }
    }
    // Guards against an empty pass: if no quotes were found, nowhere would be empty too and the
    // next check would prove nothing.
    QVERIFY(named >= 4);
    QVERIFY2(nowhere.isEmpty(), qPrintable(nowhere.join(QStringLiteral(", "))));
}

// Widgets need a full QApplication, which this macro creates.
QTEST_MAIN(TestWholeTexts)
#include "TestWholeTexts.moc"
