/*
 * Drives the card windows and their browser as a user would, and checks the pages written, the
 * commands run and the texts left in the status bar. init() gives each test a new programme folder
 * with a database, templates and pictures, and recorders that stand in for messages, the status
 * bar and the programme card. Windows are opened through CardsViewImpl or WindowRegistry, which
 * keeps one window of each class, and they read the shared Global settings and texts. Those must
 * therefore be set before the window is made or activated.
 */
#include "Fakes.h"
#include "LoopPasses.h"
#include "SampleListings.h"
#include "TestProgramFolder.h"
#include "ViewFakes.h"
#include "app/Global.h"
#include "app/ListingsChanges.h"
#include "app/ui/ProgressWindows.h"
#include "app/ui/SplashWindows.h"
#include "cards/CardBrowser.h"
#include "cards/CardsViewImpl.h"
#include "cards/FrmHigh.h"
#include "cards/FrmMyTV.h"
#include "cards/FrmReport.h"
#include "cards/FrmRicerche.h"
#include "cards/FrmSchedaHtml.h"
#include "platform/ui/ActivationFilter.h"

#include <QAction>
#include <QBuffer>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPrinter>
#include <QPushButton>
#include <QScrollBar>
#include <QSqlQuery>
#include <QTest>
#include <QTextBlock>
#include <QToolBar>

#include <functional>

namespace {

// A Saturday, which myTvWindow() relies on when it looks for "sabato"; thirty days later is
// 13/04/2026, the last day of its page.
const QDate kDay(2026, 3, 14);

// Gives empty bytes for a file that is missing as well as for an empty one, so callers check for
// emptiness and name the file when they fail.
QByteArray dataFile(const QString &relative)
{
    QFile file(QStringLiteral(ORVANEL_DATA_DIR "/") + relative);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

/** The middle of the first occurrence of `text` in the page, in viewport coordinates. */
QPoint pointOf(CardBrowser *browser, const QString &text)
{
    // The search starts at the top of the document. Text that is not there gives a point outside
    // the viewport.
    QTextCursor found = browser->document()->find(text);
    if (found.isNull())
        return {-1, -1};
    QTextCursor at(browser->document());
    // Two characters in, the cursor lies inside the text and not on its edge, where a link might
    // not yet be hit. The text looked for must have at least two characters.
    at.setPosition(found.selectionStart() + 2);
    browser->setTextCursor(at);
    // Scrolling comes before measuring: cursorRect() is relative to the viewport, so a rectangle
    // taken earlier would be out of date.
    browser->ensureCursorVisible();
    return browser->cursorRect(at).center();
}

} // namespace

class TestCardWindows : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void loadFillsTemplateList();
    void missingTemplateFolder();
    void activationTexts();
    void dayCardAndEmptyDay();
    void emptyListingsSayWhatToDo();
    void emptyChooserOnlyWarns();
    void clickOnProgrammeOpensCard();
    void clickOpensCardOfAnyChannelName_data();
    void clickOpensCardOfAnyChannelName();
    void linkWithoutIdOnlyScrolls();
    void followLink_data();
    void followLink();
    void rewrittenPageIsShown();
    void windowWritesItsOwnCard();
    void refreshLeavesTheStatusBar_data();
    void refreshLeavesTheStatusBar();
    void printToPdf();
    void toolbar();
    void deadButtonsLookDead_data();
    void deadButtonsLookDead();
    void templateChoiceRewritesCard();
    void importAndClose();
    void childOfMainWindow();
    void pagesAndPictures();
    void reportWindow();
    void reportFollowsTheDate();
    void searchWindow();
    void myTvWindow();
    void openPagesFollowTheListings();
    void openingRunsNoLoop_data();
    void openingRunsNoLoop();
    void pagesBuildWithoutNestedLoops_data();
    void pagesBuildWithoutNestedLoops();
    void highlightsWindow();
    void highlightLinksOpenAsLinks_data();
    void highlightLinksOpenAsLinks();
    void settingAside();

private:
    FrmSchedaHtml *showCard(const QString &channel = QStringLiteral("Rai 1"));
    void copyDataFiles(const QStringList &files);
    /** The report, search and MyTV pages with their "Moderna" templates, chosen. */
    void useModernaPages();

    std::unique_ptr<TestProgramFolder> m_folder;
    std::unique_ptr<RecordingMessageSink> m_messages;
    RecordingStatusSink m_status;
    std::unique_ptr<FakeProgrammeCard> m_card;
    CardsViewImpl m_cards;
};

void TestCardWindows::initTestCase()
{
    ActivationFilter::install();
}

// A check that fails here makes Qt Test skip the test function, so the tests can take the folder,
// the files and the listings as given.
void TestCardWindows::init()
{
    m_folder = std::make_unique<TestProgramFolder>();
    QVERIFY(m_folder->isValid());
    m_messages = std::make_unique<RecordingMessageSink>();
    // A new value is assigned to the same object, which empties the panels left by the test before
    // while the address handed to Status stays valid.
    m_status = RecordingStatusSink();
    m_card = std::make_unique<FakeProgrammeCard>();
    Status::setMainSink(&m_status);
    for (const char *file :
         {"begin.htm", "htmlcards/Moderna.htm", "htmlcards/Compatta.htm", "htmlcards/lente.gif",
          "htmlcards/postit.gif", "htmlcards/registra.gif", "htmlcards/trasparente.gif",
          "Covers/none.jpg"}) {
        const QByteArray bytes = dataFile(QString::fromLatin1(file));
        QVERIFY2(!bytes.isEmpty(), file);
        QVERIFY(m_folder->writeFile(QString::fromLatin1(file), bytes));
    }
    // Global settings outlive a test, and some tests pick another template, so the name is set
    // again each time.
    Global::Config.CARD = QStringLiteral("Moderna.htm");
    DbError error;
    // "Rai 1" on kDay is the one channel with programmes at the start. "Rai 5" has none and serves
    // as the empty day.
    QVERIFY(SampleListings::insert(m_folder->db(DbFile::Programmi), QStringLiteral("Rai 1"), kDay,
                                   SampleListings::generalDay(), &error));
}

void TestCardWindows::cleanup()
{
    // The hook set by printToPdf() refers to that test's local variables and must not survive it.
    CardBrowser::setPrintDialogHook({});
    m_card.reset();
    Status::setMainSink(nullptr);
    m_folder.reset();
    // Windows closed with a delayed deletion are destroyed now, while the message recorder still
    // exists; it is released last.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    m_messages.reset();
}

// Shows the card of kDay and returns the registry's window, the same one on repeated calls unless
// it was closed in between. An empty channel is allowed and leads to the start page.
FrmSchedaHtml *TestCardWindows::showCard(const QString &channel)
{
    m_cards.showDayCard(channel, kDay);
    FrmSchedaHtml *window = WindowRegistry::ifLoaded<FrmSchedaHtml>();
    // Maximising settles after the window is shown; pointer positions need the final layout.
    if (window && QTest::qWaitForWindowExposed(window->frameWindow()))
        QCoreApplication::processEvents();
    return window;
}

void TestCardWindows::loadFillsTemplateList()
{
    FakeDate date(kDay); // the main window, which keeps the active view
    // An extension in capitals must be accepted, while the .txt file in the same folder must be
    // left out.
    QVERIFY(m_folder->writeFile(QStringLiteral("htmlcards/altra.HTM"), "x"));
    QVERIFY(m_folder->writeFile(QStringLiteral("htmlcards/note.txt"), "x"));
    QVERIFY(!WindowRegistry::ifLoaded<FrmSchedaHtml>());
    m_cards.showDayCardWindow();
    auto *window = WindowRegistry::ifLoaded<FrmSchedaHtml>();
    QVERIFY(window && window->isVisible());
    QVERIFY(WindowRegistry::ifLoaded<FrmSchedaHtml>());
    QCOMPARE(date.view, 1);
    QVERIFY(window->WebBrowser1->source().toLocalFile().endsWith(QStringLiteral("/begin.htm")));
    QVERIFY(window->WebBrowser1->toPlainText().contains(QStringLiteral("Benvenuto in Orvanel")));
    QStringList items;
    for (int i = 0; i < window->Combo1->count(); ++i)
        items << window->Combo1->itemText(i);
    // Sorted without regard to case: by character code, "Compatta.htm" and "Moderna.htm" would
    // come before "altra.HTM".
    QCOMPARE(items, (QStringList{"altra.HTM", "Compatta.htm", "Moderna.htm"}));
    QCOMPARE(window->Combo1->currentText(), QStringLiteral("Moderna.htm"));

    // A stored name that is no file of the folder gives way to the first template, and showing
    // it chooses nothing.
    WindowRegistry::unload<FrmSchedaHtml>();
    Global::Config.CARD = QStringLiteral("Sparita.htm");
    window = WindowRegistry::get<FrmSchedaHtml>();
    QCOMPARE(window->Combo1->currentText(), QStringLiteral("altra.HTM"));
    QCOMPARE(Global::Config.CARD, QStringLiteral("Sparita.htm"));
}

void TestCardWindows::missingTemplateFolder()
{
    // The folder goes before the window is made, because the window lists the templates while it
    // loads.
    QVERIFY(QDir(m_folder->filePath(QStringLiteral("htmlcards"))).removeRecursively());
    Global::LANG[162] = QStringLiteral("La cartella ");
    Global::LANG[163] = QStringLiteral(" non esiste!");
    auto *window = WindowRegistry::get<FrmSchedaHtml>();
    QCOMPARE(window->Combo1->count(), 0);
    QCOMPARE(window->Combo1->currentText(), QString());
    // The message is put together as text 162, the folder's full path with a closing slash, then
    // text 163.
    QCOMPARE(Status::panel(3), QStringLiteral("La cartella ") + m_folder->path()
                                   + QStringLiteral("/htmlcards/ non esiste!"));
}

void TestCardWindows::activationTexts()
{
    FakeDate date(kDay); // the main window, which keeps the active view
    for (int entry : {27, 50, 91, 97, 142, 143, 157, 158, 159, 160})
        Global::LANG[entry] = QStringLiteral("testo %1").arg(entry);
    // get() loads the window without showing it, so the title is still the built-in one; the
    // numbered texts arrive with the activation.
    auto *window = WindowRegistry::get<FrmSchedaHtml>();
    QCOMPARE(window->windowTitle(), QStringLiteral("Scheda Palinsesto"));
    // Any view other than the day card's 1 would do: the value has to change for the test to show
    // that activation sets it.
    date.view = 3;
    window->formActivate();
    QCOMPARE(date.view, 1);
    QCOMPARE(window->windowTitle(), QStringLiteral("testo 50"));
    QCOMPARE(window->LabTitoloBar->text(), QStringLiteral("testo 50"));
    QStringList captions;
    for (QAction *action : window->Toolbar1->actions()) {
        if (!action->isSeparator())
            captions << action->objectName() + u'=' + action->text();
    }
    QCOMPARE(captions, (QStringList{"back=testo 142", "forward=testo 143", "save=testo 97",
                                    "print=testo 91", "help=testo 27"}));
    QCOMPARE(window->LabSpiega.at(0)->text(), QStringLiteral("testo 157"));
    QCOMPARE(window->LabSpiega.at(1)->text(), QStringLiteral("testo 158"));
    QCOMPARE(window->LabSpiega.at(2)->text(), QStringLiteral("testo 159"));
    // Labels 3 and 4 keep fixed texts that do not come from the language table.
    QVERIFY(window->LabSpiega.at(3)->text().startsWith(QStringLiteral("SELEZIONA I TUOI")));
    QVERIFY(window->LabSpiega.at(4)->text().startsWith(QStringLiteral("NOTA BENE")));
    QCOMPARE(window->Command1->text(), QStringLiteral("testo 160"));

    // The user moving to the window runs the same activation.
    date.view = 3;
    window->show();
    QVERIFY(QTest::qWaitForWindowActive(window));
    // Activation by the window system comes through the event loop, so the view is polled and not
    // read once.
    QTRY_COMPARE(date.view, 1);
}

// Goes through the states of one window: a card, an empty day, the card again and the start page.
// What one state hides the next must bring back.
void TestCardWindows::dayCardAndEmptyDay()
{
    FakeChannelPanel panel;
    FrmSchedaHtml *window = showCard();
    QVERIFY(window);
    QVERIFY(window->isVisible());
    QVERIFY(window->isMaximized());
    QVERIFY(window->browserVisible());
    QVERIFY(!window->Command1->isVisible());
    QCOMPARE(panel.calls, QStringList{"panel.show"});
    QCOMPARE(Global::Config.CARD, QStringLiteral("Moderna.htm"));
    QCOMPARE(window->WebBrowser1->source(),
             QUrl::fromLocalFile(m_folder->filePath(QStringLiteral("temp.htm"))));
    const QString text = window->WebBrowser1->toPlainText();
    QVERIFY(text.contains(QStringLiteral("La ragazza del faro")));
    QVERIFY(text.contains(QStringLiteral("Palinsesto di 14/03/2026")));
    QCOMPARE(Status::panel(1), QString());
    QVERIFY(m_messages->requests().isEmpty());

    // A day without programmes: the explanation and the import button instead of the page.
    window = showCard(QStringLiteral("Rai 5"));
    // The window stays open on an empty day, but the browser gives way to the labels and the
    // button, and "*" goes to panel 1.
    QVERIFY(!window->browserVisible());
    QVERIFY(!window->WebBrowser1->isVisible());
    QVERIFY(window->Command1->isVisible());
    QVERIFY(window->LabSpiega.at(0)->isVisible());
    QCOMPARE(Status::panel(1), QStringLiteral("*"));
    QVERIFY(window->isVisible());
    // The page written for "Rai 1" is still in the folder, though it is no longer shown.
    QVERIFY(QFile::exists(m_folder->filePath(QStringLiteral("temp.htm"))));

    // And back.
    window = showCard();
    QVERIFY(window->WebBrowser1->isVisible());
    QVERIFY(!window->Command1->isVisible());
    QCOMPARE(Status::panel(1), QString());

    // No channel chosen: the start page, which says to choose one, and no card of no channel.
    window = showCard(QString());
    QVERIFY(window->browserVisible());
    QVERIFY(window->WebBrowser1->source().toLocalFile().endsWith(QStringLiteral("/begin.htm")));
    // An invalid date is how the window says that it shows no card.
    QVERIFY(!window->shownDay().isValid());
    QCOMPARE(Status::panel(1), QString());
    QVERIFY(window->isMaximized());
}

void TestCardWindows::emptyListingsSayWhatToDo()
{
    // Nothing downloaded, as at a first start: in place of the start page, the window says so
    // with the command that downloads.
    DbError error;
    // The whole table is emptied, not one day. That is what separates "nothing downloaded" from
    // "no programmes on this day", which has another text at the end of this test.
    QVERIFY(Database::exec(m_folder->db(DbFile::Programmi), "DELETE FROM Programmi", {}, &error));
    FakeDownload download;
    m_cards.showDayCardWindow();
    auto *window = WindowRegistry::ifLoaded<FrmSchedaHtml>();
    QVERIFY(window);
    QVERIFY(QTest::qWaitForWindowExposed(window->frameWindow()));
    QVERIFY(!window->browserVisible());
    QCOMPARE(
        window->LabSpiega.at(0)->text(),
        QStringLiteral("Nessun palinsesto scaricato: premi Scarica per scaricare i programmi"));
    QVERIFY(window->Command1->isVisible());
    // The activation's texts keep it.
    window->formActivate();
    QCOMPARE(
        window->LabSpiega.at(0)->text(),
        QStringLiteral("Nessun palinsesto scaricato: premi Scarica per scaricare i programmi"));
    QTest::mouseClick(window->Command1, Qt::LeftButton);
    // Just the first call is compared here; importAndClose() checks the full list.
    QCOMPARE(download.calls.first(), QStringLiteral("download.schedules"));

    // The listings arrive: the start page comes back.
    QVERIFY(SampleListings::insert(m_folder->db(DbFile::Programmi), QStringLiteral("Rai 1"), kDay,
                                   SampleListings::generalDay(), &error));
    // The insert alone tells the window nothing. The announcement does, and the window answers it
    // later from the event loop, hence the polling.
    ListingsChanges::announceListingsReplaced();
    QTRY_VERIFY(window->browserVisible());
    QCOMPARE(window->WebBrowser1->source(),
             QUrl::fromLocalFile(m_folder->filePath(QStringLiteral("begin.htm"))));

    // A day without programmes while others exist: the explanation's own first line.
    Global::LANG[157] = QStringLiteral("Non ci sono programmi televisivi nel database");
    window = showCard(QStringLiteral("Rai 5"));
    QVERIFY(!window->browserVisible());
    QCOMPARE(window->LabSpiega.at(0)->text(),
             QStringLiteral("Non ci sono programmi televisivi nel database"));
}

void TestCardWindows::emptyChooserOnlyWarns()
{
    FakeChannelPanel panel;
    auto *window = WindowRegistry::get<FrmSchedaHtml>();
    // Index -1 is a chooser with nothing selected, the state in which no card can be written.
    window->Combo1->setCurrentIndex(-1);
    // A mark in the panel shows whether the command got as far as clearing it. The missing
    // template has to be noticed before any effect: no panel change, no channel panel, no file and
    // no window.
    Status::setPanel(1, QStringLiteral("x"));
    m_cards.showDayCard(QStringLiteral("Rai 1"), kDay);
    QCOMPARE(m_messages->texts(),
             QStringList{QStringLiteral("Non e' stata selezionata nessuna Scheda HTML!")});
    QCOMPARE(Status::panel(1), QStringLiteral("x"));
    QVERIFY(panel.calls.isEmpty());
    QCOMPARE(Global::Config.CARD, QStringLiteral("Moderna.htm"));
    QVERIFY(!QFile::exists(m_folder->filePath(QStringLiteral("temp.htm"))));
    QVERIFY(!window->isVisible());
}

void TestCardWindows::clickOnProgrammeOpensCard()
{
    FrmSchedaHtml *window = showCard();
    CardBrowser *browser = window->WebBrowser1;
    // The title's link carries the programme's key as its id; the click has to turn it back into
    // date, channel and number.
    const QPoint title = pointOf(browser, QStringLiteral("La ragazza del faro"));
    QTest::mouseClick(browser->viewport(), Qt::LeftButton, {}, title);
    QCOMPARE(m_card->cards.size(), 1);
    QCOMPARE(m_card->cards.first(), (ProgrammeKey{QStringLiteral("20260314"),
                                                  QStringLiteral("Rai 1"), QStringLiteral("16")}));

    // The same programme's title in its description card, and Enter on a focused link.
    QTextCursor second = browser->document()->find(
        QStringLiteral("La ragazza del faro"),
        browser->document()->find(QStringLiteral("La ragazza del faro")));
    QVERIFY(!second.isNull());
    // Selecting the text puts the cursor on the link, and Return then follows it as a click would.
    browser->setTextCursor(second);
    QTest::keyClick(browser, Qt::Key_Return);
    QCOMPARE(m_card->cards.size(), 2);
    QCOMPARE(m_card->cards.last().numerazione, QStringLiteral("16"));

    // A click beside the links opens nothing.
    QTest::mouseClick(browser->viewport(), Qt::LeftButton, {},
                      pointOf(browser, QStringLiteral("Palinsesto di")));
    QCOMPARE(m_card->cards.size(), 2);
}

// Channel names with characters that mean something in the key, in HTML or in an address, and with
// runs of blanks that HTML would merge into one.
void TestCardWindows::clickOpensCardOfAnyChannelName_data()
{
    QTest::addColumn<QString>("channel");
    // The key becomes 20260314#Rai #4#16, with three separators, so the channel has to be taken
    // between the first and the last.
    QTest::addRow("#") << "Rai #4";
    QTest::addRow("&") << "Rai & Co";
    QTest::addRow("?") << "Chi? TV";
    // addRow() takes a printf format, in which a lone % is no valid text; newRow() takes the name
    // as it is.
    QTest::newRow("%") << "100% Musica";
    QTest::addRow("a reference's text") << "Rete &egrave; %23";
    QTest::addRow("quotes") << "Canale \"Uno\" d'Italia";
    QTest::addRow("blanks") << "  Rai   4  ";
}

void TestCardWindows::clickOpensCardOfAnyChannelName()
{
    QFETCH(QString, channel);
    DbError error;
    QVERIFY(SampleListings::insert(m_folder->db(DbFile::Programmi), channel, kDay,
                                   SampleListings::generalDay(), &error));
    FrmSchedaHtml *window = showCard(channel);
    QVERIFY(window);
    CardBrowser *browser = window->WebBrowser1;
    QTest::mouseClick(browser->viewport(), Qt::LeftButton, {},
                      pointOf(browser, QStringLiteral("La ragazza del faro")));
    QCOMPARE(m_card->cards.size(), 1);
    // The channel must come back letter for letter, since the key is what finds the programme
    // again.
    QCOMPARE(m_card->cards.first(),
             (ProgrammeKey{QStringLiteral("20260314"), channel, QStringLiteral("16")}));
}

void TestCardWindows::linkWithoutIdOnlyScrolls()
{
    FrmSchedaHtml *window = showCard();
    CardBrowser *browser = window->WebBrowser1;
    // In the Moderna card the synopsis beside a title leads to the programme's sheet below.
    const QPoint synopsis = pointOf(browser, QStringLiteral("Film drammatico"));
    // Titles and synopses are both links, but this one has no id, so the click moves to the anchor
    // 16 and opens no card.
    const CardBrowser::Link link = browser->linkAtPoint(synopsis);
    QCOMPARE(link.href, QStringLiteral("#16"));
    QCOMPARE(link.id, QString());
    // Read after pointOf(), which scrolls too; taken earlier, the difference could come from the
    // test itself.
    const int before = browser->verticalScrollBar()->value();
    QTest::mouseClick(browser->viewport(), Qt::LeftButton, {}, synopsis);
    QVERIFY(m_card->cards.isEmpty());
    QVERIFY(browser->verticalScrollBar()->value() > before);
}

void TestCardWindows::followLink_data()
{
    QTest::addColumn<QString>("href");
    // An empty address means that nothing may be opened.
    QTest::addColumn<QString>("opened");
    QTest::addRow("https") << "https://example.com/a?b=1"
                           << "https://example.com/a?b=1";
    QTest::addRow("http") << "http://example.com"
                          << "http://example.com";
    QTest::addRow("mailto") << "mailto:posta@example.com"
                            << "mailto:posta@example.com";
    // QUrl writes schemes in small letters, so a scheme must be compared without regard to case.
    QTest::addRow("upper-case scheme") << "HTTPS://example.com"
                                       << "https://example.com";
    QTest::addRow("file") << "file:///etc/passwd"
                          << "";
    QTest::addRow("javascript") << "javascript:alert(1)"
                                << "";
    QTest::addRow("ftp") << "ftp://example.com/x"
                         << "";
    // This is the text a card page puts in place of an empty link, so it can end up as the target
    // of an anchor.
    QTest::addRow("empty comment of a missing link") << "<!----->"
                                                     << "";
}

void TestCardWindows::followLink()
{
    QFETCH(QString, href);
    QFETCH(QString, opened);
    // Takes the addresses in place of the desktop, so no real browser or mail program starts.
    RecordingLauncher launcher;
    FrmSchedaHtml *window = showCard();
    const QUrl shown = window->WebBrowser1->source();
    window->WebBrowser1->followLink(href);
    QCOMPARE(launcher.urls.size(), opened.isEmpty() ? 0 : 1);
    if (!opened.isEmpty())
        QCOMPARE(launcher.urls.first(), QUrl(opened));
    // Whether the link was opened outside or refused, the card stays on screen.
    QCOMPARE(window->WebBrowser1->source(), shown);
}

void TestCardWindows::windowWritesItsOwnCard()
{
    // The window writes its card itself, and keeps it current in its place: written again, the
    // card is not maximised again and the channel panel is left as it is.
    FakeChannelPanel panel;
    auto *window = WindowRegistry::get<FrmSchedaHtml>();
    QVERIFY(window);
    QVERIFY(!window->shownDay().isValid());
    window->rewriteShownCard(); // the start page: nothing to write
    QVERIFY(window->WebBrowser1->toPlainText().contains(QStringLiteral("Benvenuto")));
    window->VISUALIZZA_PALINSESTO_HTML(QStringLiteral("Rai 1"), kDay);
    QVERIFY(window->isMaximized());
    QCOMPARE(window->shownChannel(), QStringLiteral("Rai 1"));
    QCOMPARE(window->shownDay(), kDay);
    QCOMPARE(panel.calls, QStringList{"panel.show"});

    // Left maximised, the window could not show whether the second writing maximises it again.
    window->showNormal();
    // The database is changed without any announcement, so the new title can only come from
    // rewriteShownCard() reading the listings again.
    QSqlQuery(m_folder->db(DbFile::Programmi))
        .exec(QStringLiteral("UPDATE Programmi SET Titolo = 'Il faro ritrovato' "
                             "WHERE Titolo = 'La ragazza del faro'"));
    window->rewriteShownCard();
    QVERIFY(window->WebBrowser1->toPlainText().contains(QStringLiteral("Il faro ritrovato")));
    QVERIFY(!window->isMaximized());
    QCOMPARE(panel.calls, QStringList{"panel.show"});
}

void TestCardWindows::refreshLeavesTheStatusBar_data()
{
    QTest::addColumn<QString>("channel");
    QTest::addRow("a day with programmes") << "Rai 1";
    QTest::addRow("a day without") << "Rai 5";
}

void TestCardWindows::refreshLeavesTheStatusBar()
{
    // The card written again for the new listings leaves the status bar as it is: it tells how
    // the download ended. A card the user asks for starts from an empty bar.
    QFETCH(QString, channel);
    FrmSchedaHtml *window = showCard(channel);
    // A text no card would write itself, so its survival shows that the panel was not touched. The
    // empty day matters too, as showing one on request writes "*" there.
    Status::setPanel(1, QStringLiteral("Importazione Completata."));
    window->rewriteShownCard();
    QCOMPARE(Status::panel(1), QStringLiteral("Importazione Completata."));
    window = showCard();
    QCOMPARE(Status::panel(1), QString());
}

void TestCardWindows::rewrittenPageIsShown()
{
    FrmSchedaHtml *window = showCard();
    QVERIFY(window->WebBrowser1->toPlainText().contains(QStringLiteral("La ragazza del faro")));
    QSqlQuery(m_folder->db(DbFile::Programmi))
        .exec(QStringLiteral("UPDATE Programmi SET Titolo = 'Il faro ritrovato' "
                             "WHERE Titolo = 'La ragazza del faro'"));
    // The card is written to the same temp.htm as before. The browser must read the file again
    // although the address has not changed, or the old title would stay.
    window = showCard();
    QVERIFY(window->WebBrowser1->toPlainText().contains(QStringLiteral("Il faro ritrovato")));
    QVERIFY(!window->WebBrowser1->toPlainText().contains(QStringLiteral("La ragazza del faro")));

    // A relative page link opens in the browser, and back returns to the card.
    window->WebBrowser1->followLink(QStringLiteral("begin.htm"));
    QVERIFY(window->WebBrowser1->toPlainText().contains(QStringLiteral("Benvenuto")));
    // Toolbar commands are found by object name, since their captions change with the language.
    window->Toolbar1->findChild<QAction *>(QStringLiteral("back"))->trigger();
    QVERIFY(window->WebBrowser1->toPlainText().contains(QStringLiteral("Il faro ritrovato")));
}

void TestCardWindows::printToPdf()
{
    FrmSchedaHtml *window = showCard();
    const QString pdf = m_folder->filePath(QStringLiteral("scheda.pdf"));
    int asked = 0;
    // Stands in for the print dialog: true means the user accepted and the page is printed with
    // the printer as set up here.
    CardBrowser::setPrintDialogHook([&](QPrinter *printer, QWidget *parent) {
        ++asked;
        // A failing QCOMPARE leaves its function with a plain return, which a lambda that returns
        // bool does not allow, so the check has a void lambda of its own.
        [&] {
            QCOMPARE(parent, static_cast<QWidget *>(window->WebBrowser1));
        }();
        // Output goes to a PDF file, so the test needs no printer and can look at the result.
        printer->setOutputFormat(QPrinter::PdfFormat);
        printer->setOutputFileName(pdf);
        return true;
    });
    window->Toolbar1->findChild<QAction *>(QStringLiteral("print"))->trigger();
    QCOMPARE(asked, 1);
    QFile file(pdf);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QVERIFY(file.read(5) == "%PDF-");
    // A floor on the size rules out a file with little more than an empty page.
    QVERIFY(file.size() > 2000);

    // Cancelled: nothing printed.
    QVERIFY(QFile::remove(pdf));
    CardBrowser::setPrintDialogHook([](QPrinter *, QWidget *) { return false; });
    QVERIFY(!window->WebBrowser1->printPage());
    QVERIFY(!QFile::exists(pdf));
}

void TestCardWindows::toolbar()
{
    FakeHelp help;
    auto *window = WindowRegistry::get<FrmSchedaHtml>();
    window->show();
    const auto press = [window](const char *key) {
        window->Toolbar1->findChild<QAction *>(QString::fromLatin1(key))->trigger();
    };
    // "*" in panel 1 tells that there was no page to go to. It is cleared before the next command
    // so that each mark has one cause.
    press("back"); // no earlier page
    QCOMPARE(Status::panel(1), QStringLiteral("*"));
    Status::setPanel(1, QString());
    press("forward");
    QCOMPARE(Status::panel(1), QStringLiteral("*"));
    press("help");
    QCOMPARE(help.topics, QList<int>{1004});
    Status::setPanel(1, QString());
    press("save");
    // Save does nothing at all, not even the "*" of a command that could not be carried out.
    QCOMPARE(Status::panel(1), QString());

    showCard();
    showCard(); // the same page again: one entry in the history
    press("back");
    // Had the second showCard() added an entry, one step back would have stopped at temp.htm.
    QVERIFY(window->WebBrowser1->source().toLocalFile().endsWith(QStringLiteral("/begin.htm")));
    press("forward");
    QVERIFY(window->WebBrowser1->source().toLocalFile().endsWith(QStringLiteral("/temp.htm")));
    QCOMPARE(Status::panel(1), QString());

    // The layout keeps the window tall enough for its controls and some browser.
    window->showNormal();
    // Forty pixels is less than the controls need, so the layout's minimum has to win.
    window->resize(600, 40);
    QVERIFY(window->height() >= window->minimumSizeHint().height());
    QVERIFY(window->WebBrowser1->height() > 0);
}

void TestCardWindows::deadButtonsLookDead_data()
{
    using Open = std::function<CardWindow *()>;
    QTest::addColumn<Open>("open");
    QTest::addColumn<bool>("helpLive");
    // The windows are made by functions called inside the test: Qt Test runs the data function
    // before init(), when the programme folder does not exist yet.
    QTest::addRow("day card") << Open([] { return WindowRegistry::get<FrmSchedaHtml>(); }) << true;
    QTest::addRow("search") << Open([] { return WindowRegistry::get<FrmRicerche>(); }) << true;
    QTest::addRow("report") << Open([] { return WindowRegistry::get<FrmReport>(); }) << true;
    QTest::addRow("MyTV") << Open([] { return WindowRegistry::get<FrmMyTV>(); }) << false;
    QTest::addRow("highlights") << Open([] { return WindowRegistry::get<FrmHigh>(); }) << true;
}

void TestCardWindows::deadButtonsLookDead()
{
    // A button without a command shows disabled, and its tooltip says why; the others are live.
    QFETCH(std::function<CardWindow *()>, open);
    QFETCH(bool, helpLive);
    FakeDate date(kDay);
    // The tooltips come from the language file.
    Global::LANG[189] = QStringLiteral("Da qui non si salva: usa Stampa");
    Global::LANG[190] = QStringLiteral("Nessun aiuto per questa scheda: usa l' Help");
    // The window is neither shown nor activated here, so the tooltips must be right as soon as it
    // has loaded.
    CardWindow *window = open();
    QVERIFY(window);
    for (QAction *action : window->Toolbar1->actions()) {
        if (action->isSeparator())
            continue;
        // Save is dead in each of the five windows, help just in MyTV. Text 189 explains the first
        // and 190 the second.
        const bool dead = action->objectName() == QStringLiteral("save")
                          || (action->objectName() == QStringLiteral("help") && !helpLive);
        QVERIFY2(action->isEnabled() == !dead, qPrintable(action->objectName()));
        if (dead) {
            QVERIFY2(action->toolTip().contains(QStringLiteral("usa")),
                     qPrintable(action->toolTip()));
            QCOMPARE(action->toolTip(),
                     Global::LANG[action->objectName() == QStringLiteral("save") ? 189 : 190]);
        }
    }
}

void TestCardWindows::templateChoiceRewritesCard()
{
    // Without a main window the card shown is written again with the template picked.
    FrmSchedaHtml *window = showCard();
    // The two templates are told apart by a heading: "Schede dei programmi" is in Moderna's page,
    // "Trame" in Compatta's.
    QVERIFY(window->WebBrowser1->toPlainText().contains(QStringLiteral("Schede dei programmi")));
    const int compact = window->Combo1->findText(QStringLiteral("Compatta.htm"));
    window->Combo1->setCurrentIndex(compact);
    // Changing the index from code does not send activated(), which Qt keeps for choices by the
    // user, so the test sends it itself.
    emit window->Combo1->activated(compact);
    QCOMPARE(Global::Config.CARD, QStringLiteral("Compatta.htm"));
    QVERIFY(window->WebBrowser1->toPlainText().contains(QStringLiteral("Trame")));

    // With the main window, the choice runs its view dispatch (even for the same template).
    FakeDate date(kDay);
    emit window->Combo1->activated(compact);
    // One call for a choice that changed nothing: the window must not drop it as a repetition.
    QCOMPARE(date.calls.size(), 1);

    // A name cannot be typed: the list offers only the folder's templates, and keys pick one
    // of them.
    QVERIFY(!window->Combo1->isEditable());
    QVERIFY(!window->Combo1->lineEdit());
    window->Combo1->setFocus();
    // In a list that cannot be edited, typed letters jump between the entries. Whichever they
    // reach, the stored name must be one of the list.
    QTest::keyClicks(window->Combo1, QStringLiteral("Scritta.htm"));
    QTest::keyClick(window->Combo1, Qt::Key_Return);
    QVERIFY(window->Combo1->findText(Global::Config.CARD) >= 0);
}

void TestCardWindows::importAndClose()
{
    FakeDownload download;
    FrmSchedaHtml *window = showCard(QStringLiteral("Rai 5"));
    QTest::mouseClick(window->Command1, Qt::LeftButton);
    // One button starts both downloads, the listings before the highlights.
    QCOMPARE(download.calls, (QStringList{"download.schedules", "download.highlights"}));

    QPointer<FrmSchedaHtml> closed(window);
    QTest::mouseClick(window->CmdClose, Qt::LeftButton);
    // The registry forgets the window at once, while the object itself is deleted later by the
    // event loop; the QPointer turns null at that moment.
    QVERIFY(!WindowRegistry::ifLoaded<FrmSchedaHtml>());
    QTRY_VERIFY(closed.isNull());
    // The next use creates it again, on its start page.
    m_cards.showDayCardWindow();
    window = WindowRegistry::ifLoaded<FrmSchedaHtml>();
    QVERIFY(window && window != static_cast<FrmSchedaHtml *>(nullptr));
    QVERIFY(window->WebBrowser1->source().toLocalFile().endsWith(QStringLiteral("/begin.htm")));
}

void TestCardWindows::childOfMainWindow()
{
    FakeWindowArea main(true);
    main.window()->resize(1000, 700);
    main.mdiArea()->setGeometry(0, 0, 1000, 700);
    main.window()->show();
    // Opened at load, not maximised: the child window takes the design size.
    m_cards.showDayCardWindow();
    // Inside a main window the registry's window sits in an MDI frame, so position, size and
    // maximised state are those of the frame.
    auto *sub
        = qobject_cast<QMdiSubWindow *>(WindowRegistry::ifLoaded<FrmSchedaHtml>()->parentWidget());
    QVERIFY(sub);
    QVERIFY(sub->isVisible());
    QVERIFY(sub->height() >= 500 && sub->width() >= 700);
    // One title bar: the frame's, not the band under it too.
    QVERIFY(!WindowRegistry::ifLoaded<FrmSchedaHtml>()->LabInizio->isVisible());

    FrmSchedaHtml *window = showCard();
    // The card reuses the frame made at load; a second frame would leave an empty one behind.
    QCOMPARE(window->parentWidget(), sub);
    QCOMPARE(sub->mdiArea(), main.mdiArea());
    QVERIFY(sub->isMaximized());
    QCOMPARE(main.mdiArea()->activeSubWindow(), sub);
    // Maximised, the frame's bar goes and the band with its title and close button stands.
    QVERIFY(window->LabInizio->isVisible());
    QVERIFY(window->CmdClose->isVisible());
    // Leaving the maximised state brings the frame's own bar back, so the band has to hide again.
    sub->showNormal();
    QVERIFY(!window->LabInizio->isVisible());

    QPointer<QMdiSubWindow> gone(sub);
    window->closeWindow();
    // Closing the window must take its frame along, or an empty child would remain in the area.
    QTRY_VERIFY(gone.isNull());
    QVERIFY(!WindowRegistry::ifLoaded<FrmSchedaHtml>());
}

void TestCardWindows::pagesAndPictures()
{
    // A page that declares no charset is Windows-1252.
    QVERIFY(m_folder->writeFile(QStringLiteral("prova.htm"),
                                "<p>caff\xe8 <img src=\"HTMLCARDS\\LENTE.GIF\"></p>"));
    auto *window = WindowRegistry::get<FrmSchedaHtml>();
    CardBrowser *browser = window->WebBrowser1;
    browser->navigate(m_folder->filePath(QStringLiteral("prova.htm")));
    QVERIFY(browser->toPlainText().startsWith(QStringLiteral("caff\u00e8")));

    // Pictures by their content and whatever the case of their names; nothing from outside.
    const auto picture = [browser](const QString &name) {
        return browser->loadResource(QTextDocument::ImageResource, QUrl(name)).value<QImage>();
    };
    // Templates name pictures with backslashes and in any letter case, while the file is
    // htmlcards/lente.gif. It must also be found where file names are case-sensitive.
    QCOMPARE(picture(QStringLiteral("HTMLCARDS\\LENTE.GIF")).size(), QSize(16, 16));
    QCOMPARE(picture(QStringLiteral("htmlcards/postit.gif")).size(), QSize(16, 16));
    QCOMPARE(picture(QStringLiteral("covers\\none.jpg")).size(), QSize(160, 120));
    // A channel without a logo leaves just the folder's name. Like a missing file or an outside
    // address, it gives one transparent pixel.
    QCOMPARE(picture(QStringLiteral("loghitv\\")).size(), QSize(1, 1));
    QCOMPARE(picture(QStringLiteral("covers\\assente.jpg")).size(), QSize(1, 1));
    QCOMPARE(picture(QStringLiteral("https://example.com/x.png")).size(), QSize(1, 1));
    QCOMPARE(picture(QStringLiteral("loghitv\\")).pixelColor(0, 0).alpha(), 0);

    // A picture written into the page.
    QImage dot(3, 2, QImage::Format_RGB32);
    dot.fill(Qt::red);
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    dot.save(&buffer, "PNG");
    QCOMPARE(picture(QStringLiteral("data:image/png;base64,") + QString::fromLatin1(png.toBase64()))
                 .size(),
             QSize(3, 2));
    // A data address of another type than a picture is refused like an outside one.
    QCOMPARE(picture(QStringLiteral("data:text/html;base64,PGI+")).size(), QSize(1, 1));
}

// A failed check returns from this helper alone: the test counts as failed, but its remaining
// lines still run.
void TestCardWindows::copyDataFiles(const QStringList &files)
{
    for (const QString &file : files) {
        const QByteArray bytes = dataFile(file);
        QVERIFY2(!bytes.isEmpty(), qPrintable(file));
        QVERIFY(m_folder->writeFile(file, bytes));
    }
}

void TestCardWindows::useModernaPages()
{
    // Each page comes in a pair: the start page shown on opening and the template used for the
    // results. The names are set in the configuration before any window is made, since a window
    // picks its template while loading.
    copyDataFiles({"report.htm", "htmlreport/Moderna.htm", "ricerche.htm",
                   "htmlricerche/Moderna.htm", "mytv.htm", "mytv/Moderna.htm"});
    Global::Config.HTMLReport = QStringLiteral("Moderna.htm");
    Global::Config.HTMLRicerche = QStringLiteral("Moderna.htm");
    Global::Config.HTMLmytv = QStringLiteral("Moderna.htm");
}

void TestCardWindows::reportWindow()
{
    copyDataFiles({"report.htm", "htmlreport/Moderna.htm"});
    Global::Config.HTMLReport = QStringLiteral("Moderna.htm");
    for (int entry : {54, 144, 145, 146})
        Global::LANG[entry] = QStringLiteral("testo %1").arg(entry);
    FakeDate date(kDay);
    date.view = 3;
    m_cards.showReportWindow();
    auto *window = WindowRegistry::ifLoaded<FrmReport>();
    QVERIFY(window && window->isVisible());
    // Opening the report makes it the active view, number 2; the activation below must set the
    // same number again.
    QCOMPARE(date.view, 2);
    QVERIFY(window->WebBrowser1->source().toLocalFile().endsWith(QStringLiteral("/report.htm")));
    QStringList kinds;
    for (int i = 0; i < window->CmbRicerca->count(); ++i)
        kinds << window->CmbRicerca->itemText(i);
    QCOMPARE(kinds, (QStringList{"Film", "Telefilm", "Serie TV", "Notiziario", "Magazine",
                                 "Informazione", "Animazione"}));
    QCOMPARE(window->CmbRicerca->currentText(), QStringLiteral("Film"));
    // The range a new window starts with; reportFollowsTheDate() relies on getting it back after
    // closing.
    QCOMPARE(window->TxtInizio->text(), QStringLiteral("12:00"));
    QCOMPARE(window->TxtFine->text(), QStringLiteral("23:59"));
    QCOMPARE(window->Combo1->currentText(), QStringLiteral("Moderna.htm"));
    date.view = 3;
    window->formActivate();
    QCOMPARE(date.view, 2);
    QCOMPARE(window->windowTitle(), QStringLiteral("testo 54"));
    QCOMPARE(window->Label1->text(), QStringLiteral("testo 144"));
    QCOMPARE(window->Label3->text(), QStringLiteral("testo 146"));
    QVERIFY(window->Label1->geometry().right() < window->CmbRicerca->geometry().left());

    // Enter in the kind writes the report; any other key does not. The keys go where the
    // keyboard sends them: to the box, which holds the focus for its text field.
    const QString page = m_folder->filePath(QStringLiteral("tempreport.htm"));
    window->CmbRicerca->lineEdit()->setFocus();
    QCOMPARE(window->CmbRicerca->lineEdit()->focusProxy(), window->CmbRicerca);
    QTest::keyClick(window->CmbRicerca, Qt::Key_A);
    // A missing file is the proof that nothing ran, so these checks must come before the first
    // report is written.
    QVERIFY(!QFile::exists(page));
    QTest::keyRelease(window->CmbRicerca, Qt::Key_Return); // pressed in a message box
    QVERIFY(!QFile::exists(page));
    window->CmbRicerca->setEditText(QStringLiteral("Notiziario"));
    // The range leaves the morning's news out: "TG Mattina" is of the same kind and day but starts
    // before 13:30.
    window->TxtInizio->setText(QStringLiteral("13:30"));
    window->TxtFine->setText(QStringLiteral("20:00"));
    QTest::keyClick(window->CmbRicerca, Qt::Key_Return);
    QVERIFY(QFile::exists(page));
    QCOMPARE(window->WebBrowser1->source(), QUrl::fromLocalFile(page));
    QVERIFY(window->isMaximized());
    QString text = window->WebBrowser1->toPlainText();
    QVERIFY(text.contains(QStringLiteral("Report del 14/03/2026")));
    for (const char *title : {"TG Giorno", "TG Giorno - Flash", "TG Sera"})
        QVERIFY2(text.contains(QString::fromLatin1(title)), title);
    QVERIFY(!text.contains(QStringLiteral("TG Mattina")));
    QVERIFY(m_messages->requests().isEmpty());

    // The button, and a click on a programme opens its card.
    window->CmbRicerca->setEditText(QStringLiteral("Film"));
    window->TxtFine->setText(QStringLiteral("23:59"));
    QTest::mouseClick(window->Command1, Qt::LeftButton);
    // Writing the report maximised the window, and the click below needs positions from the final
    // layout.
    QVERIFY(QTest::qWaitForWindowExposed(window->frameWindow()));
    QCoreApplication::processEvents();
    text = window->WebBrowser1->toPlainText();
    QVERIFY(text.contains(QStringLiteral("La ragazza del faro")));
    QVERIFY(!text.contains(QStringLiteral("TG Sera")));
    QTest::mouseClick(window->WebBrowser1->viewport(), Qt::LeftButton, {},
                      pointOf(window->WebBrowser1, QStringLiteral("La ragazza del faro")));
    QCOMPARE(m_card->cards, (QList<ProgrammeKey>{{"20260314", "Rai 1", "16"}}));

    // No template chosen: the message and nothing else.
    window->Combo1->setCurrentIndex(-1);
    // The page of the last report has to go first, or its presence would say nothing about this
    // call.
    QVERIFY(QFile::remove(page));
    window->VISUALIZZA_RICERCA_HTML_REPORT();
    QCOMPARE(m_messages->texts(),
             QStringList{QStringLiteral("Non e' stata selezionata nessuna Scheda HTML!")});
    QVERIFY(!QFile::exists(page));
}

void TestCardWindows::reportFollowsTheDate()
{
    // The view dispatch in mode 2: the report of the main window's date, the window loaded anew
    // with "Film" from 12:00 to 23:59 when it was closed.
    copyDataFiles({"report.htm", "htmlreport/Moderna.htm"});
    Global::Config.HTMLReport = QStringLiteral("Moderna.htm");
    DbError error;
    // The second day has its own programmes, so a report for the wrong date would show in its
    // titles.
    QVERIFY(SampleListings::insert(m_folder->db(DbFile::Programmi), QStringLiteral("Rai 2"),
                                   kDay.addDays(1), SampleListings::busyDay(3), &error));
    FakeDate date(kDay);
    // Unlike showReportWindow(), which stops at the start page, this also writes the report.
    m_cards.showReport();
    auto *window = WindowRegistry::ifLoaded<FrmReport>();
    QVERIFY(window && window->isVisible());
    QCOMPARE(date.view, 2);
    QVERIFY(window->WebBrowser1->toPlainText().contains(QStringLiteral("La ragazza del faro")));

    // A kind other than the default, to show that the window loaded next does not inherit it.
    window->CmbRicerca->setEditText(QStringLiteral("Serie TV"));
    window->closeWindow();
    // The closed window is deleted before the report is asked for again, so what follows comes
    // from a new one.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    date.date = kDay.addDays(1);
    m_cards.showReport();
    window = WindowRegistry::ifLoaded<FrmReport>();
    QVERIFY(window);
    QCOMPARE(window->CmbRicerca->currentText(), QStringLiteral("Film"));
    const QString text = window->WebBrowser1->toPlainText();
    QVERIFY(text.contains(QStringLiteral("Report del 15/03/2026")));
    QVERIFY(!text.contains(QStringLiteral("La ragazza del faro")));
}

void TestCardWindows::searchWindow()
{
    FakeDate date(kDay); // the main window, which keeps the active view
    copyDataFiles({"ricerche.htm", "htmlricerche/Moderna.htm"});
    Global::Config.HTMLRicerche = QStringLiteral("Moderna.htm");
    for (int entry = 147; entry <= 153; ++entry)
        Global::LANG[entry] = QStringLiteral("testo %1").arg(entry);
    // "Today" is read from the clock, so it is fixed to the day of the listings.
    FakeClock clock(QDateTime(kDay, QTime(9, 0)));
    DbError error;
    // The same programmes a day earlier on another channel: "Rai 2" in a result means that past
    // days were searched.
    QVERIFY(SampleListings::insert(m_folder->db(DbFile::Programmi), QStringLiteral("Rai 2"),
                                   kDay.addDays(-1), SampleListings::generalDay(), &error));
    date.view = 3;
    m_cards.showSearch();
    auto *window = WindowRegistry::ifLoaded<FrmRicerche>();
    QVERIFY(window && window->isVisible());
    QCOMPARE(date.view, 3); // the search is no view of the dispatch
    QVERIFY(window->WebBrowser1->source().toLocalFile().endsWith(QStringLiteral("/ricerche.htm")));
    QCOMPARE(window->Check2->text(), QStringLiteral("testo 147"));
    QCOMPARE(window->Check6->text(), QStringLiteral("testo 151"));
    QCOMPARE(window->Label1->text(), QStringLiteral("testo 153"));
    for (QCheckBox *box :
         {window->Check2, window->Check3, window->Check4, window->Check5, window->Check6})
        QVERIFY(!box->isChecked());

    // Wide, the options stand in two columns; narrow, in one, and none is cut.
    window->showNormal();
    window->resize(1400, 700);
    // At 1400 pixels the fourth option starts to the right of the first; at 500 they share the
    // same left edge.
    QVERIFY(window->Check5->x() > window->Check2->geometry().right());
    window->resize(500, 700);
    QCOMPARE(window->Check5->x(), window->Check2->x());
    QCOMPARE(window->Check6->x(), window->Check2->x());
    QVERIFY(window->Check6->geometry().bottom() < window->Frame1->height());
    // However narrow, the search button stays beside the field, inside the window.
    for (const int width : {1400, 500, 440}) {
        window->resize(width, 700);
        QVERIFY2(window->Command1->geometry().right() < window->Frame1->width(),
                 qPrintable(QString::number(width)));
        QVERIFY(window->Command1->x() > window->TxtRicerca->geometry().right());
    }

    // Enter in the field; today's programmes only, until old ones are asked for.
    const QString page = m_folder->filePath(QStringLiteral("tempricerche.htm"));
    // Typed in small letters and cut short, "tg s" must still find "TG Sera".
    QTest::keyClicks(window->TxtRicerca, QStringLiteral("tg s"));
    // Enter on an option must not start the search; in the text field it does.
    QTest::keyClick(window->Check3, Qt::Key_Return);
    QVERIFY(!QFile::exists(page));
    // The Enter that closed a message box lets go over the field: only a key pressed there counts.
    QTest::keyRelease(window->TxtRicerca, Qt::Key_Return);
    QVERIFY(!QFile::exists(page));
    QTest::keyClick(window->TxtRicerca, Qt::Key_Return);
    QVERIFY(QFile::exists(page));
    QString text = window->WebBrowser1->toPlainText();
    QCOMPARE(text.count(QStringLiteral("TG Sera")), 2); // its row and its description
    QVERIFY(!text.contains(QStringLiteral("Rai 2")));
    window->Check2->setChecked(true);
    QTest::mouseClick(window->Command1, Qt::LeftButton);
    text = window->WebBrowser1->toPlainText();
    QVERIFY(text.contains(QStringLiteral("Rai 2")));
    // With past days included, results run by date, so yesterday's channel comes before today's.
    QVERIFY(text.indexOf(QStringLiteral("Rai 2")) < text.indexOf(QStringLiteral("Rai 1")));

    // Only programmes to record, among all.
    window->TxtRicerca->clear();
    window->Check2->setChecked(false);
    // With the field empty the text excludes nothing, and the mark alone decides what is found.
    window->Check6->setChecked(true);
    QTest::keyClick(window->TxtRicerca, Qt::Key_Return);
    text = window->WebBrowser1->toPlainText();
    QVERIFY(text.contains(QStringLiteral("La ragazza del faro")));
    QVERIFY(!text.contains(QStringLiteral("TG Sera")));

    // Nothing found: the page says so, without the template's headings over an empty table.
    window->Check6->setChecked(false);
    // The text ends in an apostrophe, which would break a query put together from pasted text.
    window->TxtRicerca->setText(QStringLiteral("nessuna trasmissione si chiama cosi'"));
    QTest::keyClick(window->TxtRicerca, Qt::Key_Return);
    text = window->WebBrowser1->toPlainText();
    QVERIFY2(text.trimmed().startsWith(QStringLiteral("Nessun programma trovato")),
             qPrintable(text));
    QVERIFY(!text.contains(QStringLiteral("Le trame")));
    QVERIFY(m_messages->requests().isEmpty());
    QCOMPARE(Global::Config.HTMLRicerche, QStringLiteral("Moderna.htm"));
}

void TestCardWindows::myTvWindow()
{
    copyDataFiles({"mytv.htm", "mytv/Moderna.htm", "mytv/Capiente.htm"});
    Global::Config.HTMLmytv = QStringLiteral("Moderna.htm");
    Global::Config.language = QStringLiteral("Italiano.ini");
    FakeDate date(kDay);
    FakeHelp help;
    m_cards.showMyTv();
    auto *window = WindowRegistry::ifLoaded<FrmMyTV>();
    QVERIFY(window && window->isVisible());
    // MyTV is view 4 of the dispatch, while the search has none and leaves the number alone.
    QCOMPARE(date.view, 4);
    QCOMPARE(window->DTPicker1->date(), kDay);
    QVERIFY(window->WebBrowser1->source().toLocalFile().endsWith(QStringLiteral("/mytv.htm")));
    window->Toolbar1->findChild<QAction *>(QStringLiteral("help"))->trigger();
    // The help button has no command here, which deadButtonsLookDead() checks from the side of its
    // looks.
    QVERIFY(help.topics.isEmpty());

    QTest::mouseClick(window->Command1, Qt::LeftButton);
    const QString page = m_folder->filePath(QStringLiteral("tempmytv.htm"));
    QCOMPARE(window->WebBrowser1->source(), QUrl::fromLocalFile(page));
    QString text = window->WebBrowser1->toPlainText();
    for (const char *title :
         {"Linea di Costa", "Il paradiso delle sarte", "TG Sera", "La ragazza del faro"})
        QVERIFY2(text.contains(QString::fromLatin1(title)), title);
    QVERIFY(text.contains(QStringLiteral("sabato")));
    // The page covers 31 days counting the first, so the last is kDay plus 30, even if that day
    // has no programmes.
    QVERIFY(text.contains(QStringLiteral("13/04/2026"))); // the 31st day
    QVERIFY(!text.contains(QStringLiteral("_PR_TITLE_DAY_")));
    QVERIFY(QTest::qWaitForWindowExposed(window->frameWindow()));
    QCoreApplication::processEvents();
    QTest::mouseClick(window->WebBrowser1->viewport(), Qt::LeftButton, {},
                      pointOf(window->WebBrowser1, QStringLiteral("TG Sera")));
    QCOMPARE(m_card->cards, (QList<ProgrammeKey>{{"20260314", "Rai 1", "14"}}));

    // Picking a template builds the page with it at once.
    const int roomy = window->Combo1->findText(QStringLiteral("Capiente.htm"));
    window->Combo1->setCurrentIndex(roomy);
    emit window->Combo1->activated(roomy);
    QCOMPARE(Global::Config.HTMLmytv, QStringLiteral("Capiente.htm"));
    QFile file(page);
    QVERIFY(file.open(QIODevice::ReadOnly));
    // The comment belongs to the Capiente template. It never appears in the browser's plain text,
    // so the file itself is read.
    QVERIFY(file.readAll().contains("<!--LINES:12-->"));
    QVERIFY(m_messages->requests().isEmpty());
}

void TestCardWindows::openPagesFollowTheListings()
{
    // The report, search and MyTV pages that are open are written again, quietly and in place,
    // when a mark changes or the listings are replaced.
    useModernaPages();
    FakeClock clock(QDateTime(kDay, QTime(9, 0)));
    FakeDate date(kDay);
    const QString quiz = QStringLiteral("Il tesoro dei campioni");

    m_cards.showReportWindow();
    auto *report = WindowRegistry::ifLoaded<FrmReport>();
    QVERIFY(report);
    // "Quiz" is not among the kinds offered; the box can be edited and takes any text.
    report->CmbRicerca->setEditText(QStringLiteral("Quiz"));
    report->VISUALIZZA_RICERCA_HTML_REPORT();
    m_cards.showSearch();
    auto *search = WindowRegistry::ifLoaded<FrmRicerche>();
    QVERIFY(search);
    search->TxtRicerca->setText(QStringLiteral("campioni"));
    search->VISUALIZZA_RICERCA_HTML();
    m_cards.showMyTv();
    auto *myTv = WindowRegistry::ifLoaded<FrmMyTV>();
    QVERIFY(myTv);
    myTv->VISUALIZZA_MYTV_HTML_REPORT();
    QVERIFY(report->WebBrowser1->toPlainText().contains(quiz));
    QVERIFY(search->WebBrowser1->toPlainText().contains(quiz));
    // The quiz carries no mark yet and so is not in MyTV. The update below sets one, and its
    // arrival shows that the page was written again.
    QVERIFY(!myTv->WebBrowser1->toPlainText().contains(quiz));

    // Made after the three pages were first written, so it records just the rewriting that
    // follows.
    RecordingProgress progress;
    DbError error;
    QVERIFY(Database::exec(m_folder->db(DbFile::Programmi),
                           QStringLiteral("UPDATE Programmi SET [Marked] = '1' WHERE Titolo = ?"),
                           {quiz}, &error));
    // A mark is announced with the key of one programme, a replaced list without any; MyTV has to
    // answer to both.
    ListingsChanges::announceMarks({QStringLiteral("20260314"), QStringLiteral("Rai 1"),
                                    QStringLiteral("17")});
    QTRY_VERIFY(myTv->WebBrowser1->toPlainText().contains(quiz));
    QCOMPARE(myTv->WebBrowser1->source(),
             QUrl::fromLocalFile(m_folder->filePath(QStringLiteral("tempmytv.htm"))));

    QVERIFY(Database::exec(m_folder->db(DbFile::Programmi),
                           QStringLiteral("DELETE FROM Programmi WHERE Titolo = ?"), {quiz},
                           &error));
    // Set before the announcement, so that a rewritten page that touches the bar would be noticed.
    Status::setPanel(1, QStringLiteral("Importazione Completata."));
    ListingsChanges::announceListingsReplaced();
    QTRY_VERIFY(!report->WebBrowser1->toPlainText().contains(quiz));
    QTRY_VERIFY(!search->WebBrowser1->toPlainText().contains(quiz));
    QTRY_VERIFY(!myTv->WebBrowser1->toPlainText().contains(quiz));
    QVERIFY(report->WebBrowser1->toPlainText().contains(QStringLiteral("Chi sara'?")));
    // Quietly: no wait window, no message (the report now finds the other quiz only), and the
    // status bar keeps what it told, though the search now finds nothing.
    QCOMPARE(progress.calls, QStringList());
    QVERIFY(m_messages->requests().isEmpty());
    QCOMPARE(Status::panel(1), QStringLiteral("Importazione Completata."));

    // A page the user went on to stays.
    search->WebBrowser1->navigate(m_folder->filePath(QStringLiteral("begin.htm")));
    QVERIFY(Database::exec(m_folder->db(DbFile::Programmi),
                           QStringLiteral("UPDATE Programmi SET Titolo = 'Chi vince?' "
                                          "WHERE Titolo = 'Chi sara''?'"),
                           {}, &error));
    ListingsChanges::announceListingsReplaced();
    // Waiting for the report shows that the announcement has been handled. Without that wait, the
    // check on the search could pass just because nothing had happened yet.
    QTRY_VERIFY(report->WebBrowser1->toPlainText().contains(QStringLiteral("Chi vince?")));
    QVERIFY(search->WebBrowser1->source().toLocalFile().endsWith(QStringLiteral("/begin.htm")));
}

void TestCardWindows::openingRunsNoLoop_data()
{
    QTest::addColumn<std::function<QWidget *(CardsView &)>>("open");
    QTest::addColumn<QString>("focus"); // the control that has the window's focus, if any
    QTest::addRow("report") << std::function<QWidget *(CardsView &)>([](CardsView &cards) {
        cards.showReportWindow();
        return static_cast<QWidget *>(WindowRegistry::ifLoaded<FrmReport>());
    }) << QStringLiteral("CmbRicerca");
    QTest::addRow("search") << std::function<QWidget *(CardsView &)>([](CardsView &cards) {
        cards.showSearch();
        return static_cast<QWidget *>(WindowRegistry::ifLoaded<FrmRicerche>());
    }) << QStringLiteral("TxtRicerca");
    QTest::addRow("MyTV") << std::function<QWidget *(CardsView &)>([](CardsView &cards) {
        cards.showMyTv();
        return static_cast<QWidget *>(WindowRegistry::ifLoaded<FrmMyTV>());
    }) << QString();
}

void TestCardWindows::openingRunsNoLoop()
{
    // A window opened from the main window's commands shows, with its field focused, without a
    // loop inside the command: a second command cannot run inside the first.
    QFETCH(std::function<QWidget *(CardsView &)>, open);
    QFETCH(QString, focus);
    // The start pages are enough, as nothing is searched or reported here.
    copyDataFiles({"report.htm", "ricerche.htm", "mytv.htm"});
    FakeDate date(kDay);
    // Counts event loop passes from this point on, so it is made right before the command and read
    // right after it.
    const LoopPasses passes;
    QWidget *window = open(m_cards);
    QCOMPARE(passes.count(), 0);
    QVERIFY(window && window->isVisible());
    if (!focus.isEmpty()) {
        // focusWidget() is the child that has the window's focus even while the window is not
        // active, so nothing has to wait for activation.
        QVERIFY(window->focusWidget());
        QCOMPARE(window->focusWidget()->objectName(), focus);
    }
}

void TestCardWindows::pagesBuildWithoutNestedLoops_data()
{
    // As in the other data functions, the windows are made when the stored function runs, after
    // init() has prepared the folder.
    QTest::addColumn<std::function<void()>>("build");
    QTest::addRow("search") << std::function<void()>([] {
        auto *search = WindowRegistry::get<FrmRicerche>();
        search->TxtRicerca->setText(QStringLiteral("TG"));
        search->VISUALIZZA_RICERCA_HTML();
    });
    QTest::addRow("report") << std::function<void()>([] {
        auto *report = WindowRegistry::get<FrmReport>();
        report->CmbRicerca->setEditText(QStringLiteral("Notiziario"));
        // From midnight on, so that the report is not cut to the default afternoon range and has
        // enough programmes to count.
        report->TxtInizio->setText(QStringLiteral("00:00"));
        report->VISUALIZZA_RICERCA_HTML_REPORT();
    });
    QTest::addRow("MyTV") << std::function<void()>(
        [] { WindowRegistry::get<FrmMyTV>()->VISUALIZZA_MYTV_HTML_REPORT(); });
}

void TestCardWindows::pagesBuildWithoutNestedLoops()
{
    // A page of some hundred programmes counts each of them on the wait window: the count
    // paints, at most every 20 ms, and runs no event loop for anything else.
    QFETCH(std::function<void()>, build);
    useModernaPages();
    FakeClock clock(QDateTime(kDay, QTime(5, 0)));
    FakeDate date(kDay);
    DbError error;
    // Six more channels with a busy day each, to reach the 150 counts asked for below.
    for (int channel = 2; channel <= 7; ++channel) {
        QVERIFY(SampleListings::insert(m_folder->db(DbFile::Programmi),
                                       QStringLiteral("Canale %1").arg(channel), kDay,
                                       SampleListings::busyDay(160), &error));
    }
    // Counts the calls and passes them on, so the real wait window does its painting and its cost
    // is part of the measurement.
    struct CountedProgress : ProgressWindows
    {
        int counts = 0;
        void count(const QString &text) override
        {
            ++counts;
            ProgressWindows::count(text);
        }
    } progress;
    Progress::install(&progress);
    QElapsedTimer work;
    // Started before the pass counter, so the time covers at least the span in which passes are
    // counted.
    work.start();
    const LoopPasses passes;
    build();
    const int passed = passes.count();
    const qint64 elapsed = work.elapsed();
    // Released before the checks: a failing check returns at once, and Progress would otherwise
    // keep a pointer to a local object that is gone.
    Progress::release(&progress);
    QVERIFY2(progress.counts >= 150, qPrintable(QString::number(progress.counts)));
    // One pass for each 20 ms of work is allowed: a page that took 400 ms may have made 20. A loop
    // run for each programme would go far beyond that.
    QVERIFY2(passed <= elapsed / 20,
             qPrintable(QStringLiteral("%1 passes in %2 ms").arg(passed).arg(elapsed)));
    // The wait window must be unloaded once the page is done.
    QVERIFY(!WindowRegistry::ifLoaded<FrmWait>());
}

void TestCardWindows::highlightsWindow()
{
    FakeDate date(kDay); // the main window, which keeps the active view
    for (int entry : {26, 27, 53, 90, 91, 92, 97})
        Global::LANG[entry] = QStringLiteral("testo %1").arg(entry);
    QVERIFY(m_folder->writeFile(QStringLiteral("highlights/b.htm"), "<p>Seconda pagina</p>"));
    QVERIFY(m_folder->writeFile(QStringLiteral("highlights/A.htm"), "<p>Prima pagina</p>"));
    QVERIFY(m_folder->writeFile(QStringLiteral("highlights/foto.png"), "x"));
    // A subfolder must not be listed, which matters because pages set aside go to one called
    // "restanti".
    QVERIFY(QDir(m_folder->filePath(QStringLiteral("highlights"))).mkdir(QStringLiteral("sotto")));
    FakeDownload download;
    FakeHelp help;
    date.view = 3;
    m_cards.showHighlights();
    auto *window = WindowRegistry::ifLoaded<FrmHigh>();
    QVERIFY(window && window->isVisible());
    QCOMPARE(date.view, 3);
    QCOMPARE(window->windowTitle(), QStringLiteral("testo 53"));
    // Highlight pages are shown as they are, so there is no template to choose.
    QVERIFY(!window->Combo1->isVisible());
    QStringList captions;
    for (QAction *action : window->Toolbar1->actions()) {
        if (!action->isSeparator())
            captions << action->objectName() + u'=' + action->text();
    }
    // Back and forward have fixed captions here; the other six take theirs from the language
    // table.
    QCOMPARE(captions, (QStringList{"back=Indietro", "forward=Avanti  ", "save=testo 97",
                                    "elimina=testo 90", "print=testo 91", "refresh=testo 92",
                                    "scarica=testo 26", "help=testo 27"}));
    QVERIFY(window->WebBrowser1->source().toLocalFile().endsWith(QStringLiteral("/begin.htm")));
    const auto listed = [window] {
        QStringList names;
        for (int i = 0; i < window->File1->count(); ++i)
            names << window->File1->item(i)->text();
        return names;
    };
    // Files of any extension are listed, sorted without regard to case.
    QCOMPARE(listed(), (QStringList{"A.htm", "b.htm", "foto.png"}));

    // A click shows the page; the first three buttons do nothing.
    QTest::mouseClick(window->File1->viewport(), Qt::LeftButton, {},
                      window->File1->visualItemRect(window->File1->item(1)).center());
    QCOMPARE(window->WebBrowser1->toPlainText(), QStringLiteral("Seconda pagina"));
    const auto press = [window](const char *key) {
        window->Toolbar1->findChild<QAction *>(QString::fromLatin1(key))->trigger();
    };
    for (const char *key : {"back", "forward", "save"})
        press(key);
    QCOMPARE(window->WebBrowser1->toPlainText(), QStringLiteral("Seconda pagina"));
    // Unlike in the day card, a back or forward that leads nowhere leaves no "*".
    QCOMPARE(Status::panel(1), QString());
    press("help");
    QCOMPARE(help.topics, QList<int>{1001});
    press("scarica");
    QCOMPARE(download.calls, QStringList{"download.highlights"});

    // New pages arriving: the window in front with our page about the maker's catalogue.
    m_cards.showHighlightNews();
    QVERIFY(window->WebBrowser1->toPlainText().contains(QStringLiteral("Reelkeeper")));
    QVERIFY(window->WebBrowser1->toPlainText().contains(QStringLiteral("/reelkeeper/")));
    QVERIFY(window->WebBrowser1->toPlainText().contains(QStringLiteral("sta scaricando")));
    // The page follows the end of the download, also when a failure ended it.
    for (const bool completed : {true, false}) {
        // Each round announces new pages first, since the text shown at the end depends on whether
        // an announcement came before it.
        m_cards.showHighlightNews();
        m_cards.highlightDownloadEnded(completed);
        const QString page = window->WebBrowser1->toPlainText();
        QVERIFY2(!page.contains(QStringLiteral("sta scaricando")), qPrintable(page));
        QVERIFY(page.contains(completed ? QStringLiteral("Lo scaricamento \u00e8 finito")
                                        : QStringLiteral("si \u00e8 interrotto")));
        QVERIFY(page.contains(QStringLiteral("/reelkeeper/")));
    }
    // A later download that brings no page says so; it does not tell again that pages came.
    m_cards.showHighlightNews();
    m_cards.highlightDownloadEnded(true);
    // The second end follows no new announcement, which is how the window knows that this download
    // brought nothing.
    m_cards.highlightDownloadEnded(true);
    QString page = window->WebBrowser1->toPlainText();
    QVERIFY2(page.contains(QStringLiteral("Nessun nuovo HighLight")), qPrintable(page));
    QVERIFY(!page.contains(QStringLiteral("arrivati")));
    QVERIFY(page.contains(QStringLiteral("/reelkeeper/")));
    // A page the user chose meanwhile stays.
    m_cards.showHighlightNews();
    QTest::mouseClick(window->File1->viewport(), Qt::LeftButton, {},
                      window->File1->visualItemRect(window->File1->item(1)).center());
    // Ending the download rewrites the window's own news page, and must not when another page has
    // taken its place.
    m_cards.highlightDownloadEnded(true);
    QCOMPARE(window->WebBrowser1->toPlainText(), QStringLiteral("Seconda pagina"));

    // A missing folder: the message in panel 3, "+" in panel 1, the list as it was.
    QVERIFY(QDir(m_folder->filePath(QStringLiteral("highlights"))).removeRecursively());
    press("refresh");
    QCOMPARE(Status::panel(3), QStringLiteral("The Directory ") + m_folder->path()
                                   + QStringLiteral("/highlights/ NON ESISTE !!  -> "
                                                    "Installazione non riuscita ??"));
    QCOMPARE(Status::panel(1), QStringLiteral("+"));
    // The three names stay listed though their files are gone: a failed refresh does not clear the
    // list.
    QCOMPARE(listed().size(), 3);
}

void TestCardWindows::highlightLinksOpenAsLinks_data()
{
    // A highlight page is no listing page: whatever name or id a link carries, it is a link.
    QTest::addColumn<QString>("link");
    QTest::addRow("plain") << "<a href=\"https://example.com/p\">Vai al sito</a>";
    QTest::addRow("named") << "<a name=\"top\" href=\"http://example.com/p\">Vai al sito</a>";
    QTest::addRow("with an id") << "<a id=\"promo\" href=\"http://example.com/p\">Vai al sito</a>";
    QTest::addRow("an id shaped like a programme's")
        << "<a id=\"20260314#Rai 1#16\" href=\"http://example.com/p\">Vai al sito</a>";
}

void TestCardWindows::highlightLinksOpenAsLinks()
{
    QFETCH(QString, link);
    // The folder holds this single page, so the click below can take the first entry.
    QVERIFY(m_folder->writeFile(QStringLiteral("highlights/novita.htm"),
                                QStringLiteral("<p>Da non perdere: %1</p>").arg(link).toLatin1()));
    RecordingLauncher launcher;
    m_cards.showHighlights();
    auto *window = WindowRegistry::ifLoaded<FrmHigh>();
    QVERIFY(window);
    QTest::mouseClick(window->File1->viewport(), Qt::LeftButton, {},
                      window->File1->visualItemRect(window->File1->item(0)).center());
    CardBrowser *browser = window->WebBrowser1;
    QTRY_VERIFY(browser->toPlainText().contains(QStringLiteral("Vai al sito")));
    QTest::mouseClick(browser->viewport(), Qt::LeftButton, {},
                      pointOf(browser, QStringLiteral("Vai al sito")));
    QCOMPARE(launcher.urls.size(), 1);
    QCOMPARE(launcher.urls.first().host(), QStringLiteral("example.com"));
    // In a day card an id of this shape opens the programme; here it must have no such effect.
    QVERIFY(m_card->cards.isEmpty());
}

void TestCardWindows::settingAside()
{
    Global::LANG[93] = QStringLiteral("Vuoi togliere dalla lista l'HighLight");
    Global::LANG[94] = QStringLiteral("Elimina HighLight");
    QVERIFY(m_folder->writeFile(QStringLiteral("highlights/a.htm"), "nuova"));
    QVERIFY(m_folder->writeFile(QStringLiteral("highlights/b.htm"), "b"));
    // An older copy whose name differs in case alone. Where file names are case-sensitive, a plain
    // move would leave both side by side.
    QVERIFY(m_folder->writeFile(QStringLiteral("highlights/restanti/A.HTM"), "vecchia"));
    m_cards.showHighlights();
    auto *window = WindowRegistry::ifLoaded<FrmHigh>();
    QVERIFY(window);
    QAction *setAside = window->Toolbar1->findChild<QAction *>(QStringLiteral("elimina"));
    const QString high = m_folder->filePath(QStringLiteral("highlights"));

    // Cancel keeps everything.
    window->File1->setCurrentRow(0);
    // Answers are queued before the command, because the question is asked and answered while
    // trigger() is still running.
    m_messages->queueAnswer(MsgAnswer::Cancel);
    setAside->trigger();
    QCOMPARE(m_messages->requests().size(), 1);
    const MessageRequest question = m_messages->requests().first();
    QCOMPARE(question.text, QStringLiteral("Vuoi togliere dalla lista l'HighLight a.htm ?"));
    QCOMPARE(question.title, QStringLiteral("Elimina HighLight"));
    QCOMPARE(question.buttons, MsgButtons::OkCancel);
    QCOMPARE(question.icon, MsgIcon::Question);
    QVERIFY(QFile::exists(high + QStringLiteral("/a.htm")));

    // OK: the copy set aside before (in other letter case) is replaced, the page leaves the list.
    m_messages->queueAnswer(MsgAnswer::Ok);
    setAside->trigger();
    QVERIFY(!QFile::exists(high + QStringLiteral("/a.htm")));
    QFile kept(high + QStringLiteral("/restanti/a.htm"));
    QVERIFY(kept.open(QIODevice::ReadOnly));
    // The content tells the two copies apart: the page just set aside has to win over the older
    // one.
    QCOMPARE(kept.readAll(), QByteArray("nuova"));
    QVERIFY(!QFile::exists(high + QStringLiteral("/restanti/A.HTM")));
    QCOMPARE(window->File1->count(), 1);

    // Without "restanti/" it is made; when it cannot be, the page stays and the user is told.
    QVERIFY(QDir(high + QStringLiteral("/restanti")).removeRecursively());
    // A plain file under the folder's name makes creating the folder fail without depending on
    // access rights.
    QVERIFY(
        m_folder->writeFile(QStringLiteral("highlights/restanti"), "un file, non una cartella"));
    window->File1->setCurrentRow(0);
    m_messages->clear();
    m_messages->queueAnswer(MsgAnswer::Ok);
    setAside->trigger();
    // The question and then the failure; a single message would mean that the user was never told.
    QCOMPARE(m_messages->requests().size(), 2);
    QVERIFY(
        m_messages->texts().last().startsWith(QStringLiteral("L'HighLight b.htm non e' stato")));
    QVERIFY(QFile::exists(high + QStringLiteral("/b.htm")));
    // With the obstacle gone the same command works, so the failed attempt left the page and the
    // list fit for another try.
    QVERIFY(QFile::remove(high + QStringLiteral("/restanti")));
    window->File1->setCurrentRow(0);
    m_messages->queueAnswer(MsgAnswer::Ok);
    setAside->trigger();
    QVERIFY(QFile::exists(high + QStringLiteral("/restanti/b.htm")));
    QVERIFY(!QFile::exists(high + QStringLiteral("/b.htm")));
    QCOMPARE(window->File1->count(), 0);

    // Nothing selected: the question names no file, and nothing is moved.
    m_messages->clear();
    m_messages->queueAnswer(MsgAnswer::Ok);
    setAside->trigger();
    // The two blanks before the question mark surround the empty name. Even after OK there is no
    // third message, so the command ends without trying a move.
    QCOMPARE(m_messages->texts(),
             QStringList{QStringLiteral("Vuoi togliere dalla lista l'HighLight  ?")});
}

QTEST_MAIN(TestCardWindows)
#include "TestCardWindows.moc"
