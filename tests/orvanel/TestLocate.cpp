// Locating a programme from its card: the grid shows the programme's day, time and row, and the
// card does not cover its cell.
#include "../daygrid/GridFixture.h"
#include "CardAndGrid.h"

#include "daygrid/DayGridArea.h"
#include "daygrid/FrmSchedaGiorno.h"
#include "platform/ui/ActivationFilter.h"
#include "platform/ui/ClickableLabel.h"
#include "programmecard/FrmPopUp.h"

#include <QScreen>
#include <QTest>

namespace {

const QDate kToday(2026, 12, 12);
// The key below names the last of these channels, so its row is the furthest one to scroll to.
constexpr int kChannels = 43;

/** The last channel's programme of today at 21:05. */
const ProgrammeKey kKey{QStringLiteral("20261212"), QStringLiteral("Canale 43"),
                        QStringLiteral("2")};

} // namespace

// QtTest runs init() and cleanup() around every test function and every data row, so each case
// gets its own program folder, calendar date and windows, and nothing located in one case is still
// open in the next.
class TestLocate : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void showsTheProgramme_data();
    void showsTheProgramme();
    void cardStepsAsideFromTheCell();

private:
    FrmPopUp *locate();
    /** The located cell as it stands on the screen, the part in view. */
    QRect cellOnScreen() const;

    std::unique_ptr<CardAndGrid> m_views;
};

void TestLocate::initTestCase()
{
    ActivationFilter::install();
}

void TestLocate::init()
{
    // The views come first because they own the folder that the channels and programmes are then
    // written to.
    m_views = std::make_unique<CardAndGrid>(QDateTime(kToday, QTime(12, 0)));
    QVERIFY(m_views->folder.isValid());
    // Config is global and outlives the views; setting it here undoes what a previous data row put
    // there.
    Global::Config.GiorniGriglia = 2;
    QList<GridFixture::Channel> channels;
    for (int i = 1; i <= kChannels; ++i)
        channels.append({i, QStringLiteral("Canale %1").arg(i), true, true, i});
    GridFixture::addChannels(m_views->folder, channels);
    // Position 1 fills the day up to the programme sought: 06:00 plus 905 minutes is 21:05.
    GridFixture::addProgrammes(m_views->folder,
                               {{kToday, "Canale 43", 1, "06:00", 905, "Mattina"},
                                {kToday, "Canale 43", 2, "21:05", 90, "Il film"},
                                {kToday, "Canale 1", 1, "21:00", 60, "Altro"}});
}

void TestLocate::cleanup()
{
    // Destroying the views unloads the windows while the application still exists.
    m_views.reset();
}

// Goes the way a user does: opens the card for kKey, then clicks its Image8, which does the
// locating. Returns null if no card was loaded, so callers check the pointer first.
FrmPopUp *TestLocate::locate()
{
    Views::programmeCard()->showCard(kKey);
    FrmPopUp *card = WindowRegistry::ifLoaded<FrmPopUp>();
    if (card)
        QTest::mouseClick(card->Image8, Qt::LeftButton);
    return card;
}

QRect TestLocate::cellOnScreen() const
{
    const FrmSchedaGiorno *grid = WindowRegistry::ifLoaded<FrmSchedaGiorno>();
    // An empty rectangle stands both for no grid and for a cell that is not in view.
    return grid ? grid->cellOnScreen(kKey).value_or(QRect()) : QRect();
}

void TestLocate::showsTheProgramme_data()
{
    QTest::addColumn<int>("giorniGriglia");
    // Days from kToday to the calendar's date before locating.
    QTest::addColumn<int>("calendar");
    QTest::addRow("today's grid") << 2 << 0;
    QTest::addRow("calendar five days on") << 2 << 5;
    QTest::addRow("calendar four days back") << 2 << -4;
    QTest::addRow("GiorniGriglia 0 counts as 1") << 0 << 0;
    QTest::addRow("GiorniGriglia 9 counts as 7") << 9 << 3;
}

void TestLocate::showsTheProgramme()
{
    QFETCH(int, giorniGriglia);
    QFETCH(int, calendar);
    // Both settings are in place before locate(), which brings up the grid.
    Global::Config.GiorniGriglia = qint16(giorniGriglia);
    m_views->date.date = kToday.addDays(calendar);
    FrmPopUp *card = locate();
    QVERIFY(card);
    QCOMPARE(m_views->messages.texts(), QStringList());
    FrmSchedaGiorno *grid = WindowRegistry::ifLoaded<FrmSchedaGiorno>();
    QVERIFY(grid);
    // One day more than the clamped setting: 2 gives 3 days, 0 gives 2 and 9 gives 8.
    QCOMPARE(grid->model().dayCount(), std::clamp(giorniGriglia, 1, 7) + 1);
    // The grid holds the programme's day (the calendar moves there only when it must) and
    // shows it from 20:30, with the programme's row in view.
    const bool holds = calendar >= 0 && calendar <= 1;
    // Offset 0 leaves the date alone; offsets 5, -4 and 3 must all end on kToday.
    QCOMPARE(m_views->date.date, holds ? kToday.addDays(calendar) : kToday);
    QCOMPARE(grid->dayInView(), kToday);
    // Guards the test itself: if all the rows fitted, the last would be in view without any
    // scrolling.
    QVERIFY(grid->grid()->viewport()->height() < kChannels * 20);
    QVERIFY2(!cellOnScreen().isEmpty(),
             qPrintable(QStringLiteral("rows from %1").arg(grid->grid()->rowScroll())));
}

void TestLocate::cardStepsAsideFromTheCell()
{
    FrmPopUp *card = locate();
    QVERIFY(card);
    QRect cell = cellOnScreen();
    QVERIFY(!cell.isEmpty());
    // The card, moved over the cell, locates it again.
    card->move(cell.center() - QPoint(card->frameGeometry().width() / 2, 20));
    // Confirms the overlap, without which the check after the second click would prove nothing.
    QVERIFY(card->frameGeometry().intersects(cell));
    QTest::mouseClick(card->Image8, Qt::LeftButton);
    // Read again, as locating may have scrolled the grid.
    cell = cellOnScreen();
    QVERIFY(!cell.isEmpty());
    // A hidden card would also leave the cell uncovered.
    QVERIFY(card->isVisible());
    QVERIFY2(!card->frameGeometry().intersects(cell),
             qPrintable(QStringLiteral("card %1,%2 %3x%4, cell %5,%6 %7x%8")
                            .arg(card->frameGeometry().x())
                            .arg(card->frameGeometry().y())
                            .arg(card->frameGeometry().width())
                            .arg(card->frameGeometry().height())
                            .arg(cell.x())
                            .arg(cell.y())
                            .arg(cell.width())
                            .arg(cell.height())));
    QVERIFY(card->screen()->availableGeometry().contains(card->frameGeometry()));
}

QTEST_MAIN(TestLocate)
#include "TestLocate.moc"
