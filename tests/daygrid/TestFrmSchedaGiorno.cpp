/*
 * Drives the day grid window by clicks, pointer moves, scrolling, listings announcements and
 * rebuild requests, and reads the outcome from the window or from the fakes. init fills a new
 * program folder with three channels and two days of hourly programmes, sets the clock to 14:10 on
 * kToday and installs the fakes. openGrid then shows the window and clears what opening it
 * recorded, so a test sees its own calls. Cell indices, slots and pixel positions rest on this
 * data. cleanup unloads the windows before the fakes they talk to.
 */
#include "GridFixture.h"

#include "Fakes.h"
#include "ViewFakes.h"
#include "app/Global.h"
#include "app/InterfaceLanguage.h"
#include "app/ListingsChanges.h"
#include "app/ui/EmptyListingsNotice.h"
#include "app/ui/ProgressWindows.h"
#include "app/ui/SplashWindows.h"
#include "daygrid/DayGrid.h"
#include "daygrid/DayGridArea.h"
#include "daygrid/FrmSchedaGiorno.h"
#include "platform/Twips.h"
#include "platform/ui/WindowRegistry.h"

#include <QAction>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMouseEvent>
#include <QPrinter>
#include <QPrinterInfo>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QTest>
#include <QTimer>
#include <QToolBar>

using namespace GridGeometry;

namespace {

// A Saturday; the day text and the programme keys in the tests are written for this date.
const QDate kToday(2026, 12, 12);

// Sends the move straight to the widget and has it handled before returning. The real pointer
// stays where it is, so the global position has to be worked out here.
void moveTo(QWidget *widget, const QPoint &pos)
{
    QMouseEvent move(QEvent::MouseMove, QPointF(pos), QPointF(widget->mapToGlobal(pos)),
                     Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(widget, &move);
}

QAction *button(FrmSchedaGiorno *grid, const QString &key)
{
    // Buttons are found by object name, which stays the same when a language change alters their
    // captions.
    return grid->Toolbar1->findChild<QAction *>(key);
}

} // namespace

class TestFrmSchedaGiorno : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void opensAtNowAndShowsTheDay();
    void cellClickOpensItsProgramme();
    void logoClickShowsTheChannelsDayCard();
    void scrollingForwardAndBackRestoresPositions();
    void grabIsAGuide();
    void hoverDelayAndCard();
    void hoverCardFollowsTheMainWindowAndStaysOnScreen();
    void pointerElsewhereStopsTheDelay();
    void starsFollowTheListingsMarks();
    void replacedListingsBuildTheGridAnew();
    void emptyListingsSayWhatToDo();
    void rebuildForAChangeKeepsTheView();
    void rowsOutOfViewLoadedAfterTheFirstPaint();
    void toolbar();
    void everyToolbarButtonInSight_data();
    void everyToolbarButtonInSight();
    void locateScrollsToTheProgramme();
    void rebuildAskedWhileBuildingComesAfterIt();
    void closedGridIsBuiltOnceWhenAskedAgain();
    void childOfTheMainWindowsArea();
    void standaloneWithoutMainWindow();
    void progressOnTheSplashOrTheWaitWindow_data();
    void progressOnTheSplashOrTheWaitWindow();
    void activationTexts();
    void printsAnImage();

private:
    FrmSchedaGiorno *openGrid();
    int cellOf(const FrmSchedaGiorno *grid, const ProgrammeKey &key);

    std::unique_ptr<TestProgramFolder> m_folder;
    std::unique_ptr<FakeClock> m_clock;
    /** The date's and the channel panel's calls, in order. */
    QStringList m_calls;
    std::unique_ptr<FakeDate> m_date;
    std::unique_ptr<FakeChannelPanel> m_panel;
    std::unique_ptr<FakeHoverDelay> m_delay;
    std::unique_ptr<FakeWindowArea> m_main;
    std::unique_ptr<FakeProgrammeCard> m_card;
    std::unique_ptr<FakeHelp> m_help;
    // One object for the whole class; init installs it again before each test, after a test may
    // have put a recording one in its place.
    ProgressWindows m_progress;
    RecordingStatusSink m_status;
};

void TestFrmSchedaGiorno::init()
{
    m_folder = std::make_unique<TestProgramFolder>(TestProgramFolder::EmptyTables);
    QVERIFY(m_folder->isValid());
    m_clock = std::make_unique<FakeClock>(QDateTime(kToday, QTime(14, 10)));
    m_calls.clear();
    // The date and the channel panel write into the same list, which is what lets a test check the
    // order of calls between the two.
    m_date = std::make_unique<FakeDate>(kToday, &m_calls);
    m_panel = std::make_unique<FakeChannelPanel>(&m_calls);
    m_delay = std::make_unique<FakeHoverDelay>();
    m_main = std::make_unique<FakeWindowArea>();
    m_card = std::make_unique<FakeProgrammeCard>();
    m_help = std::make_unique<FakeHelp>();
    // Assigning a new sink empties the old record while the address registered in the next line
    // stays the same.
    m_status = RecordingStatusSink();
    Status::setMainSink(&m_status);
    Progress::install(&m_progress);
    // With this value the grid spans two days, the day before the current date and the current
    // date itself.
    Global::Config.GiorniGriglia = 1;
    Global::Config.Colore = true;
    registerDayGrid();

    GridFixture::addChannels(*m_folder, {
                                            {1, "Rai 1", true, true, 1, "1", 1, 2},
                                            {2, "Canale 5", true, true, 2, "5", 2, 2},
                                            {3, "Italia 1", true, true, 3, "6", 8, 1},
                                        });
    GridFixture::writeLogo(*m_folder, "loghitv/1.gif", QColor(0, 90, 170));
    QList<GridFixture::Programme> programmes;
    const QStringList types{"Telefilm", "Film", "Cartoni", "Notiziario", "Documentario"};
    // Day 0 is the day before kToday and day 1 is kToday. Positions start at 1, so the programme
    // at 14:00 has position 15.
    for (int day = 0; day < 2; ++day) {
        for (const QString &channel :
             {QStringLiteral("Rai 1"), QStringLiteral("Canale 5"), QStringLiteral("Italia 1")}) {
            for (int i = 0; i < 24; ++i) {
                programmes.append({kToday.addDays(day - 1), channel, i + 1,
                                   QStringLiteral("%1:00").arg(i, 2, 10, QLatin1Char('0')), 60,
                                   QStringLiteral("%1 %2 ore %3").arg(channel).arg(day).arg(i),
                                   types[(i + day) % types.size()]});
            }
        }
    }
    GridFixture::addProgrammes(*m_folder, programmes);
}

void TestFrmSchedaGiorno::cleanup()
{
    // Windows go first, because an open grid may still call the fakes. Their deletion is deferred,
    // and no event loop runs here, so the next line carries it out by hand.
    WindowRegistry::unloadAll();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    unregisterDayGrid();
    Status::setMainSink(nullptr);
    // The progress test sets this flag; resetting it here holds even when that test stops half
    // way.
    Global::AvvioInCorso = false;
    m_help.reset();
    m_card.reset();
    m_main.reset();
    m_delay.reset();
    m_panel.reset();
    m_date.reset();
    m_clock.reset();
    m_folder.reset();
}

// Gives null on failure instead of checking with QVERIFY, which can stand only in a function that
// returns nothing; the callers check the pointer.
FrmSchedaGiorno *TestFrmSchedaGiorno::openGrid()
{
    Views::dayGrid()->show();
    auto *grid = WindowRegistry::ifLoaded<FrmSchedaGiorno>();
    if (!grid)
        return nullptr;
    grid->resize(1200, 700);
    if (!QTest::qWaitForWindowExposed(grid))
        return nullptr;
    // Opening the grid switches the date and the panel and may touch the delay and the card.
    // Clearing these records leaves the test with an empty start.
    m_calls.clear();
    m_delay->switches.clear();
    m_card->unloads = 0;
    return grid;
}

// Returns -1 when the programme is not in the grid. An index holds for one build only and has to
// be looked up again after a rebuild.
int TestFrmSchedaGiorno::cellOf(const FrmSchedaGiorno *grid, const ProgrammeKey &key)
{
    for (int i = 0; i < grid->model().cellCount(); ++i) {
        if (grid->model().key(i) == key)
            return i;
    }
    return -1;
}

void TestFrmSchedaGiorno::opensAtNowAndShowsTheDay()
{
    // A start with the shipped Italian interface.
    InterfaceLanguage::apply(InterfaceLanguage::localeOf(QStringLiteral("Italiano.ini")));
    FrmSchedaGiorno *grid = openGrid();
    QVERIFY(grid);
    QCOMPARE(m_date->view, 3);
    QCOMPARE(grid->builds(), 1);
    QCOMPARE(grid->model().firstDay(), kToday.addDays(-1));
    QCOMPARE(grid->model().rowCount(), 3);
    // Three channels, two days and 24 programmes a day: 144 cells.
    QCOMPARE(grid->model().cellCount(), 3 * 2 * 24);
    // 14:10: 13:30 of the current date at the left edge, the line on today's column.
    QCOMPARE(grid->grid()->timeScroll(), 75);
    // The left edge is at slot 75, which is 48 for the first day and 27 half hours, or 13:30, into
    // the second; the day in view is therefore the current date.
    QCOMPARE(grid->dayInView(), kToday);
    QCOMPARE(grid->Text1->text(), QStringLiteral("sabato - 12/12/2026"));
    // Positions count in twips: a half hour is 2040, an hour 4080, a minute 68 and a day 97920.
    // With the offset of 20, 14:10 on the second day lies at 155740.
    QCOMPARE(grid->grid()->nowLine(), std::optional<int>(20 + 97920 + 14 * 4080 + 10 * 68));
    // The wait window of the build is unloaded by the time the grid is shown.
    QVERIFY(!WindowRegistry::ifLoaded<FrmWait>());
    QVERIFY(m_status.writes.isEmpty());
}

void TestFrmSchedaGiorno::cellClickOpensItsProgramme()
{
    FrmSchedaGiorno *grid = openGrid();
    QVERIFY(grid);
    const ProgrammeKey key{"20261212", "Canale 5", "15"}; // 14:00 on the current date
    const int cell = cellOf(grid, key);
    QVERIFY(cell >= 0);
    const QRect rect = grid->grid()->cellViewportRect(cell);
    // A click outside the viewport's rectangle would prove nothing, so the cell is first shown to
    // be in view.
    QVERIFY(grid->grid()->viewport()->rect().contains(rect.center()));
    QTest::mouseClick(grid->grid()->viewport(), Qt::LeftButton, {}, rect.center());
    QCOMPARE(m_card->cards, QList<ProgrammeKey>{key});
    // The window keeps the index of the cell last clicked as well as passing on its key.
    QCOMPARE(grid->IndiceLabProg(), cell);

    // A click between the cells opens nothing.
    QTest::mouseClick(grid->grid()->viewport(), Qt::LeftButton, {},
                      QPoint(rect.center().x(), rect.bottom() + 4));
    // Four pixels below the cell is the gap before the next row, so the count stays at the one
    // card opened above.
    QCOMPARE(m_card->cards.size(), 1);
}

void TestFrmSchedaGiorno::logoClickShowsTheChannelsDayCard()
{
    FrmSchedaGiorno *grid = openGrid();
    QVERIFY(grid);
    // The day in view, not the current date: the day before it.
    grid->grid()->horizontalScrollBar()->setValue(10);
    // Slot 10 is 05:00 on the first day, so the day in view now differs from the date the main
    // window holds.
    QCOMPARE(grid->grid()->timeScroll(), 10);
    m_calls.clear();
    // Row 1 is Canale 5, the second channel by position.
    const QRect logo = grid->grid()->channelBoxRect(1);
    QTest::mouseClick(grid->grid()->channelColumn(), Qt::LeftButton, {}, logo.center());
    QCOMPARE(m_date->view, 1);
    // The order matters: the date is set and the channel selected before the view is switched, so
    // the day card opens on both.
    QCOMPARE(m_calls,
             (QStringList{"date.set 2026-12-11", "panel.search Canale 5", "date.dispatch 1"}));
    QVERIFY(WindowRegistry::ifLoaded<FrmSchedaGiorno>()); // the grid stays loaded behind

    // The badge and the number box are not the channel's logo.
    m_calls.clear();
    QTest::mouseClick(grid->grid()->channelColumn(), Qt::LeftButton, {},
                      QPoint(8, logo.center().y()));
    QVERIFY(m_calls.isEmpty());
}

void TestFrmSchedaGiorno::scrollingForwardAndBackRestoresPositions()
{
    FrmSchedaGiorno *grid = openGrid();
    QVERIFY(grid);
    grid->resize(1200, 180); // room for two of the three rows
    // The new range comes with the layout after the resize, hence the wait. Three rows with room
    // for two leave one step.
    QTRY_COMPARE(grid->grid()->verticalScrollBar()->maximum(), 1);
    DayGridArea *area = grid->grid();
    const int cell = cellOf(grid, {"20261212", "Italia 1", "16"});
    const QRect before = area->cellViewportRect(cell);
    const QString dayBefore = grid->Text1->text();
    const std::optional<int> line = area->nowLine();

    area->horizontalScrollBar()->setValue(area->timeScroll() + 5);
    area->verticalScrollBar()->setValue(1);
    // A slot is 136 pixels wide and a row 40 high, so five slots and one row move the cell by -680
    // and -40.
    QCOMPARE(area->cellViewportRect(cell), before.translated(-5 * 136, -40));
    area->horizontalScrollBar()->setValue(area->timeScroll() - 40); // back onto the day before
    // The scroll went from 75 to 80 and back by 40, so the left edge is at slot 40, which is 20:00
    // on the day before.
    QCOMPARE(grid->dayInView(), kToday.addDays(-1));
    QVERIFY(grid->Text1->text() != dayBefore);

    // The arrow keys step one slot or one row.
    area->horizontalScrollBar()->setValue(74);
    // The view starts from slot 74 and row 0 or 1 here; the keys must bring it to slot 75 and row
    // 0, where the test began, so that the saved values can be compared.
    QTest::keyClick(area, Qt::Key_Right);
    QCOMPARE(area->timeScroll(), 75);
    QTest::keyClick(area, Qt::Key_Down);
    QCOMPARE(area->rowScroll(), 1);
    QTest::keyClick(area, Qt::Key_Up);
    QCOMPARE(area->rowScroll(), 0);
    QCOMPARE(area->cellViewportRect(cell), before);
    QCOMPARE(grid->Text1->text(), dayBefore);
    QCOMPARE(area->nowLine(), line);
    // The saved point is in viewport coordinates; gridPoint adds the scroll, and the model must
    // find the same cell there.
    QCOMPARE(area->model()->cellAt(area->gridPoint(before.center())), cell);
}

void TestFrmSchedaGiorno::grabIsAGuide()
{
    FrmSchedaGiorno *grid = openGrid();
    QVERIFY(grid);
    DayGridArea *area = grid->grid();
    const QImage image = area->grab().toImage();
    QSet<QRgb> colours;
    // Reading each third pixel in both directions is enough to count colours and takes a ninth of
    // the work.
    for (int y = 0; y < image.height(); y += 3)
        for (int x = 0; x < image.width(); x += 3)
            colours.insert(image.pixel(x, y));
    QVERIFY2(colours.size() > 20, "the grid paints next to nothing");

    // Genre colours stand where the cells are; the logo shows in the column.
    const QPoint offset = area->viewport()->mapTo(area, QPoint());
    // The genre follows from the hour: Rai 1 at position 15 starts at 14:00 and is Telefilm,
    // position 16 is Film, 17 Cartoni, 18 Notiziario. Italia 1 at position 14 starts at 13:00, and
    // (13 + 1) % 5 is 4, Documentario. Changing the types or the hours in init changes this table
    // too.
    for (const auto &[key, colour] :
         {std::pair{ProgrammeKey{"20261212", "Rai 1", "15"}, QColor(192, 255, 192)},
          std::pair{ProgrammeKey{"20261212", "Rai 1", "16"}, QColor(255, 128, 128)},
          std::pair{ProgrammeKey{"20261212", "Canale 5", "17"}, QColor(128, 128, 255)},
          std::pair{ProgrammeKey{"20261212", "Canale 5", "18"}, QColor(255, 255, 192)},
          std::pair{ProgrammeKey{"20261212", "Italia 1", "14"}, QColor(255, 255, 255)}}) {
        // A cell may reach beyond the view, so its rectangle is cut to the visible part before a
        // pixel is picked.
        const QRect rect = area->cellViewportRect(cellOf(grid, key)) & area->viewport()->rect();
        QVERIFY(!rect.isEmpty());
        // The pixel is taken just inside the lower right corner, clear of the border.
        QCOMPARE(image.pixelColor(rect.translated(offset).bottomRight() - QPoint(4, 3)), colour);
    }
    // The box is given in the column's coordinates; the column's position turns it into those of
    // the grabbed area.
    const QRect logo = area->channelBoxRect(0).translated(area->channelColumn()->pos());
    QCOMPARE(image.pixelColor(logo.center()), QColor(0, 90, 170));
    // The current-time line is red.
    const int lineX = Twips::toPixels(*area->nowLine()) - 136 * area->timeScroll();
    // 155740 twips are about 10382 pixels, less 136 * 75 scrolled away, so the line stands some
    // 182 pixels into the view. Height 200 is below the three rows of 40 pixels, where no cell can
    // cover it.
    QCOMPARE(image.pixelColor(offset + QPoint(lineX, 200)), QColor(255, 0, 0));
}

void TestFrmSchedaGiorno::hoverDelayAndCard()
{
    FrmSchedaGiorno *grid = openGrid();
    QVERIFY(grid);
    DayGridArea *area = grid->grid();
    area->horizontalScrollBar()->setValue(0);
    QCOMPARE(Views::dayGrid()->hoverCell(), -1);
    // Scrolling closes the card and stops the delay as well, so the records are cleared again
    // after it.
    m_delay->switches.clear();
    m_card->unloads = 0;

    // The very first cell opens its card on first entry.
    const QRect first = area->cellViewportRect(0);
    moveTo(area->viewport(), first.topLeft() + QPoint(10, 5));
    QCOMPARE(m_delay->switches, QList<bool>{true}); // the delay counts from zero
    // Index 0 is a real cell and -1 means none, so a test for a cell must not treat 0 as empty.
    QCOMPARE(Views::dayGrid()->hoverCell(), 0);
    // Entering a cell closes whatever card was up before the delay for the new one begins.
    QCOMPARE(m_card->unloads, 1);

    moveTo(area->viewport(), first.topLeft() + QPoint(10, 5)); // the same place: nothing
    QCOMPARE(m_card->unloads, 1);
    moveTo(area->viewport(), first.topLeft() + QPoint(11, 5)); // moved: the card closes
    QCOMPARE(m_card->unloads, 2);
    QCOMPARE(m_delay->switches, QList<bool>{true}); // the delay is not restarted

    // The test makes the call that is due when the delay runs out, so no time has to pass.
    Views::dayGrid()->showHoverCard(Views::dayGrid()->hoverCell());
    QCOMPARE(m_card->hoverKeys, (QList<ProgrammeKey>{{"20261211", "Rai 1", "1"}}));

    // Another cell starts the delay again.
    const QRect second = area->cellViewportRect(1);
    moveTo(area->viewport(), second.center());
    // A second true without a false between them: the delay starts over for the new cell.
    QCOMPARE(m_delay->switches, (QList<bool>{true, true}));
    QCOMPARE(Views::dayGrid()->hoverCell(), 1);

    // An index outside the build shows nothing.
    Views::dayGrid()->showHoverCard(100000);
    // Still the one key from before; an index too large is ignored and not looked up.
    QCOMPARE(m_card->hoverKeys.size(), 1);
}

void TestFrmSchedaGiorno::hoverCardFollowsTheMainWindowAndStaysOnScreen()
{
    FrmSchedaGiorno *grid = openGrid();
    QVERIFY(grid);
    DayGridArea *area = grid->grid();
    area->horizontalScrollBar()->setValue(0);
    // A tiny card fits wherever it is placed, so keeping it on the screen does not disturb the
    // comparison of the two places.
    m_card->size = QSize(10, 10);
    const QRect screen = m_main->window()->screen()->availableGeometry();
    m_main->window()->setGeometry(screen.x(), screen.y(), 300, 300);
    moveTo(area->viewport(), area->cellViewportRect(0).topLeft() + QPoint(4, 4));
    Views::dayGrid()->showHoverCard(0);
    m_main->window()->setGeometry(screen.x() + 20, screen.y() + 10, 300, 300);
    Views::dayGrid()->showHoverCard(0);
    QCOMPARE(m_card->hoverPlaces.size(), 2);
    // The main window moved by 20 and 10 with the pointer still over the same cell, and the card
    // has to move by the same amount.
    QCOMPARE(m_card->hoverPlaces[1] - m_card->hoverPlaces[0], QPoint(20, 10));

    // Near the screen's edge the card is kept on it.
    m_card->size = QSize(400, 300);
    // With the window's corner 100 and 50 pixels from the screen's edges, a card of 400 x 300
    // placed beside the pointer could not fit without being moved back.
    m_main->window()->setGeometry(screen.right() - 100, screen.bottom() - 50, 300, 300);
    Views::dayGrid()->showHoverCard(0);
    const QRect card(m_card->hoverPlaces.last(), m_card->size);
    QVERIFY2(screen.contains(card),
             qPrintable(QStringLiteral("%1,%2 outside").arg(card.x()).arg(card.y())));
}

void TestFrmSchedaGiorno::pointerElsewhereStopsTheDelay()
{
    FrmSchedaGiorno *grid = openGrid();
    QVERIFY(grid);
    DayGridArea *area = grid->grid();
    moveTo(area->viewport(),
           area->cellViewportRect(cellOf(grid, {"20261212", "Rai 1", "15"})).center());
    QCOMPARE(m_delay->switches, QList<bool>{true});
    // The checks below count from this value: the channel column and the day text add nothing,
    // while the time header, a gap between cells, the window itself and a time step add one each,
    // four in the end.
    const int unloads = m_card->unloads;

    moveTo(area->channelColumn(), QPoint(40, 40)); // cancels a pending card, leaves one up
    QCOMPARE(m_delay->switches, (QList<bool>{true, false}));
    QCOMPARE(m_card->unloads, unloads);
    moveTo(grid->Text1, QPoint(5, 5));
    QCOMPARE(m_card->unloads, unloads);
    moveTo(area->header(), QPoint(40, 5)); // the time grid closes it
    QCOMPARE(m_delay->switches.last(), false);
    QCOMPARE(m_card->unloads, unloads + 1);
    const QRect lastCell = area->cellViewportRect(cellOf(grid, {"20261212", "Italia 1", "15"}));
    // The point lies four pixels below the last row's cell, inside the viewport but over no
    // programme.
    moveTo(area->viewport(), QPoint(lastCell.center().x(), lastCell.bottom() + 4));
    QCOMPARE(m_card->unloads, unloads + 2);
    moveTo(grid->LabInizio, QPoint(40, 5)); // the window itself closes it
    QCOMPARE(m_card->unloads, unloads + 3);

    // A time step closes the card and stops the delay too.
    area->horizontalScrollBar()->setValue(area->timeScroll() + 1);
    // The pointer did not move this time; the scroll alone closed the card.
    QCOMPARE(m_card->unloads, unloads + 4);
}

void TestFrmSchedaGiorno::starsFollowTheListingsMarks()
{
    FrmSchedaGiorno *grid = openGrid();
    QVERIFY(grid);
    DayGridArea *area = grid->grid();
    const ProgrammeKey key{"20261212", "Rai 1", "15"};
    const int cell = cellOf(grid, key);
    // Grabs the view anew at each call and takes the pixel at a fixed place inside the cell where
    // the star is drawn, so it follows the cell when the view scrolls.
    auto starPixel = [&] {
        const QImage image = area->viewport()->grab().toImage();
        const QRect rect = area->cellViewportRect(cell);
        return image.pixelColor(rect.left() + 1 + 8, rect.top() + 15 + 9);
    };
    // The condition is pasted into the statement and has to be valid SQL, while the value is
    // bound. The grid learns nothing of the change until it is announced.
    const auto setMarked = [this](const QString &where, const char *value) {
        DbError error;
        QVERIFY(Database::exec(m_folder->db(DbFile::Programmi),
                               "UPDATE Programmi SET Marked = ? WHERE " + where, {value}, &error));
    };
    const QColor plain = starPixel();
    const int builds = grid->builds();

    // A mark announced: the stars are read again, the grid is not built anew.
    setMarked("Data = 20261212 AND Palinsesto = 'Rai 1' AND Numerazione = 15", "1");
    ListingsChanges::announceMarks(key);
    // The announcement is worked off later from the event loop, so the flag is waited for.
    QTRY_VERIFY(grid->model().cells()[cell].star);
    const QColor starred = starPixel();
    QVERIFY(starred != plain);
    // An unchanged count shows that the marks were read into the existing cells.
    QCOMPARE(grid->builds(), builds);

    // Scrolls away and back, to show that the star is drawn from the cell's flag and not just left
    // over from the last paint.
    area->horizontalScrollBar()->setValue(area->timeScroll() + 1);
    area->verticalScrollBar()->setValue(1);
    area->horizontalScrollBar()->setValue(area->timeScroll() - 1);
    area->verticalScrollBar()->setValue(0);
    QCOMPARE(starPixel(), starred);

    // A favourite removed: every cell shows its programme's own flag, whatever its title.
    setMarked("Palinsesto = 'Canale 5'", "1");
    setMarked("Palinsesto = 'Rai 1'", "0");
    // The announcement names a pattern for Rai 1 alone, yet the marks set on Canale 5 must show up
    // too: the flags are read from the database and not worked out from the pattern.
    ListingsChanges::announceFavouriteRemoved("Rai_1*");
    QTRY_VERIFY(!grid->model().cells()[cell].star);
    QMap<QString, int> stars;
    for (const GridCell &c : grid->model().cells())
        stars[c.palinsesto] += c.star ? 1 : 0;
    // Canale 5 has 24 programmes on each of two days, all marked, hence 48.
    QCOMPARE(stars, (QMap<QString, int>{{"Rai 1", 0}, {"Canale 5", 48}, {"Italia 1", 0}}));
    QCOMPARE(starPixel(), plain);
    QCOMPARE(grid->builds(), builds);
    QVERIFY(m_status.writes.isEmpty());
}

void TestFrmSchedaGiorno::emptyListingsSayWhatToDo()
{
    // Nothing downloaded yet, as at a first start: the grid's area says so and offers the
    // download.
    DbError error;
    // Emptied before the grid opens, so its first build already finds no programmes.
    QVERIFY(Database::exec(m_folder->db(DbFile::Programmi), "DELETE FROM Programmi", {}, &error));
    FakeDownload download;
    FrmSchedaGiorno *grid = openGrid();
    QVERIFY(grid);
    EmptyListingsNotice *notice = grid->emptyNotice();
    QVERIFY(notice->isVisible());
    QCOMPARE(notice->LabVuoto->text(),
             "Nessun palinsesto scaricato: premi Scarica per scaricare i programmi");
    // The notice has to lie wholly inside the viewport, where it can be read and its button
    // reached.
    QVERIFY(grid->grid()->viewport()->rect().contains(notice->geometry()));
    QTest::mouseClick(notice->CmdScarica, Qt::LeftButton);
    // One click starts both downloads, the schedules ahead of the highlights.
    QCOMPARE(download.calls, (QStringList{"download.schedules", "download.highlights"}));

    // Listings arrive: the grid shows them and the notice goes.
    GridFixture::addProgrammes(*m_folder, {{kToday, "Rai 1", 1, "14:00", 60, "Arrivato", "Film"}});
    ListingsChanges::announceListingsReplaced();
    QTRY_VERIFY(!notice->isVisible());
    // The single programme added above is the whole grid now; the notice goes as soon as there is
    // one cell.
    QCOMPARE(grid->model().cellCount(), 1);
}

void TestFrmSchedaGiorno::replacedListingsBuildTheGridAnew()
{
    FrmSchedaGiorno *grid = openGrid();
    QVERIFY(grid);
    const int builds = grid->builds();
    // Makes sure the programme is there at first, so that its absence after the rebuild means
    // something.
    QVERIFY(cellOf(grid, {"20261212", "Italia 1", "3"}) >= 0);

    // Several announcements in a row: one build, without the deleted programmes. The catch-up
    // runs from the window thread's loop, often while a download goes on: it shows no wait
    // window and yields nowhere.
    auto progress = std::make_unique<RecordingProgress>();
    DbError error;
    QVERIFY(Database::exec(m_folder->db(DbFile::Programmi),
                           "DELETE FROM Programmi WHERE Palinsesto = 'Italia 1'", {}, &error));
    // A mark between two replacements must not split them: the three announcements together lead
    // to one build.
    ListingsChanges::announceListingsReplaced();
    ListingsChanges::announceMarks({"20261212", "Rai 1", "1"});
    ListingsChanges::announceListingsReplaced();
    QTRY_COMPARE(grid->builds(), builds + 1);
    // Two channels are left with 24 programmes on each of two days, 96 cells.
    QCOMPARE(grid->model().cellCount(), 2 * 2 * 24);
    QCOMPARE(cellOf(grid, {"20261212", "Italia 1", "3"}), -1);
    // Waits as long as the follower takes to try again, so that a second build would have had time
    // to show.
    QTest::qWait(ListingsFollower::RetryMs);
    QCOMPARE(grid->builds(), builds + 1);
    QCOMPARE(progress->calls, QStringList());
    // The day shown is no longer built: the jump to now is quiet too.
    m_date->date = kToday.addDays(3);
    // The current date is now three days on, so the grid's days have changed under the view and it
    // has to scroll as well as build.
    ListingsChanges::announceListingsReplaced();
    QTRY_COMPARE(grid->builds(), builds + 2);
    QCOMPARE(progress->calls, QStringList());
    progress.reset();
    // The recording object goes first, then the progress windows from init are put back for the
    // builds that follow.
    Progress::install(&m_progress);
    m_date->date = kToday;
    ListingsChanges::announceListingsReplaced();
    QTRY_COMPARE(grid->builds(), builds + 3);

    // Announced while a build runs: the grid catches up once the build is over.
    QTimer::singleShot(0, grid, [] { ListingsChanges::announceListingsReplaced(); });
    // The build lets the event loop run, so the zero timer fires in the middle of it. The call
    // returns with one more build done, and the announced one follows from the loop.
    grid->CARICA_TV();
    QCOMPARE(grid->builds(), builds + 4);
    QTRY_COMPARE(grid->builds(), builds + 5);

    // A closed grid is not opened by a change.
    grid->CmdClose->click();
    ListingsChanges::announceListingsReplaced();
    // Waits out a retry as well, since a build that came late would open the window again.
    QTest::qWait(ListingsFollower::RetryMs);
    QVERIFY(!DayGridService::grid());
}

void TestFrmSchedaGiorno::rebuildForAChangeKeepsTheView()
{
    // Enough rows to scroll down.
    QList<GridFixture::Channel> more;
    // Eight channels on top of the three from init give eleven rows.
    for (int code = 4; code <= 11; ++code)
        more.append({code, QStringLiteral("Rete %1").arg(code), true, true, code});
    GridFixture::addChannels(*m_folder, more);
    FrmSchedaGiorno *grid = openGrid();
    QVERIFY(grid);
    grid->resize(1200, 400);
    DayGridArea *area = grid->grid();
    // The range follows the new height once the layout has run; two steps are needed for the
    // scroll below.
    QTRY_VERIFY(area->verticalScrollBar()->maximum() >= 2);
    area->horizontalScrollBar()->setValue(20); // 10:00 of the day before the current date
    area->verticalScrollBar()->setValue(2);
    const int builds = grid->builds();

    // A channel taken out of the choice: the rows follow, the day and time shown stay.
    DbError error;
    QVERIFY(Database::exec(m_folder->db(DbFile::Palinsesti),
                           "UPDATE Televisioni SET Attivo = 0 WHERE NomeTV = 'Canale 5'", {},
                           &error));
    ListingsChanges::announceChannelsChanged();
    QTRY_COMPARE(grid->builds(), builds + 1);
    // Eleven rows less the one taken out.
    QCOMPARE(grid->model().rowCount(), 10);
    QCOMPARE(area->timeScroll(), 20);
    QCOMPARE(area->rowScroll(), 2);
    QCOMPARE(grid->dayInView(), kToday.addDays(-1));
    QCOMPARE(grid->Text1->text(), dayText(kToday.addDays(-1), QLocale()));

    // A download or clean-up the same; once the main window moved on, the first grid day with
    // it, the same moment lies a day further left.
    m_date->date = kToday.addDays(1);
    // Slot 68 is 10:00 on the second day, 12 December. Once the current date is the 13th the grid
    // begins on the 12th, and the same moment is slot 20.
    area->horizontalScrollBar()->setValue(48 + 20);
    ListingsChanges::announceListingsReplaced();
    QTRY_COMPARE(grid->builds(), builds + 2);
    QCOMPARE(grid->model().firstDay(), kToday);
    QCOMPARE(area->timeScroll(), 20);
    QCOMPARE(grid->dayInView(), kToday);

    // The day shown is no longer built: the jump to now.
    area->horizontalScrollBar()->setValue(0);
    // The view shows 12 December, but with the current date at the 14th the grid begins on the
    // 13th. There is no place left to keep, so the view goes to slot 75 and back to the top row.
    m_date->date = kToday.addDays(2);
    ListingsChanges::announceListingsReplaced();
    QTRY_COMPARE(grid->builds(), builds + 3);
    QCOMPARE(area->timeScroll(), 75);
    QCOMPARE(area->rowScroll(), 0);
}

void TestFrmSchedaGiorno::rowsOutOfViewLoadedAfterTheFirstPaint()
{
    // More channels than a screen shows, the last one with a programme now.
    QList<GridFixture::Channel> more;
    // Codes 4 to 60 add 57 channels to the three from init, which makes 60 rows.
    for (int code = 4; code <= 60; ++code)
        more.append({code, QStringLiteral("Rete %1").arg(code), true, true, code});
    GridFixture::addChannels(*m_folder, more);
    GridFixture::addProgrammes(*m_folder, {{kToday, "Rete 60", 1, "14:00", 60, "Ultima riga"}});
    const ProgrammeKey last{"20261212", "Rete 60", "1"};

    // Read before anything painted it, the grid holds every row.
    Views::dayGrid()->show();
    auto *grid = WindowRegistry::ifLoaded<FrmSchedaGiorno>();
    QVERIFY(grid);
    DayGridArea *area = grid->grid();
    // area->model() looks at the model as it stands, while asking through grid->model() first
    // reads the rows still missing. The order of these checks therefore matters: the first must
    // come before a call to grid->model().
    QVERIFY(!area->model()->isComplete());
    QCOMPARE(grid->model().rowCount(), 60);
    // 144 cells from init and the one programme of the last channel.
    QCOMPARE(grid->model().cellCount(), 3 * 2 * 24 + 1);
    QVERIFY(area->model()->isComplete());

    // Shown, the rest comes right after the first paint.
    grid->CARICA_TV();
    QVERIFY(!area->model()->isComplete());
    QVERIFY(QTest::qWaitForWindowExposed(grid));
    // The limit is short on purpose: it passes only when the fill follows the paint directly, not
    // when it comes by the slower way used for a hidden window.
    QTRY_VERIFY_WITH_TIMEOUT(area->model()->isComplete(), 50);

    // Hidden, it comes a little later all the same.
    grid->hide();
    grid->CARICA_TV();
    // No paint comes while the window is hidden, so the fill cannot wait for one.
    QVERIFY(!area->model()->isComplete());
    QTRY_VERIFY(area->model()->isComplete());

    // A mark announced before the fill reaches the last row still shows its star.
    grid->show();
    grid->CARICA_TV();
    DbError error;
    QVERIFY(Database::exec(m_folder->db(DbFile::Programmi),
                           "UPDATE Programmi SET Marked = '1' WHERE Palinsesto = 'Rete 60'", {},
                           &error));
    // The last row has not been read at this point. Whether the announcement or the fill comes
    // first, the cell has to end up with its star.
    ListingsChanges::announceMarks(last);
    QTRY_VERIFY(grid->model().cells()[size_t(cellOf(grid, last))].star);
}

void TestFrmSchedaGiorno::toolbar()
{
    FrmSchedaGiorno *grid = openGrid();
    QVERIFY(grid);
    DayGridArea *area = grid->grid();
    area->horizontalScrollBar()->setValue(10);
    // The address is kept to show later that these buttons did not swap the model.
    const GridModel *model = &grid->model();
    // This action has no object name and is picked out by its caption.
    for (QAction *action : grid->Toolbar1->actions()) {
        if (action->objectName().isEmpty() && !action->isSeparator()
            && action->text().startsWith("Legenda"))
            action->trigger();
    }
    // Triggering a disabled action does nothing in Qt, so these calls must leave the scroll value,
    // the model and the calls as they were.
    for (const QString key : {"back", "forward", "save"})
        button(grid, key)->trigger();
    // The buttons without a command show it: disabled, with the reason as their tooltip.
    for (QAction *action : grid->Toolbar1->actions()) {
        if (action->isSeparator() || action->text().isEmpty()) // the day display
            continue;
        const bool dead = action->text().startsWith("Legenda")
                          || QStringList{"back", "forward", "save"}.contains(action->objectName());
        // Enabled and dead must be exact opposites: a button with a command may not be disabled
        // either.
        QVERIFY2(action->isEnabled() == !dead, qPrintable(action->text()));
        QVERIFY2(!dead || action->toolTip().startsWith("Non disponibile")
                     || action->toolTip().contains(QStringLiteral("non è disponibile")),
                 qPrintable(action->toolTip()));
    }
    QCOMPARE(area->timeScroll(), 10);
    QCOMPARE(&grid->model(), model);
    QVERIFY(m_calls.isEmpty());

    button(grid, "adesso")->trigger();
    QCOMPARE(area->timeScroll(), 75);
    // A second press must not move the view any further.
    button(grid, "adesso")->trigger();
    QCOMPARE(area->timeScroll(), 75);

    button(grid, "help")->trigger();
    QVERIFY(m_calls.isEmpty());
    QCOMPARE(m_help->topics, QList<int>{1003});

    // The rebuild takes the main window's date of now as its first day + 1.
    m_date->date = kToday.addDays(3);
    // Scrolls away from 75, so that the value after the rebuild shows the jump to the current
    // time.
    area->horizontalScrollBar()->setValue(3);
    button(grid, "ricostruisci")->trigger();
    QCOMPARE(grid->builds(), 2);
    // The current date is now 15 December and the first grid day the 14th. The listings cover the
    // 11th and 12th alone, so the build has no cells and no line for the clock's day.
    QCOMPARE(grid->model().firstDay(), kToday.addDays(2));
    QCOMPARE(area->timeScroll(), 75);
    QCOMPARE(grid->dayInView(), kToday.addDays(3));
    QCOMPARE(grid->model().cellCount(), 0);
    QCOMPARE(area->nowLine(), std::nullopt); // today is not in this grid
}

void TestFrmSchedaGiorno::everyToolbarButtonInSight_data()
{
    // The width is that of the grid window. captions says whether the buttons show text beside the
    // icon, dayNarrower whether the day display has had to shrink.
    QTest::addColumn<int>("width");
    QTest::addColumn<bool>("captions");
    QTest::addColumn<bool>("dayNarrower");
    QTest::addRow("wide: captions beside the icons") << 1200 << true << false;
    QTest::addRow("in an 800 x 600 main window") << 633 << false << false;
    QTest::addRow("in the narrowest main window") << 590 << false << false;
    QTest::addRow("narrower still: the day display gives way") << 480 << false << true;
}

void TestFrmSchedaGiorno::everyToolbarButtonInSight()
{
    QFETCH(int, width);
    QFETCH(bool, captions);
    QFETCH(bool, dayNarrower);
    FrmSchedaGiorno *grid = openGrid();
    QVERIFY(grid);
    grid->resize(width, 500);
    QToolBar *bar = grid->Toolbar1;
    // The null check covers an action for which the bar made no widget. The geometry is in the
    // bar's own coordinates, so it can be held against its rectangle.
    const auto inSight = [bar](QWidget *w) {
        return w && w->isVisible() && bar->rect().contains(w->geometry());
    };
    const auto allInSight = [&] {
        for (QAction *action : bar->actions()) {
            if (!action->isSeparator() && !inSight(bar->widgetForAction(action)))
                return false;
        }
        return true;
    };
    // The captions and the day display are fitted after the resize, so the state is waited for and
    // not read at once.
    QTRY_VERIFY(bar->width() == width && allInSight());
    QCOMPARE(bar->toolButtonStyle(),
             captions ? Qt::ToolButtonTextBesideIcon : Qt::ToolButtonIconOnly);
    QVERIFY(inSight(grid->Text1));
    // 5025 twips are 335 pixels, the full width of the day display.
    QCOMPARE(grid->Text1->width() < Twips::toPixels(5025), dayNarrower);
    const QFontMetrics metrics(grid->Text1->font());
    // Even when it gives way, the display stays wide enough for the whole day text.
    QVERIFY(grid->Text1->width() > metrics.horizontalAdvance(grid->Text1->text()));
    // Without a caption beside it a button still names itself.
    QCOMPARE(button(grid, "print")->toolTip(), "Stampa");
    QCOMPARE(button(grid, "adesso")->toolTip(), "Salta all' Ora Corrente");
}

void TestFrmSchedaGiorno::locateScrollsToTheProgramme()
{
    FrmSchedaGiorno *grid = openGrid();
    QVERIFY(grid);
    // Builds the key for a position on Rai 1; the day takes the same eight digits as in the
    // database.
    const auto key = [](const QDate &day, int position) {
        return ProgrammeKey{day.toString("yyyyMMdd"), "Rai 1", QString::number(position)};
    };
    Views::dayGrid()->locate(key(kToday, 22), kToday, "21:05");
    // One build from opening and one from locate, which makes the grid anew before it scrolls.
    QCOMPARE(grid->builds(), 2);
    // 21:05 falls into slot 42 of the second day, and the view begins one slot earlier to leave
    // some room on the left: 48 + 41 is 89.
    QCOMPARE(grid->grid()->timeScroll(), 48 + 41);
    Views::dayGrid()->locate(key(kToday.addDays(-1), 1), kToday.addDays(-1), "00:15");
    // 00:15 is in the very first slot; there is none before it, so the value stays at 0.
    QCOMPARE(grid->grid()->timeScroll(), 0);
}

void TestFrmSchedaGiorno::rebuildAskedWhileBuildingComesAfterIt()
{
    FrmSchedaGiorno *grid = openGrid();
    QVERIFY(grid);
    // A new date asked for before the running build has read the calendar: that build shows it.
    // Asked for after: one more build follows it, for the latest date, however many asked. A
    // locate, which needs the grid at once, is refused.
    RecordingProgress steps; // the build's first step comes before it reads the date
    bool askedDuringBuild = false;
    bool askedAgainDuringBuild = false;
    // The first report changes the date to the 13th and asks for a build, which the running one
    // still takes in. It then swaps the handler, and the next report asks twice more, first with
    // the 15th and then with the 14th as the date.
    steps.duringReport = [&] {
        askedDuringBuild = FrmSchedaGiorno::isBuilding();
        m_date->date = kToday.addDays(1);
        Views::dayGrid()->RICARICA_GRIGLIA();
        steps.duringReport = [&] {
            askedAgainDuringBuild = FrmSchedaGiorno::isBuilding();
            m_date->date = kToday.addDays(3);
            Views::dayGrid()->RICARICA_GRIGLIA();
            // The programme sought is in the listings; the refusal comes from the running build
            // alone.
            QVERIFY(!Views::dayGrid()->locate({"20261212", "Rai 1", "11"}, kToday, "10:00"));
            m_date->date = kToday.addDays(2);
            grid->CARICA_TV();
        };
    };
    grid->CARICA_TV();
    QVERIFY(askedDuringBuild);
    QVERIFY(askedAgainDuringBuild);
    // One build from openGrid and the one just run; the requests made meanwhile have not added to
    // it yet.
    QCOMPARE(grid->builds(), 2);
    QCOMPARE(grid->calendarDate(), kToday.addDays(1));
    // The later requests are kept as one, to be carried out when the event loop runs again.
    QVERIFY(FrmSchedaGiorno::buildRequestKept());
    QTRY_COMPARE(grid->builds(), 3);
    // The date is read when the kept build runs, so the 14th counts and the 15th is never built.
    QCOMPARE(grid->calendarDate(), kToday.addDays(2));
    QCOMPARE(grid->model().firstDay(), kToday.addDays(1));
    QVERIFY(!FrmSchedaGiorno::isBuilding());
    QVERIFY(!FrmSchedaGiorno::buildRequestKept());
}

void TestFrmSchedaGiorno::closedGridIsBuiltOnceWhenAskedAgain()
{
    FrmSchedaGiorno *grid = openGrid();
    QVERIFY(grid);
    grid->CmdClose->click();
    // The grid counts as closed at once, although the window object is deleted later by the next
    // line.
    QVERIFY(!DayGridService::grid());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // Closed: hover requests leave it alone.
    Views::dayGrid()->showHoverCard(0);
    QVERIFY(!DayGridService::grid());
    QVERIFY(m_card->hoverKeys.isEmpty());

    // The grid's view is made the active one again before the request that brings the window back.
    m_date->view = 3;
    Views::dayGrid()->RICARICA_GRIGLIA();
    FrmSchedaGiorno *again = WindowRegistry::ifLoaded<FrmSchedaGiorno>();
    QVERIFY(again);
    // The new window is built by being opened, and the request that opened it must not build it a
    // second time.
    QCOMPARE(again->builds(), 1);
    QVERIFY(again->isVisible());
}

void TestFrmSchedaGiorno::childOfTheMainWindowsArea()
{
    // The old fake is deleted first. Assigning alone would build the new one while the old one
    // still exists.
    m_main.reset();
    m_main = std::make_unique<FakeWindowArea>(true);
    Views::dayGrid()->show();
    auto *grid = WindowRegistry::ifLoaded<FrmSchedaGiorno>();
    QVERIFY(grid);
    // In an area the grid's parent is the child window that wraps it; without one the cast gives
    // null.
    auto *sub = qobject_cast<QMdiSubWindow *>(grid->parentWidget());
    QVERIFY(sub);
    QCOMPARE(m_main->mdiArea()->subWindowList(), QList<QMdiSubWindow *>{sub});
    QVERIFY(sub->windowFlags() & Qt::FramelessWindowHint);
    // The close button closes the child window; the next show makes a new one.
    grid->CmdClose->click();
    QVERIFY(!DayGridService::grid());
    // Closing defers the deletion, so the area loses its child window only when this has run.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(m_main->mdiArea()->subWindowList().isEmpty());
    Views::dayGrid()->show();
    QCOMPARE(m_main->mdiArea()->subWindowList().size(), 1);
}

void TestFrmSchedaGiorno::standaloneWithoutMainWindow()
{
    // The window, delay, panel and date fakes are taken away before the grid opens, so it has to
    // do without them from its first build on.
    m_main.reset();
    m_delay.reset();
    m_panel.reset();
    m_date.reset();
    m_clock->set(QDateTime(kToday.addDays(1), QTime(9, 0)));
    Views::dayGrid()->show();
    auto *grid = WindowRegistry::ifLoaded<FrmSchedaGiorno>();
    QVERIFY(grid);
    QVERIFY(grid->isWindow());
    // With no date to ask for, the clock's day counts: it says 13 December, so the grid begins on
    // the 12th.
    QCOMPARE(grid->model().firstDay(), kToday);
    // 9:00 on the second day is slot 48 + 18, and the view begins one slot before it, at 65.
    QCOMPARE(grid->grid()->timeScroll(), 2 * 9 + 47);
    // Without a main window there is no active view to switch and no tree to select in.
    grid->ImgTV_Click(2);
    QVERIFY(WindowRegistry::ifLoaded<FrmSchedaGiorno>());
    button(grid, "help")->trigger();
}

void TestFrmSchedaGiorno::progressOnTheSplashOrTheWaitWindow_data()
{
    QTest::addColumn<bool>("startUp");
    QTest::addRow("start-up: the splash") << true;
    QTest::addRow("later: the wait window") << false;
}

void TestFrmSchedaGiorno::progressOnTheSplashOrTheWaitWindow()
{
    QFETCH(bool, startUp);
    // The build looks at this flag to choose where to show its progress; cleanup sets it back.
    Global::AvvioInCorso = startUp;
    // The texts are set ahead of the build, since the labels are filled from them while it runs.
    Global::LANG[155] = "Caricamento canali...";
    Global::LANG[186] = "Posizionamento...";
    // The splash is there in both rows of the test, so what differs is the choice made by the flag
    // and not whether a splash exists.
    FrmInizio *splash = WindowRegistry::get<FrmInizio>();
    splash->showCentred();
    const auto text = [](QWidget *window) {
        return window ? window->findChild<QLabel *>("Label1")->text() : QStringLiteral("-");
    };
    // What the yields of the build show.
    QStringList splashTexts, waitTexts;
    // A timer of 0 fires whenever the build lets the event loop run, which is the one chance to
    // see texts that are gone when show() returns.
    QTimer watch;
    connect(&watch, &QTimer::timeout, this, [&] {
        splashTexts << text(WindowRegistry::ifLoaded<FrmInizio>());
        FrmWait *wait = WindowRegistry::ifLoaded<FrmWait>();
        if (wait && wait->isVisible())
            waitTexts << text(wait);
    });
    watch.start(0);
    Views::dayGrid()->show();
    // Stopped before the checks, so the lists hold what was shown during the build and nothing
    // later.
    watch.stop();
    QVERIFY(DayGridService::grid());
    QCOMPARE(splashTexts.contains("Caricamento canali..."), startUp);
    QCOMPARE(waitTexts.contains("Caricamento canali..."), !startUp);
    // At start-up the wait window must not have appeared at all, not even with another text.
    QCOMPARE(waitTexts.isEmpty(), startUp);

    // Over: no wait window; the splash's bar counted the channels and went away again.
    QVERIFY(!WindowRegistry::ifLoaded<FrmWait>());
    auto *bar = splash->findChild<QProgressBar *>("ProgressBar1");
    QVERIFY(!bar->isVisible());
    QCOMPARE(bar->maximum(), startUp ? 3 : 100); // untouched after the start-up
    // The three channels are counted from 0, so the bar ends at 2.
    if (startUp)
        QCOMPARE(bar->value(), 2);
    // After start-up the splash keeps the last step's text, the positioning; otherwise it still
    // has the text it was made with.
    QCOMPARE(text(splash), startUp ? "Posizionamento..." : "Loading Language");
}

void TestFrmSchedaGiorno::activationTexts()
{
    FrmSchedaGiorno *grid = openGrid();
    QVERIFY(grid);
    // The texts change while the window is open; it takes them over when it is next activated.
    Global::LANG[51] = "Griglia dei programmi";
    Global::LANG[69] = "Stampa";
    Global::LANG[154] = "Ricostruisci";
    Global::LANG[27] = "Aiuto";
    // Another view is set first, so that the change back to 3 can be seen to come from the
    // activation.
    m_date->view = 1;
    grid->formActivate();
    QCOMPARE(m_date->view, 3);
    QCOMPARE(grid->windowTitle(), QStringLiteral("Griglia dei programmi"));
    QCOMPARE(grid->LabTitoloBar->text(), QStringLiteral("Griglia dei programmi"));
    QCOMPARE(button(grid, "print")->text(), QStringLiteral("Stampa"));
    QCOMPARE(button(grid, "ricostruisci")->text(), QStringLiteral("Ricostruisci"));
    QCOMPARE(button(grid, "help")->text(), QStringLiteral("Aiuto"));
    QCOMPARE(button(grid, "adesso")->text(), QStringLiteral("Adesso   "));
    QCOMPARE(button(grid, "adesso")->toolTip(), QStringLiteral("Salta all' Ora Corrente"));
}

void TestFrmSchedaGiorno::printsAnImage()
{
    FrmSchedaGiorno *grid = openGrid();
    QVERIFY(grid);
    QPrinter printer(QPrinter::HighResolution);
    // Writing to a PDF file needs no printer, so this half runs on any machine.
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(m_folder->filePath("TempDir/griglia.pdf"));
    QVERIFY(FrmSchedaGiorno::printWindowImage(grid, &printer));
    // The size is a rough sign that a picture of the window is in the file; an empty page would
    // come out far smaller.
    QVERIFY(QFileInfo(printer.outputFileName()).size() > 10000);

    // "Stampa" without a default printer says so instead of doing nothing.
    if (!QPrinterInfo::defaultPrinter().isNull())
        QSKIP("this machine has a default printer");
    // Reached only on a machine without a default printer. The sink has to exist before the button
    // is pressed, so that the message lands in it.
    RecordingMessageSink messages;
    button(grid, "print")->trigger();
    QCOMPARE(messages.texts().size(), 1);
    QVERIFY2(messages.texts().first().contains("stampante"), qPrintable(messages.texts().first()));
}

QTEST_MAIN(TestFrmSchedaGiorno)
#include "TestFrmSchedaGiorno.moc"
