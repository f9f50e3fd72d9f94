/*
 * Drives the programme card and its small hover card through the services of Views, against a
 * program folder made anew for each test. init() puts fakes in place for the clock, the hover
 * delay, the channel panel, the grid, the message and input boxes and the browser, then writes a
 * few programmes around a fixed day. A test opens a card by programme key, clicks on it or changes
 * the listings, and reads the labels, the database and what the fakes recorded. Changes made
 * outside the card reach it through the event loop, so those checks wait with QTRY. cleanup()
 * takes windows, services and fakes down in that order.
 */
#include "../daygrid/GridFixture.h"

#include "Fakes.h"
#include "HeldPageCheck.h"
#include "LoopPasses.h"
#include "ViewFakes.h"

#include "app/DatabaseRefusals.h"
#include "app/Global.h"
#include "app/Schema.h"
#include "daygrid/DayGrid.h"
#include "daygrid/FrmSchedaGiorno.h"
#include "mainwindow/ListingsCleanup.h"
#include "platform/ui/ActivationFilter.h"
#include "platform/ui/ClickableLabel.h"
#include "platform/ui/WindowRegistry.h"
#include "programmecard/CardCommands.h"
#include "programmecard/Favourites.h"
#include "programmecard/FrmPopUp.h"
#include "programmecard/FrmPopUpGhost.h"
#include "programmecard/MarkToggles.h"
#include "programmecard/ProgrammeCard.h"

#include <QAction>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSqlQuery>
#include <QTest>

#include <QToolButton>

#include <algorithm>
#include <array>

namespace {

// The day of the fake clock; the programmes, dates and status texts are worked out from it.
const QDate kToday(2026, 12, 12);

// The day as the listings store it, for example 20261212.
QString key(const QDate &day)
{
    return day.toString(QStringLiteral("yyyyMMdd"));
}

// The position goes into the key as text, although the table is filled with a number.
ProgrammeKey programme(const QDate &day, const QString &channel, int position)
{
    return {key(day), channel, QString::number(position)};
}

// Sends a move without buttons straight to the widget, so its effect is complete when this returns
// and no waiting is needed.
void moveOver(QWidget *widget)
{
    QMouseEvent move(QEvent::MouseMove, QPointF(3, 3), widget->mapToGlobal(QPointF(3, 3)),
                     Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(widget, &move);
}

/** A message box that, like a real one, gives the activation back to the card when it closes
 *  and also makes the activation filter forget which window was active. */
class ActivatingMessages : public RecordingMessageSink
{
public:
    int ask(const MessageRequest &request) override
    {
        // The request is recorded first. The activation follows while the caller is still inside
        // ask(), which is how it can reach the card in the middle of its own fill.
        const int answer = RecordingMessageSink::ask(request);
        if (FrmPopUp *card = WindowRegistry::ifLoaded<FrmPopUp>()) {
            // With the last active window forgotten, the activation below counts as a new one
            // instead of being ignored as a repeat.
            ActivationFilter::instance()->reset();
            QEvent activate(QEvent::WindowActivate);
            QCoreApplication::sendEvent(card, &activate);
        }
        return answer;
    }
};

} // namespace

class TestFrmPopUp : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void languageTexts();
    void serviceGivesTheCardItsKey();
    void fill_data();
    void fill();
    void referencedTitle();
    void goneProgrammeCard();
    void marksWrittenElsewhereShow();
    void cleanUpLeavesTheCardGone();
    void replacedListingsRefillTheCard();
    void logoAndCover();
    void unknownChannel();
    void errorBoxCannotRefillTheCard();
    void togglesRefillTheCard();
    void toggleFillsTheCardOnce();
    void favouriteStarsFollowInTheGrid();
    void locate_data();
    void locate();
    void besideTheLocatedCell_data();
    void besideTheLocatedCell();
    void locateMovesTheCardOffTheCell();
    void webSearches();
    void export_();
    void explanations();
    void cardKeepsTheHoverCardAway();
    void hoverCard();
    void markPicturesAtOneSize();
    void hoverCardClosesOnItsTexts();
    void hoverCardWithoutRow();
    void hoverCardClosesWithTheGrid();
    void closedCardIsMadeAnew();
    void damagedListingsAreNamed();

private:
    // Opens the card as the rest of the program does and returns the loaded window, or null if
    // none was loaded. An open card is filled again and not replaced.
    FrmPopUp *openCard(const QDate &day, const QString &channel, int position);
    // The marks are given in the order favourite, watch, record.
    void addProgramme(const QDate &day, const QString &channel, int position, const QString &ora,
                      const QString &titolo, const QVariantList &marks = {},
                      const QVariant &immagine = QVariant());

    std::unique_ptr<TestProgramFolder> m_folder;
    std::unique_ptr<FakeClock> m_clock;
    std::unique_ptr<FakeHoverDelay> m_delay;
    std::unique_ptr<FakeChannelPanel> m_panel;
    std::unique_ptr<RecordingMessageSink> m_messages;
    std::unique_ptr<RecordingInputSink> m_input;
    std::unique_ptr<RecordingLauncher> m_launcher;
    // Outlives the tests, so init() overwrites it and cleanup() detaches it.
    RecordingStatusSink m_status;
    // Stands in for the day grid and records what the card asks of it. Tests that need the real
    // grid release it first.
    std::unique_ptr<FakeGrid> m_grid;
};

void TestFrmPopUp::initTestCase()
{
    // Installed once for the whole run; between tests only its memory of the active window is
    // reset.
    ActivationFilter::install();
}

void TestFrmPopUp::init()
{
    m_folder = std::make_unique<TestProgramFolder>(TestProgramFolder::EmptyTables);
    QVERIFY(m_folder->isValid());
    // At 22:30 the 06:00 programme has begun and the 23:00 one has not, which lets the tests show
    // that the status goes by the day alone.
    m_clock = std::make_unique<FakeClock>(QDateTime(kToday, QTime(22, 30)));
    m_delay = std::make_unique<FakeHoverDelay>();
    m_panel = std::make_unique<FakeChannelPanel>();
    m_messages = std::make_unique<RecordingMessageSink>();
    m_input = std::make_unique<RecordingInputSink>();
    m_launcher = std::make_unique<RecordingLauncher>();
    m_status = RecordingStatusSink();
    // The sink is a member and not owned by Status, so cleanup() has to take it out again.
    Status::setMainSink(&m_status);
    m_grid = std::make_unique<FakeGrid>();
    // Otherwise a window remembered from the test before could hide the first activation in this
    // one.
    ActivationFilter::instance()->reset();
    // Every text the card takes from the language table becomes its own number, such as L107, so a
    // test can tell exactly which entry a label shows.
    for (int entry = 102; entry <= 123; ++entry)
        Global::LANG[size_t(entry)] = QStringLiteral("L%1").arg(entry);
    // Three days from today: offsets 0, 1 and 2 are in the grid, offset 3 is just outside.
    Global::Config.GiorniGriglia = 3;
    registerProgrammeCard();

    // "Rai 9" is left out on purpose: programmes on it have a channel that cannot be found.
    GridFixture::addChannels(*m_folder, {{1, "Rai 1", true, true, 1}, {2, "Rai 2", true, true, 2}});
    // A logo of one colour, so that a single pixel is enough to recognise it.
    GridFixture::writeLogo(*m_folder, "loghitv/1.gif", QColor(0, 90, 170));
    // The file exists but holds no picture, which is a different case from a programme without a
    // cover.
    m_folder->writeFile("Covers/film.jpg", QByteArray());
    QImage cover(40, 60, QImage::Format_RGB32);
    cover.fill(Qt::darkGreen);
    QVERIFY(cover.save(m_folder->filePath("Covers/locandina.png"), "PNG"));

    addProgramme(kToday.addDays(-1), "Rai 1", 1, "20:00", "Ieri");
    // Favourite set, watch "0" and record null: the two unset forms must look the same on the
    // card.
    addProgramme(kToday, "Rai 1", 1, "06:00", "Stamattina", {"1", "0", QVariant()},
                 "locandina.png");
    // Only "1" sets a mark, so the "True" in the record column must show as not set.
    addProgramme(kToday, "Rai 1", 2, "23:00", "Stasera", {QVariant(), "1", "True"});
    addProgramme(kToday.addDays(1), "Rai 1", 1, "21:00", "Domani", {"0", QVariant(), "1"},
                 "film.jpg");
    addProgramme(kToday.addDays(2), "Rai 1", 1, "21:00", "Dopodomani");
    addProgramme(kToday.addDays(3), "Rai 1", 1, "21:00", "Fra tre giorni");
    addProgramme(kToday, "Rai 9", 1, "21:00", "Canale sconosciuto");
}

void TestFrmPopUp::cleanup()
{
    // The windows go first, because they use the services and fakes released below.
    WindowRegistry::unloadAll();
    // Windows closed with deleteLater() are destroyed only when this event is handled, and the
    // test function has no event loop of its own to do it.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    unregisterProgrammeCard();
    unregisterDayGrid();
    m_grid.reset();
    Status::setMainSink(nullptr);
    m_launcher.reset();
    m_input.reset();
    m_messages.reset();
    m_panel.reset();
    m_delay.reset();
    m_clock.reset();
    // Last, since it holds the database and picture files that the others may still use.
    m_folder.reset();
}

void TestFrmPopUp::addProgramme(const QDate &day, const QString &channel, int position,
                                const QString &ora, const QString &titolo,
                                const QVariantList &marks, const QVariant &immagine)
{
    DbError error;
    // value() gives an empty variant for an index past the end, so marks left out are written as
    // null. The type, duration and genre are the same in each row, which is what lets fill()
    // compare them as constants.
    QVERIFY2(Database::exec(m_folder->db(DbFile::Programmi),
                            "INSERT INTO Programmi (Data, Palinsesto, Numerazione, ORA, Titolo, "
                            "Type, Durata, Genere, Descrizione, Marked, Promemoria, Registra, "
                            "Immagine) VALUES (?,?,?,?,?,'Film',95,'Drammatico',?,?,?,?,?)",
                            {key(day).toInt(), channel, position, ora, titolo,
                             QStringLiteral("La trama di ") + titolo, marks.value(0),
                             marks.value(1), marks.value(2), immagine},
                            &error),
             qPrintable(error.text()));
}

FrmPopUp *TestFrmPopUp::openCard(const QDate &day, const QString &channel, int position)
{
    // The key goes in by value of day, channel and position; the card reads the row itself.
    Views::programmeCard()->showCard(programme(day, channel, position));
    return WindowRegistry::ifLoaded<FrmPopUp>();
}

void TestFrmPopUp::languageTexts()
{
    FrmPopUp *card = openCard(kToday, "Rai 1", 2);
    QVERIFY(card);
    QVERIFY(card->isVisible());
    QVERIFY(card->isWindow());
    QCOMPARE(card->windowTitle(), QStringLiteral("L102"));
    // The captions that do not depend on the programme; those of the three toggles change with the
    // marks and are checked in fill().
    const std::pair<QLabel *, const char *> captions[]
        = {{card->Label12, "L103"}, {card->Label3, "L104"},  {card->Label14, "L105"},
           {card->Label5, "L106"},  {card->Label10, "L110"}, {card->Label11, "L111"}};
    for (const auto &[label, text] : captions)
        QCOMPARE(label->text(), QString::fromLatin1(text));
    QCOMPARE(card->Image2->toolTip(), QStringLiteral("L112"));
    QCOMPARE(card->Image1->toolTip(), QStringLiteral("L113"));
    QCOMPARE(card->Image11->toolTip(), QStringLiteral("L114"));
    QCOMPARE(card->Image8->toolTip(), QStringLiteral("L115"));
    QCOMPARE(card->size(), QSize(390, 436));
    // A tool window without a parent: it is a window of its own and not tied to the grid or the
    // main window.
    QVERIFY(card->windowFlags() & Qt::Tool);
    QVERIFY(!card->parentWidget());
}

void TestFrmPopUp::serviceGivesTheCardItsKey()
{
    // The key given becomes the one that the card's fill and commands read; a hover card shown
    // meanwhile has a key of its own.
    FrmPopUp *card = openCard(kToday, "Rai 1", 2);
    QCOMPARE(card->programmeKey(), programme(kToday, "Rai 1", 2));
    // The hover card is opened on another day and title, so a key shared by the two would show at
    // once.
    Views::programmeCard()->showHoverCard(programme(kToday.addDays(1), "Rai 1", 1), {10, 10});
    QCOMPARE(WindowRegistry::ifLoaded<FrmPopUpGhost>()->programmeKey(),
             programme(kToday.addDays(1), "Rai 1", 1));
    QCOMPARE(card->programmeKey(), programme(kToday, "Rai 1", 2));
    QCOMPARE(WindowRegistry::ifLoaded<FrmPopUpGhost>()->Label2->text(), QStringLiteral("Domani"));

    // The card's own toggle works on its key, not on the hovered programme.
    QTest::mouseClick(card->Label8, Qt::LeftButton);
    // Reads the watch column of the three rows involved, with null turned into an empty text.
    QSqlQuery q(m_folder->db(DbFile::Programmi));
    QVERIFY(q.exec("SELECT Data, IFNULL(Promemoria, '') FROM Programmi WHERE Palinsesto = 'Rai 1' "
                   "AND Data IN (20261212, 20261213) AND Numerazione IN (1, 2) ORDER BY Data, "
                   "Numerazione"));
    QStringList flags;
    while (q.next())
        flags << q.value(0).toString() + u'=' + q.value(1).toString();
    // Today's first row had "0" from the start, the second went from "1" to "0" by the click, and
    // tomorrow's hovered row is still null. Clearing a mark writes "0" and not null.
    QCOMPARE(flags, (QStringList{"20261212=0", "20261212=0", "20261213="}));
}

void TestFrmPopUp::fill_data()
{
    QTest::addColumn<int>("dayOffset");
    QTest::addColumn<int>("position");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("date");
    QTest::addColumn<QString>("status");
    // The digits also decide which toggle captions fill() expects.
    QTest::addColumn<QString>("marks"); ///< favourite, watch, record: "1" shown, "0" hidden

    QTest::addRow("yesterday") << -1 << 1 << "Ieri"
                               << "11/12/2026"
                               << "(Gia' Trasmesso)"
                               << "000";
    // Begun at 06:00 with the clock at 22:30, and still announced for today: the hour plays no
    // part in the status.
    QTest::addRow("today, already begun") << 0 << 1 << "Stamattina"
                                          << "12/12/2026"
                                          << "Sara' trasmesso oggi"
                                          << "100";
    // The third digit is 0 although the record column holds "True".
    QTest::addRow("today, later") << 0 << 2 << "Stasera"
                                  << "12/12/2026"
                                  << "Sara' trasmesso oggi"
                                  << "010";
    QTest::addRow("tomorrow") << 1 << 1 << "Domani"
                              << "13/12/2026"
                              << "(Sara' Trasmesso fra 1 giorno)"
                              << "001";
    QTest::addRow("in three days") << 3 << 1 << "Fra tre giorni"
                                   << "15/12/2026"
                                   << "(Sara' Trasmesso fra 3 giorni)"
                                   << "000";
}

void TestFrmPopUp::fill()
{
    QFETCH(int, dayOffset);
    QFETCH(int, position);
    QFETCH(QString, title);
    QFETCH(QString, date);
    QFETCH(QString, status);
    QFETCH(QString, marks);
    FrmPopUp *card = openCard(kToday.addDays(dayOffset), "Rai 1", position);
    QVERIFY(card);
    QCOMPARE(card->Label2->text(), title);
    QCOMPARE(card->Label1->text(), QStringLiteral("Film"));
    // Five characters, as in 06:00.
    QCOMPARE(card->Label4->text().size(), 5);
    QCOMPARE(card->Label6->text(), QStringLiteral("95"));
    QCOMPARE(card->Label9->text(), QStringLiteral("Drammatico"));
    QCOMPARE(card->Label13->text(), date);
    QCOMPARE(card->Label15->text(), status);
    QCOMPARE(card->Text1->toPlainText(), QStringLiteral("La trama di ") + title);
    const bool favourite = marks[0] == u'1';
    const bool watch = marks[1] == u'1';
    const bool record = marks[2] == u'1';
    // isVisibleTo() asks whether the icon would show with the card, so the answer does not depend
    // on the state of the window itself.
    QCOMPARE(card->Image2->isVisibleTo(card), favourite);
    QCOMPARE(card->Image1->isVisibleTo(card), watch);
    QCOMPARE(card->Image11->isVisibleTo(card), record);
    // A set mark turns the caption into the one that clears it: L107 becomes L116 for the
    // favourite.
    QCOMPARE(card->Label7->text(), favourite ? QStringLiteral("L116") : QStringLiteral("L107"));
    QCOMPARE(card->Label8->text(), watch ? QStringLiteral("L117") : QStringLiteral("L113"));
    QCOMPARE(card->Label18->text(), record ? QStringLiteral("L118") : QStringLiteral("L114"));
    QVERIFY(m_messages->requests().isEmpty());
}

void TestFrmPopUp::referencedTitle()
{
    // A title with a character reference shows the character; the favourite proposed is the
    // title as stored, which is what favourites match, and the film sites get the title as read.
    const QString stored = QStringLiteral("Perch&eacute; no");
    // Stored with the reference as it is; the expected texts below differ by who reads the title.
    addProgramme(kToday, "Rai 2", 1, "21:00", stored);
    FrmPopUp *card = openCard(kToday, "Rai 2", 1);
    QVERIFY(card);
    QCOMPARE(card->Label2->text(), QStringLiteral("Perch\u00e9 no"));
    card->a->actions().at(2)->trigger();
    QCOMPARE(m_launcher->urls.size(), 1);
    // The film site gets the decoded title, so é arrives as C3 A9 and the reference does not
    // appear.
    QCOMPARE(
        m_launcher->urls.first().toEncoded(),
        QByteArray("https://www.filmtv.it/cerca.php?ricerca=avanzata&titolo=Perch%C3%A9%20no"));

    // The input box opens inside the click, so its answer has to be queued beforehand.
    m_input->queueAnswer(stored);
    QTest::mouseClick(card->Label7, Qt::LeftButton);
    QCOMPARE(m_input->requests().size(), 1);
    // The proposed text is the stored form. Proposing "Perché" would give a favourite that does
    // not match the row.
    QCOMPARE(m_input->requests().first().defaultText, stored);
    QSqlQuery q(m_folder->db(DbFile::Programmi));
    QVERIFY(q.exec("SELECT Titolo, Marked FROM Programmi WHERE Palinsesto = 'Rai 2'"));
    QVERIFY(q.next());
    QCOMPARE(q.value(0).toString(), stored);
    // The favourite found its row through the stored title.
    QCOMPARE(q.value(1).toString(), QStringLiteral("1"));
}

void TestFrmPopUp::goneProgrammeCard()
{
    FrmPopUp *card = openCard(kToday, "Rai 1", 2);
    QCOMPARE(card->Label2->text(), QStringLiteral("Stasera"));
    // Drops what the first opening may have left, so the later check speaks only of the missing
    // programmes.
    m_status.writes.clear();
    // Programmes a clean-up took away, or that never were: the card says so and offers no mark.
    for (const auto &[day, channel, position] :
         {std::tuple{kToday.addDays(5), "Rai 1", 1}, std::tuple{kToday, "Rai 1", 9},
          std::tuple{kToday, "Rai 2", 1}}) {
        // The same window is used again, so what it shows now must have replaced the programme
        // before.
        QCOMPARE(openCard(day, QString::fromLatin1(channel), position), card);
        QCOMPARE(card->Label2->text(), QStringLiteral("Il programma non e' piu' nei palinsesti"));
        QCOMPARE(card->Label15->text(), QString());
        QCOMPARE(card->Text1->toPlainText(), QString());
        for (QLabel *icon : {card->Image1, card->Image2, card->Image11, card->ImgTV})
            QVERIFY(!icon->isVisibleTo(card));
        for (QWidget *command : std::initializer_list<QWidget *>{
                 card->Label7, card->Label8, card->Label18, card->Label10, card->Label11,
                 card->Image8})
            QVERIFY2(!command->isEnabled(), qPrintable(command->objectName()));
        // A disabled label gets no clicks, so the handlers are called directly: they must refuse
        // by themselves as well.
        card->Label7_Click();
        card->Label8_Click();
        card->Label11_Click();
        QVERIFY(m_input->requests().isEmpty());
        QVERIFY(m_messages->requests().isEmpty());
    }
    QSqlQuery marks(m_folder->db(DbFile::Programmi));
    QVERIFY(marks.exec("SELECT COUNT(*) FROM Programmi WHERE Marked = '1' OR Promemoria = '1'"));
    QVERIFY(marks.next());
    // Counted after the refused commands and compared after the card is back, so showing a
    // programme again must not change its marks.
    const int marked = marks.value(0).toInt();
    QVERIFY(m_status.writes.isEmpty());

    // A programme that is there again brings the commands back.
    openCard(kToday, "Rai 1", 2);
    QCOMPARE(card->Label2->text(), QStringLiteral("Stasera"));
    // Enabling has to be undone on each fill, or one missing programme would leave the window
    // useless for the next.
    QVERIFY(card->Label7->isEnabled() && card->Image8->isEnabled());
    QVERIFY(marks.exec("SELECT COUNT(*) FROM Programmi WHERE Marked = '1' OR Promemoria = '1'"));
    QVERIFY(marks.next());
    QCOMPARE(marks.value(0).toInt(), marked);
}

void TestFrmPopUp::marksWrittenElsewhereShow()
{
    const ProgrammeKey shown = programme(kToday.addDays(2), "Rai 1", 1);
    FrmPopUp *card = openCard(kToday.addDays(2), "Rai 1", 1);
    // Both cards show the same programme, so that each has to follow the change.
    Views::programmeCard()->showHoverCard(shown, {10, 10});
    FrmPopUpGhost *ghost = WindowRegistry::ifLoaded<FrmPopUpGhost>();
    QCOMPARE(card->Label8->text(), QStringLiteral("L113"));

    // Marks written by another window: the open card and the hover card show them at once.
    MarkToggles::toggle(shown, MarkFlag::Promemoria);
    MarkToggles::toggle(shown, MarkFlag::Registra);
    // The change arrives through the event loop, hence the wait. The checks after it need none,
    // since one refill brings both marks.
    QTRY_COMPARE(card->Label8->text(), QStringLiteral("L117"));
    QCOMPARE(card->Label18->text(), QStringLiteral("L118"));
    QVERIFY(card->Image1->isVisibleTo(card) && card->Image11->isVisibleTo(card));
    // The hover card follows on its own, so it gets a wait of its own.
    QTRY_VERIFY(ghost->Image1->isVisibleTo(ghost) && ghost->Image11->isVisibleTo(ghost));

    // A favourite title marked over the listings and cleared again, matching the card's title.
    DbError error;
    QVERIFY(Database::exec(m_folder->db(DbFile::Preferiti),
                           "INSERT INTO Preferiti (ID, Titolo) VALUES (1, 'dopo*')", {}, &error));
    // Marks the listings that match the favourite: "dopo*" fits "Dopodomani" because case does not
    // count and * stands for the rest.
    Favourites::METTI_UN_PREFERITO("dopo*");
    QTRY_COMPARE(card->Label7->text(), QStringLiteral("L116"));
    QVERIFY(card->Image2->isVisibleTo(card));
    Favourites::TOGLI_UN_PREFERITO("dopo*");
    QTRY_COMPARE(card->Label7->text(), QStringLiteral("L107"));
    QVERIFY(!card->Image2->isVisibleTo(card));
    // The refills kept the card on its own programme.
    QCOMPARE(card->Label2->text(), QStringLiteral("Dopodomani"));
    QVERIFY(m_status.writes.isEmpty());
}

void TestFrmPopUp::cleanUpLeavesTheCardGone()
{
    FrmPopUp *card = openCard(kToday, "Rai 1", 2);
    Views::programmeCard()->showHoverCard(programme(kToday, "Rai 1", 1), {10, 10});
    // Taken while the command is enabled, to be compared with the greyed picture further down.
    const QImage locate = card->Image8->grab().toImage();
    QCOMPARE(card->Label2->text(), QStringLiteral("Stasera"));

    DbError error;
    QVERIFY2(ListingsCleanup::deleteAll(&error), qPrintable(error.text()));
    // The open card learns of the clean-up through the event loop and turns to the notice without
    // being opened again.
    QTRY_COMPARE(card->Label2->text(), QStringLiteral("Il programma non e' piu' nei palinsesti"));
    QVERIFY(card->Text1->toPlainText().isEmpty());
    for (QLabel *icon : {card->Image1, card->Image11, card->ImgTV})
        QVERIFY(!icon->isVisibleTo(card));
    // The hover card previewed a cell of the grid that was rebuilt.
    QVERIFY(!WindowRegistry::ifLoaded<FrmPopUpGhost>());

    // Every command on the programme refuses, and the locate picture looks it.
    for (QWidget *command : std::initializer_list<QWidget *>{
             card->Label7, card->Label8, card->Label18, card->Label10, card->Label11, card->Image8})
        QVERIFY2(!command->isEnabled(), qPrintable(command->objectName()));
    // Called directly, past the disabled state, as a click would not reach them.
    card->Label7_Click();
    card->Label8_Click();
    card->Label18_Click();
    card->Label10_Click();
    card->Label11_Click();
    card->Image8_Click();
    QVERIFY(!card->a->isVisible());
    // Nothing asked, no box shown and no call to the grid: each handler stopped before doing any
    // work.
    QVERIFY(m_input->requests().isEmpty());
    QVERIFY(m_messages->requests().isEmpty());
    QVERIFY(m_grid->calls.isEmpty());
    const QImage greyed = card->Image8->grab().toImage();
    QCOMPARE(greyed.size(), locate.size());
    // Counts the pixels that had colour before the clean-up.
    int coloured = 0;
    for (int y = 0; y < greyed.height(); ++y) {
        for (int x = 0; x < greyed.width(); ++x) {
            const QColor before = locate.pixelColor(x, y);
            const QColor after = greyed.pixelColor(x, y);
            // Qt gives the saturation from 0 to 255, or -1 for a grey without hue, so below 40
            // means practically grey.
            QVERIFY2(after.hsvSaturation() < 40, qPrintable(after.name()));
            coloured += before.hsvSaturation() >= 40;
        }
    }
    // Without this, a picture that was grey from the beginning, or never drawn, would pass the
    // loop above.
    QVERIFY(coloured > 0);
}

void TestFrmPopUp::replacedListingsRefillTheCard()
{
    // A download replaces the day: the programme at the card's key is still there, with news.
    FrmPopUp *card = openCard(kToday, "Rai 1", 2);
    QCOMPARE(card->Label8->text(), QStringLiteral("L117"));
    // Does what a download does to one channel and day: the old rows go, two new ones take
    // positions 1 and 2, and the change is announced once at the end. Announcing earlier could let
    // the card read a day half written.
    const auto replace = [this](const QString &channel, const QString &titolo) {
        DbError error;
        QVERIFY(Database::exec(m_folder->db(DbFile::Programmi),
                               "DELETE FROM Programmi WHERE Data = ? AND Palinsesto = ?",
                               {key(kToday).toInt(), channel}, &error));
        addProgramme(kToday, channel, 1, "21:00", titolo);
        addProgramme(kToday, channel, 2, "23:15", titolo + QStringLiteral(" (replica)"));
        ListingsChanges::announceListingsReplaced();
    };
    replace("Rai 1", "Nuovo");
    // The card's key has position 2, so it gets the second of the new rows.
    QTRY_COMPARE(card->Label2->text(), QStringLiteral("Nuovo (replica)"));
    QCOMPARE(card->Label4->text(), QStringLiteral("23:15"));
    QCOMPARE(card->Text1->toPlainText(), QStringLiteral("La trama di Nuovo (replica)"));
    // The new row has no marks, so the watch mark of the old one must not stay on the card.
    QCOMPARE(card->Label8->text(), QStringLiteral("L113"));
    QVERIFY(!card->Image1->isVisibleTo(card));
    QVERIFY(card->Label7->isEnabled() && card->Image8->isEnabled());

    // The unknown channel's message came with the user's opening; the refill only marks it.
    openCard(kToday, "Rai 9", 1);
    QCOMPARE(m_messages->texts(), QStringList{"ERRORE LETTURA CODICE TV"});
    replace("Rai 9", "Altro");
    // This card is at position 1, hence the title without the addition.
    QTRY_COMPARE(card->Label2->text(), QStringLiteral("Altro"));
    // Still the one box from opening the card.
    QCOMPARE(m_messages->texts().size(), 1);
}

void TestFrmPopUp::logoAndCover()
{
    FrmPopUp *card = openCard(kToday, "Rai 1", 1);
    QVERIFY(card->ImgTV->isVisibleTo(card));
    // The colour of the logo that init() wrote for this channel.
    QCOMPARE(card->ImgTV->pixmap().toImage().pixelColor(5, 5), QColor(0, 90, 170));
    QVERIFY(card->Image3->isVisibleTo(card));
    QVERIFY(!card->Image3->pixmap().isNull());
    QVERIFY(m_status.writes.isEmpty());

    // An unreadable cover: no picture, not even the last programme's, and the marker.
    openCard(kToday.addDays(1), "Rai 1", 1);
    // The card before had a good cover, so a picture left over would show here.
    QVERIFY(!card->Image3->isVisibleTo(card));
    QCOMPARE(m_status.writes, QStringList{"1:/"});
    // No cover at all: hidden, no marker.
    m_status.writes.clear();
    openCard(kToday, "Rai 1", 2);
    QVERIFY(!card->Image3->isVisibleTo(card));
    // A programme without a cover is normal and leaves no marker, unlike a cover that cannot be
    // read.
    QVERIFY(m_status.writes.isEmpty());
}

void TestFrmPopUp::unknownChannel()
{
    // Opened first on a channel with a logo, so that there is one to be left over.
    FrmPopUp *card = openCard(kToday, "Rai 1", 1);
    openCard(kToday, "Rai 9", 1);
    // The missing channel code does not stop the fill: the texts of the programme are there.
    QCOMPARE(card->Label2->text(), QStringLiteral("Canale sconosciuto"));
    QCOMPARE(m_messages->texts(), QStringList{"ERRORE LETTURA CODICE TV"});
    // The logo box is empty, not the previous channel's.
    QVERIFY(card->ImgTV->isVisibleTo(card));
    // The box itself stays visible and only its picture is gone.
    QVERIFY(card->ImgTV->pixmap().isNull());
    QCOMPARE(m_status.writes, QStringList{"1:/"});
}

void TestFrmPopUp::errorBoxCannotRefillTheCard()
{
    // The usual sink is released before the new one is made, so that the activating one is the
    // sink in place during the test.
    m_messages.reset();
    auto messages = std::make_unique<ActivatingMessages>();
    openCard(kToday, "Rai 9", 1);
    // The activation sent from within the box arrives while the card is still filling. If it
    // started another fill, that fill would meet the same unknown channel and ask again.
    QCOMPARE(messages->texts(), QStringList{"ERRORE LETTURA CODICE TV"});
    // The user moves away and back: one refill, one box.
    ActivationFilter::instance()->reset();
    ActivationFilter::instance()->activate(WindowRegistry::ifLoaded<FrmPopUp>());
    // One box from the opening and one from the return to the window, so the guard against
    // refilling ends with the fill.
    QCOMPARE(messages->texts().size(), 2);
}

void TestFrmPopUp::togglesRefillTheCard()
{
    // A programme without marks, so each toggle starts from its unset caption.
    FrmPopUp *card = openCard(kToday.addDays(2), "Rai 1", 1);
    QCOMPARE(card->Label8->text(), QStringLiteral("L113"));
    QTest::mouseClick(card->Label8, Qt::LeftButton);
    QCOMPARE(card->Label8->text(), QStringLiteral("L117"));
    QVERIFY(card->Image1->isVisibleTo(card));
    QTest::mouseClick(card->Label18, Qt::LeftButton);
    QCOMPARE(card->Label18->text(), QStringLiteral("L118"));
    QVERIFY(card->Image11->isVisibleTo(card));
    QTest::mouseClick(card->Label8, Qt::LeftButton);
    QCOMPARE(card->Label8->text(), QStringLiteral("L113"));
    QVERIFY(!card->Image1->isVisibleTo(card));
    // Clearing the watch mark leaves the record mark alone.
    QVERIFY(card->Image11->isVisibleTo(card));

    // Setting a favourite asks for its title; this is the answer the box will give.
    m_input->queueAnswer("Dopodomani");
    QTest::mouseClick(card->Label7, Qt::LeftButton);
    QCOMPARE(card->Label7->text(), QStringLiteral("L116"));
    QVERIFY(card->Image2->isVisibleTo(card));
    QCOMPARE(m_input->requests().value(0).defaultText, QStringLiteral("Dopodomani"));
    // Clearing it asks nothing, which is why no answer is queued and the number of requests stays
    // at one.
    QTest::mouseClick(card->Label7, Qt::LeftButton);
    QCOMPARE(card->Label7->text(), QStringLiteral("L107"));
    QCOMPARE(m_input->requests().size(), 1);
    QVERIFY(m_status.writes.isEmpty());
}

void TestFrmPopUp::toggleFillsTheCardOnce()
{
    // A mark clicked on the card of a channel without a code shows the new mark and asks
    // nothing: the card reads its marks once, and the channel's error box belongs to opening it.
    FrmPopUp *card = openCard(kToday, "Rai 9", 1);
    // The one box that belongs to opening the card; the count must not grow from here on.
    QCOMPARE(m_messages->texts(), QStringList{"ERRORE LETTURA CODICE TV"});
    QTest::mouseClick(card->Label8, Qt::LeftButton);
    QCOMPARE(card->Label8->text(), QStringLiteral("L117"));
    // Checked without waiting: the click handler itself has refilled the card when it returns.
    QVERIFY(card->Image1->isVisibleTo(card));
    m_input->queueAnswer("Canale sconosciuto");
    QTest::mouseClick(card->Label7, Qt::LeftButton);
    QCOMPARE(card->Label7->text(), QStringLiteral("L116"));
    // Gives a late refill by way of the listings follower the time to happen, so that a second box
    // would be seen below.
    QTest::qWait(ListingsFollower::RetryMs); // nothing follows later either
    QCOMPARE(m_messages->texts(), QStringList{"ERRORE LETTURA CODICE TV"});
    QCOMPARE(card->Label2->text(), QStringLiteral("Canale sconosciuto"));
}

void TestFrmPopUp::favouriteStarsFollowInTheGrid()
{
    // The real grid, with four titles near the favourite's, over the days it shows.
    m_grid.reset();
    // The fake grid is gone by now, so the real one can take its place behind Views::dayGrid().
    registerDayGrid();
    // Today and tomorrow, the two days the programmes below are on.
    Global::Config.GiorniGriglia = 2;
    GridFixture::addProgrammes(
        *m_folder, {
                       {kToday, "Rai 2", 1, "20:00", 60, "L'ispettore Neri"},
                       {kToday, "Rai 2", 2, "21:00", 60, "L ispettore Neri"},
                       {kToday, "Rai 2", 3, "22:00", 60, "L ispettore neri"},
                       {kToday.addDays(1), "Rai 2", 1, "20:00", 60, "L'altro ispettore Neri"},
                       {kToday.addDays(1), "Rai 2", 2, "21:00", 60, "L'ispettore Neri"},
                       {kToday.addDays(1), "Rai 2", 3, "22:00", 60, "L'ispettore Rossi"},
                   });
    Views::dayGrid()->show();
    FrmSchedaGiorno *grid = WindowRegistry::ifLoaded<FrmSchedaGiorno>();
    QVERIFY(grid);
    // Lists the starred cells as day and caption, in the order of the grid's model, so one
    // comparison also shows stars that should not be there.
    const auto starred = [grid] {
        QStringList cells;
        for (int i = 0; i < grid->model().cellCount(); ++i) {
            const GridCell &cell = grid->model().cells()[size_t(i)];
            if (cell.star)
                cells << QStringLiteral("%1 %2").arg(cell.data).arg(cell.caption);
        }
        return cells;
    };
    // The only favourite that init() wrote within the two days.
    QCOMPARE(starred(), QStringList{"20261212 Stamattina"});
    // The last cell clicked is another programme: it must not get the star.
    const int other = [grid] {
        for (int i = 0; i < grid->model().cellCount(); ++i) {
            if (grid->model().cells()[size_t(i)].caption == u"Stasera")
                return i;
        }
        return -1;
    }();
    QVERIFY(other >= 0);
    // Makes "Stasera" the grid's last clicked cell. The favourite is then set from a card opened
    // on another programme, so a star placed by the last click would land on the wrong cell.
    grid->LabPROG_Click(other);
    FrmPopUp *card = openCard(kToday, "Rai 2", 1);
    QCOMPARE(card->Label2->text(), QStringLiteral("L'ispettore Neri"));
    // Blank and apostrophe stand for any characters, so this fits "L ispettore neri" and also
    // "L'altro ispettore Neri", but not Rossi.
    m_input->queueAnswer("L'ispettore Neri");
    card->Label7_Click();
    // The stars are the listings' marks: blanks and apostrophes of the favourite stand for any
    // characters and case does not count, for the grid as for the listings.
    const QStringList neri{"20261212 L'ispettore Neri", "20261212 L ispettore Neri",
                           "20261212 L ispettore neri", "20261213 L'altro ispettore Neri",
                           "20261213 L'ispettore Neri"};
    // Five of the six titles get a star. The grid follows through the event loop, hence the wait.
    QTRY_COMPARE(starred(), QStringList{"20261212 Stamattina"} + neri);
    card->Label7_Click();
    // The star of "Stamattina" does not match the favourite and must survive the clearing.
    QTRY_COMPARE(starred(), QStringList{"20261212 Stamattina"});

    // A favourite with a wildcard, stored in lower case, marks Rossi too; clearing the
    // favourite on the card takes every one of its stars off.
    DbError error;
    QVERIFY(Database::exec(m_folder->db(DbFile::Preferiti),
                           "INSERT INTO Preferiti (ID, Titolo) VALUES (1, 'l_isp*')", {}, &error));
    // The underscore spans more than one character here: "L'altro ispettore Neri" gets its star as
    // well, with "'altro " between the L and "isp".
    Favourites::METTI_UN_PREFERITO("l_isp*");
    QTRY_COMPARE(starred(), QStringList{"20261212 Stamattina"} + neri
                                + QStringList{"20261213 L'ispettore Rossi"});
    card->Label7_Click();
    QTRY_COMPARE(starred(), QStringList{"20261212 Stamattina"});
    // The one request is from setting the first favourite; neither clearing asked anything.
    QVERIFY(m_input->requests().size() == 1);
    // The toggles worked without a failure (the grid fixture's rows lack a genre, which the
    // card's fill marks).
    QVERIFY(!m_status.writes.contains("1:*"));
}

void TestFrmPopUp::locate_data()
{
    QTest::addColumn<int>("giorniGriglia");
    QTest::addColumn<int>("dayOffset");
    QTest::addColumn<bool>("accepted");
    // A grid of n days holds the offsets 0 to n - 1. An early hour does not matter, as the whole
    // of today is in the grid.
    QTest::addRow("today, begun") << 3 << 0 << true;
    QTest::addRow("two days ahead") << 3 << 2 << true;
    // The first offset outside a grid of three days.
    QTest::addRow("three days ahead") << 3 << 3 << false;
    QTest::addRow("yesterday") << 3 << -1 << false;
    QTest::addRow("one day: today") << 1 << 0 << true;
    QTest::addRow("one day: tomorrow") << 1 << 1 << false;
    // A stored value outside 1..7 counts as the grid counts it.
    QTest::addRow("stored 0: today") << 0 << 0 << true;
    // A stored 0 counts as 1, so tomorrow is already outside.
    QTest::addRow("stored 0: tomorrow") << 0 << 1 << false;
    QTest::addRow("stored 9: six days ahead") << 9 << 6 << true;
    // A stored 9 counts as 7, which makes offset 6 the last day accepted and 7 the first refused.
    QTest::addRow("stored 9: seven days ahead") << 9 << 7 << false;
}

void TestFrmPopUp::locate()
{
    QFETCH(int, giorniGriglia);
    QFETCH(int, dayOffset);
    QFETCH(bool, accepted);
    Global::Config.GiorniGriglia = qint16(giorniGriglia);
    // init() writes programmes up to three days ahead; the rows with offsets 6 and 7 need one of
    // their own, or the card would find nothing and refuse for that reason.
    if (dayOffset > 3)
        addProgramme(kToday.addDays(dayOffset), "Rai 1", 1, "21:00", "Fra qualche giorno");
    FrmPopUp *card = openCard(kToday.addDays(dayOffset), "Rai 1", 1);
    // Leaves only the calls that the click itself makes.
    m_panel->calls.clear();
    // Made before the click so that it covers the whole of it; the count must still be zero
    // afterwards.
    const LoopPasses passes;
    QTest::mouseClick(card->Image8, Qt::LeftButton);
    QCOMPARE(passes.count(), 0);
    if (accepted) {
        // The grid is asked for the programme by its day and the hour shown on the card.
        QCOMPARE(m_grid->calls,
                 QStringList{QStringLiteral("grid.locate %1 %2")
                                 .arg(key(kToday.addDays(dayOffset)), card->Label4->text())});
        QCOMPARE(m_panel->calls, QStringList{"panel.hide"});
        QVERIFY(m_messages->requests().isEmpty());
    } else {
        QVERIFY(m_grid->calls.isEmpty());
        // A stored number outside 1..7 shows as the grid counts it.
        const int shown = std::clamp(giorniGriglia, 1, 7);
        // The message names the number of days between two language texts. With 9 stored it says
        // 7, the number the grid really shows.
        QCOMPARE(m_messages->texts(),
                 QStringList{QStringLiteral("L119%1 L120\r\n\r\nL121").arg(shown)});
        QVERIFY(m_messages->requests().first().title.isEmpty());
    }
}

void TestFrmPopUp::besideTheLocatedCell_data()
{
    // A screen of 1280 x 1024 and a card of 390 x 436 at (445, 294), the middle of it.
    QTest::addColumn<QRect>("cell");
    QTest::addColumn<QPoint>("card");
    // The cell ends at x 210 and y 43, well away from the card, so there is no move.
    QTest::addRow("clear of the card: it stays") << QRect(10, 10, 200, 33) << QPoint(445, 294);
    // The cell ends at 400 + 33 = 433 and the card goes 8 pixels lower, at 441. Above there is no
    // room: 400 - 8 - 436 is negative.
    QTest::addRow("under its middle: below") << QRect(500, 400, 120, 33) << QPoint(445, 441);
    // Below, the card would start at 741 and end at 1177, past the screen's 1024. Above it starts
    // at 700 - 8 - 436 = 256.
    QTest::addRow("under its lower part: above") << QRect(400, 700, 100, 33) << QPoint(445, 256);
    // 820 - 8 - 390 = 422, a move of 23 pixels. Above and below would fit too but lie much farther
    // off.
    QTest::addRow("under its right edge: left") << QRect(820, 500, 460, 33) << QPoint(422, 294);
    // 300 + 160 + 8 = 468, again 23 pixels away from where the card was.
    QTest::addRow("under its left edge: right") << QRect(300, 500, 160, 33) << QPoint(468, 294);
    // No room at either side, so only the height can change: 300 + 33 + 8 = 341.
    QTest::addRow("as wide as the screen: below") << QRect(0, 300, 1280, 33) << QPoint(445, 341);
    QTest::addRow("as wide as the screen, low: above")
        << QRect(0, 700, 1280, 33) << QPoint(445, 256);
}

void TestFrmPopUp::besideTheLocatedCell()
{
    QFETCH(QRect, cell);
    QFETCH(QPoint, card);
    const QRect screen(0, 0, 1280, 1024);
    // The position is worked out from three rectangles alone, so no window has to be shown.
    QCOMPARE(CardCommands::besideCell(QRect(QPoint(445, 294), QSize(390, 436)), cell, screen),
             card);
}

void TestFrmPopUp::locateMovesTheCardOffTheCell()
{
    // The grid answers where the programme's cell stands; the card, over it, goes beside it.
    FrmPopUp *card = openCard(kToday, "Rai 1", 2);
    const QRect frame = card->frameGeometry();
    // A cell inside the card's own frame, so the card surely covers it wherever the desktop placed
    // the window.
    m_grid->locatedCell = QRect(frame.topLeft() + QPoint(20, 10), QSize(120, 33));
    QTest::mouseClick(card->Image8, Qt::LeftButton);
    QVERIFY(!card->frameGeometry().intersects(*m_grid->locatedCell));
    // Moving off the cell must not push the card over the edge of the screen.
    QVERIFY(card->screen()->availableGeometry().contains(card->frameGeometry()));
    // Clear of it, the card stays.
    const QPoint clear = card->pos();
    // The same cell again: the card already stands beside it, so a second click must not make it
    // wander.
    QTest::mouseClick(card->Image8, Qt::LeftButton);
    QCOMPARE(card->pos(), clear);
}

void TestFrmPopUp::webSearches()
{
    FrmPopUp *card = openCard(kToday, "Rai 1", 2);
    QStringList names;
    for (QAction *item : card->a->actions())
        names << item->objectName();
    // The same names in the same order as the site table, which is what lets an action find its
    // site.
    QCOMPARE(names, (QStringList{"m_ricercafilmdb", "m_ricercarivista", "m_ricercaguidafilm",
                                 "m_ricercarecensioni", "m_ricercaarchivio"}));
    QCOMPARE(card->a->actions().first()->text(), QStringLiteral("Ricerca su IMDb (USA)"));
    QTest::mouseClick(card->Label10, Qt::LeftButton);
    // The click alone must open it, before any action is chosen.
    QTRY_VERIFY(card->a->isVisible());
    card->a->hide();
    // Triggered directly, without a click on the screen; index 2 is the third site of the table.
    card->a->actions().at(2)->trigger();
    QCOMPARE(m_launcher->urls.size(), 1);
    QCOMPARE(m_launcher->urls.first().toEncoded(),
             QByteArray("https://www.filmtv.it/cerca.php?ricerca=avanzata&titolo=Stasera"));
    QVERIFY(m_messages->texts().isEmpty());

    // No browser to open it: the user learns so, with the address.
    m_launcher->result = false;
    card->a->actions().at(0)->trigger();
    QCOMPARE(m_messages->texts().size(), 1);
    // The message has to contain the complete address, so that the user can open it by hand.
    QVERIFY2(
        m_messages->texts().first().contains("https://www.imdb.com/Find?select=all&for=Stasera"),
        qPrintable(m_messages->texts().first()));
}

void TestFrmPopUp::export_()
{
    FrmPopUp *card = openCard(kToday, "Rai 1", 2);
    // "1" is a setting that means no catalogue, like an empty one.
    Global::Config.Reelkeeperdb = "1";
    QTest::mouseClick(card->Label11, Qt::LeftButton);
    QCOMPARE(m_messages->texts(), QStringList{"L122\r\n\r\nL123"});

    const QString path = m_folder->filePath("Videoteca.rkdb");
    DbError error;
    QVERIFY(Schema::createCatalogue(path, &error));
    Global::Config.Reelkeeperdb = path;
    m_messages->clear();
    // Two clicks and a single message: the first adds the film, the second finds it there already
    // and says nothing.
    QTest::mouseClick(card->Label11, Qt::LeftButton);
    QTest::mouseClick(card->Label11, Qt::LeftButton);
    QCOMPARE(m_messages->texts(), QStringList{"Film correttamente inserito nella tua videoteca"});
    {
        // The block ends the query before its connection is closed below.
        QSqlQuery q(Database::open(path, &error, Database::Mode::ForeignReadWrite).value());
        QVERIFY(q.exec("SELECT Title, Genre FROM Movies"));
        QVERIFY(q.next());
        QCOMPARE(q.value(0).toString(), QStringLiteral("Stasera"));
        QCOMPARE(q.value(1).toString(), QStringLiteral("Drammatico"));
        // One row only, so the second click added nothing.
        QVERIFY(!q.next());
    }
    // This database was opened by the export and by the query above; it is closed here, before
    // cleanup() deletes the folder it is in.
    Database::close(path);
    QVERIFY(m_status.writes.isEmpty());
}

void TestFrmPopUp::explanations()
{
    FrmPopUp *card = openCard(kToday, "Rai 1", 2);
    // The five help buttons in their order on the card; the boxes are compared by the same index.
    for (int i = 0; i < 5; ++i)
        QTest::mouseClick(card->Command[size_t(i)], Qt::LeftButton);
    const QList<MessageRequest> &boxes = m_messages->requests();
    QCOMPARE(boxes.size(), 5);
    QVERIFY(boxes[0].text.startsWith("Quando segni un programma come Preferito"));
    QVERIFY(boxes[0].text.contains("in automatico come preferiti, in modo da poterli"));
    QVERIFY(boxes[0].text.endsWith("MyTV\r\n\r\n E' molto utile se si vuole seguire una serie TV"));
    QCOMPARE(boxes[0].title, QStringLiteral("Informazione"));
    QVERIFY(boxes[1].text.contains("'da Vedere'"));
    QVERIFY(boxes[2].text.contains("'da Registrare'"));
    QVERIFY(boxes[3].text.endsWith("molto utile se e' un FILM!"));
    QVERIFY(boxes[4].text.startsWith("Con questa utility puoi inserire il film"));
    // Only the first explanation has a title of its own; the others leave it empty.
    for (int i = 1; i < 5; ++i) {
        QVERIFY(boxes[i].title.isEmpty());
        QCOMPARE(boxes[i].buttons, MsgButtons::Ok);
    }
}

void TestFrmPopUp::cardKeepsTheHoverCardAway()
{
    const ProgrammeKey hovered = programme(kToday, "Rai 1", 1);
    Views::programmeCard()->showHoverCard(hovered, {10, 10});
    QVERIFY(WindowRegistry::ifLoaded<FrmPopUpGhost>());
    // The card's fill closes the hover card and stops a pending one.
    m_delay->setHoverTimerEnabled(true);
    // Opening the card is enough: the pointer has not moved over it yet.
    FrmPopUp *card = openCard(kToday, "Rai 1", 2);
    QVERIFY(!m_delay->enabled);
    QVERIFY(!WindowRegistry::ifLoaded<FrmPopUpGhost>());
    // The viewport stands for the text box, because mouse moves in a scrolling widget go to its
    // viewport.
    for (QWidget *w :
         std::initializer_list<QWidget *>{card->Label2, card->Label1, card->ImgTV, card->Image3,
                                          card->Label9, card->Text1->viewport()}) {
        // The hover card and its timer are set up again for each widget, since the move before has
        // removed both.
        Views::programmeCard()->showHoverCard(hovered, {10, 10});
        m_delay->setHoverTimerEnabled(true);
        moveOver(w);
        QVERIFY2(!m_delay->enabled, qPrintable(w->objectName()));
        QVERIFY(!WindowRegistry::ifLoaded<FrmPopUpGhost>());
    }
}

void TestFrmPopUp::markPicturesAtOneSize()
{
    // The favourite, to-watch and to-record pictures of both cards: one size, in one row.
    FrmPopUp *card = openCard(kToday, "Rai 1", 2);
    Views::programmeCard()->showHoverCard(programme(kToday, "Rai 1", 2), {120, 140});
    auto *ghost = WindowRegistry::ifLoaded<FrmPopUpGhost>();
    QVERIFY(card && ghost);
    // In each card the order is favourite, watch, record, and the checks below apply to each card
    // by itself: the two cards may differ in size.
    for (const auto &marks :
         {std::array<QLabel *, 3>{card->Image2, card->Image1, card->Image11},
          std::array<QLabel *, 3>{ghost->Image2, ghost->Image1, ghost->Image11}}) {
        const QRect star = marks[0]->geometry();
        // What each shows: its picture as drawn in its box.
        const auto shown = [](const QLabel *label) {
            // With scaled contents the picture fills the label; otherwise it is drawn in its own
            // size, corrected for the pixel ratio of the screen.
            return label->hasScaledContents() ? label->size()
                                              : label->pixmap().deviceIndependentSize().toSize();
        };
        for (const QLabel *mark : marks) {
            QCOMPARE(mark->size(), star.size());
            QCOMPARE(mark->y(), star.y());
            QCOMPARE(shown(mark), shown(marks[0]));
        }
        QVERIFY(marks[0]->x() < marks[1]->x() && marks[1]->x() < marks[2]->x());
        // right() is the last pixel column of the star, x + width - 1.
        QVERIFY(marks[1]->x() >= marks[0]->geometry().right());
    }
}

void TestFrmPopUp::hoverCard()
{
    FrmPopUp *card = openCard(kToday, "Rai 1", 2);
    // Compared after the hover card is up, which must not take the focus from the window the user
    // works in.
    QWidget *before = QApplication::activeWindow();
    // The channel is written in lower case here and as "Rai 1" in the listings; row and logo must
    // be found all the same.
    Views::programmeCard()->showHoverCard(programme(kToday.addDays(1), "rai 1", 1), {120, 140});
    auto *ghost = WindowRegistry::ifLoaded<FrmPopUpGhost>();
    QVERIFY(ghost);
    QVERIFY(ghost->isVisible());
    QCOMPARE(ghost->pos(), QPoint(120, 140));
    // The service tells the size of the hover card, and it must be that of the real window.
    QCOMPARE(ghost->size(), Views::programmeCard()->hoverCardSize());
    QCOMPARE(ghost->size(), QSize(385, 188));
    QVERIFY(ghost->testAttribute(Qt::WA_ShowWithoutActivating));
    QCOMPARE(QApplication::activeWindow(), before);
    QCOMPARE(ghost->Label2->text(), QStringLiteral("Domani"));
    QCOMPARE(ghost->Label15->text(), QStringLiteral("(Sara' Trasmesso fra 1 giorno)"));
    QCOMPARE(ghost->Label13->text(), QStringLiteral("13/12/2026"));
    // The row holds "0", null and "1", so only the record picture shows.
    QVERIFY(!ghost->Image2->isVisibleTo(ghost));
    QVERIFY(!ghost->Image1->isVisibleTo(ghost));
    QVERIFY(ghost->Image11->isVisibleTo(ghost));
    QCOMPARE(ghost->ImgTV->pixmap().toImage().pixelColor(5, 5), QColor(0, 90, 170));
    // The unreadable cover leaves the marker; the card still shows its own programme.
    QCOMPARE(m_status.writes, QStringList{"1:/"});
    QCOMPARE(card->Label2->text(), QStringLiteral("Stasera"));

    // An unknown channel on a hover shows no box.
    Views::programmeCard()->showHoverCard(programme(kToday, "Rai 9", 1), {120, 140});
    // Fetched again, because showing another programme may use a new window.
    ghost = WindowRegistry::ifLoaded<FrmPopUpGhost>();
    QCOMPARE(ghost->Label2->text(), QStringLiteral("Canale sconosciuto"));
    QVERIFY(ghost->ImgTV->pixmap().isNull());
    // On a card that the user opens the same channel brings a box. A hover must not interrupt with
    // one.
    QVERIFY(m_messages->requests().isEmpty());
}

void TestFrmPopUp::hoverCardClosesOnItsTexts()
{
    // Brings up the hover card again, since each closing widget below takes it away.
    const auto open = [] {
        Views::programmeCard()->showHoverCard(programme(kToday, "Rai 1", 1), {10, 10});
        return WindowRegistry::ifLoaded<FrmPopUpGhost>();
    };
    FrmPopUpGhost *ghost = open();
    // Resting on a mark icon keeps it open.
    moveOver(ghost->Image2);
    // The comparison with the earlier pointer shows that it is the same window, not one closed and
    // opened again.
    QCOMPARE(WindowRegistry::ifLoaded<FrmPopUpGhost>(), ghost);
    const QStringList closing{"Frame1", "ImgTV",  "Label1", "Label13", "Label15",
                              "Label2", "Label4", "Label6", "Label9"};
    for (const QString &name : closing) {
        ghost = open();
        // Armed before the move, so that the check below shows the move also stops a hover card
        // that is still waiting.
        m_delay->setHoverTimerEnabled(true);
        moveOver(ghost->findChild<QWidget *>(name));
        QVERIFY2(!WindowRegistry::ifLoaded<FrmPopUpGhost>(), qPrintable(name));
        QVERIFY(!m_delay->enabled);
    }
    ghost = open();
    // Tried apart from the list, as the moves go to the viewport and not to the text box with the
    // name.
    moveOver(ghost->Text1->viewport());
    QVERIFY(!WindowRegistry::ifLoaded<FrmPopUpGhost>());
    // Unloading a card that is not there does nothing.
    Views::programmeCard()->unloadHoverCard();
}

void TestFrmPopUp::hoverCardClosesWithTheGrid()
{
    m_grid.reset();
    // Takes the place of the fake grid, which has no window to close.
    registerDayGrid();
    Views::dayGrid()->show();
    FrmSchedaGiorno *grid = WindowRegistry::ifLoaded<FrmSchedaGiorno>();
    QVERIFY(grid);
    Views::programmeCard()->showHoverCard(programme(kToday, "Rai 1", 1), {120, 140});
    QVERIFY(WindowRegistry::ifLoaded<FrmPopUpGhost>());
    // Closed with its close button, the grid leaves no preview of its cells on screen.
    grid->CmdClose->click();
    // The grid goes by way of the event loop. Once it is gone the hover card must be gone too,
    // without a further wait.
    QTRY_VERIFY(!WindowRegistry::ifLoaded<FrmSchedaGiorno>());
    QVERIFY(!WindowRegistry::ifLoaded<FrmPopUpGhost>());
}

void TestFrmPopUp::hoverCardWithoutRow()
{
    // No programme is written six days ahead. The card would show its notice here, while the hover
    // card just stays without texts.
    Views::programmeCard()->showHoverCard(programme(kToday.addDays(6), "Rai 1", 1), {10, 10});
    FrmPopUpGhost *ghost = WindowRegistry::ifLoaded<FrmPopUpGhost>();
    QVERIFY(ghost->isVisible());
    QVERIFY(ghost->Label2->text().isEmpty());
    QVERIFY(ghost->ImgTV->isVisibleTo(ghost));
    // A picture is there, unlike for an unknown channel, where the box is empty.
    QVERIFY(!ghost->ImgTV->pixmap().isNull()); // the placeholder
    QVERIFY(ghost->Image1->isVisibleTo(ghost));
    QVERIFY(m_status.writes.isEmpty());
}

void TestFrmPopUp::closedCardIsMadeAnew()
{
    // A guarded pointer turns null when the window is destroyed, which a plain one could not show.
    QPointer<FrmPopUp> card = openCard(kToday, "Rai 1", 2);
    card->close();
    // A closed card leaves the registry at once, although the object may still wait for its
    // deletion.
    QVERIFY(!WindowRegistry::ifLoaded<FrmPopUp>());
    // Opened before the old window is destroyed, so for a moment both exist.
    FrmPopUp *again = openCard(kToday, "Rai 1", 1);
    QVERIFY(again);
    QCOMPARE(again->Label2->text(), QStringLiteral("Stamattina"));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(!card);
    // The late destruction of the old card must not take the new one out of the registry.
    QCOMPARE(WindowRegistry::ifLoaded<FrmPopUp>(), again);
}

void TestFrmPopUp::damagedListingsAreNamed()
{
    // The page check finds the listings damaged while the card shows a programme. A mark, and a
    // card asked for afterwards, each say which file it is, as the start does: no blank card, no
    // status marker, nothing asked.
    FrmPopUp *card = openCard(kToday.addDays(2), "Rai 1", 1);
    QVERIFY(card);
    const QString path = m_folder->filePath("database/Orvanel.cfg");
    // Code and text as SQLite reports a corrupt database.
    const DbError damaged{11, QStringLiteral("database disk image is malformed"),
                          DbError::Cause::Damaged};
    {
        // Holds the check back and makes it end with the given error, so the file itself stays
        // intact.
        HeldPageCheck check(damaged);
        bool ended = false;
        QObject context;
        DatabaseCheck::startQuickCheck(&context, [&ended](const DbError &) { ended = true; });
        // The order matters: the check must have reached the point where it is held before it can
        // be released, and its end is reported through the event loop.
        QVERIFY(check.waitUntilHeld());
        check.release();
        QTRY_VERIFY(ended);
    }
    // The refusal outlasts the check, and the following clicks run into it.
    QVERIFY(DatabaseRefusals::refusal(path));
    m_messages->clear();
    // Built by the same function that words the message at the start, so the two cannot drift
    // apart.
    const QString named = DatabaseCheck::message({{path, damaged}});

    QTest::mouseClick(card->Label8, Qt::LeftButton);
    // Queued although it must stay unused: the favourite is refused before its title is asked for.
    m_input->queueAnswer("Dopodomani");
    QTest::mouseClick(card->Label7, Qt::LeftButton);
    // One message for each of the two clicks.
    QCOMPARE(m_messages->texts(), (QStringList{named, named}));
    QCOMPARE(card->Label2->text(), QStringLiteral("Dopodomani")); // still its programme
    QVERIFY(m_input->requests().isEmpty());

    // Removes the card, so that the next call would have to make a new one and could not just keep
    // the old.
    WindowRegistry::unload<FrmPopUp>();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    m_messages->clear();
    Views::programmeCard()->showCard(programme(kToday, "Rai 1", 2));
    QCOMPARE(m_messages->texts(), QStringList{named});
    // The refusal comes before the window is made, so no empty card is left on screen.
    QVERIFY(!WindowRegistry::ifLoaded<FrmPopUp>());
    QVERIFY2(m_status.writes.isEmpty(), qPrintable(m_status.writes.join(u' ')));
}

// Needs the full GUI application, because the tests show real widgets and draw pictures.
QTEST_MAIN(TestFrmPopUp)
#include "TestFrmPopUp.moc"
