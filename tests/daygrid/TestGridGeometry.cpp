/*
 * Checks the arithmetic that places a TV listings grid: start times and durations become left
 * edges and widths in twips, slots become scroll positions, header texts and listing days, genres
 * and codes become colours and badges. A minute is 68 twips, so a half-hour slot is 2040 and a day
 * 97920. The functions are called with plain values from data tables; the past-midnight rule needs
 * a GridModel as well, because its ChannelPlacer compares each programme with the one before. In
 * the jump tables day 0 is the day before the current date, which therefore begins at slot 48.
 */
#include "daygrid/GridGeometry.h"
#include "daygrid/GridModel.h"

#include <QTest>

using namespace GridGeometry;

Q_DECLARE_METATYPE(std::optional<int>)
Q_DECLARE_METATYPE(GridGeometry::HoverInput)

class TestGridGeometry : public QObject
{
    Q_OBJECT

private slots:
    // QtTest calls a slot whose name ends in _data before its namesake, then runs the namesake
    // once for each row. The pair is matched by name only, so rename both together.
    void leftEdges_data();
    void leftEdges();
    void widths_data();
    void widths();
    void afterMidnight_data();
    void afterMidnight();
    void marks_data();
    void marks();
    void genreColours_data();
    void genreColours();
    void inkFollowsTheFill_data();
    void inkFollowsTheFill();
    void numberBoxAndBadge();
    void dayCountAndReach();
    void header();
    void jumpToNow_data();
    void jumpToNow();
    void listingDaysInView_data();
    void listingDaysInView();
    void scrollToProgramme_data();
    void scrollToProgramme();
    void sameViewAfterARebuild_data();
    void sameViewAfterARebuild();
    void nowLine_data();
    void nowLine();
    void hoverPlacement_data();
    void hoverPlacement();
    void keepOnScreen_data();
    void keepOnScreen();
    void dayText();
};

// A left edge is 100 + day x 97920 + hour x 4080 + minute x 68. For 20:30 on day 0 that is 100 +
// 81600 + 2040 = 83740.
void TestGridGeometry::leftEdges_data()
{
    QTest::addColumn<QString>("ora");
    QTest::addColumn<int>("day");
    QTest::addColumn<int>("left");
    QTest::addRow("00:00 on the current date") << "00:00" << 1 << 98020;
    QTest::addRow("20:30 on the day before") << "20:30" << 0 << 83740;
    QTest::addRow("23:59 of the last of eight days")
        << "23:59" << 7 << 100 + 7 * 97920 + 23 * 4080 + 59 * 68;
    QTest::addRow("no number reads as 00:00") << "xx:yy" << 0 << 100;
    QTest::addRow("empty") << "" << 2 << 100 + 2 * 97920;
    QTest::addRow("short hour text keeps its leading number")
        << "7:30" << 0 << 100 + 7 * 4080 + 0 * 68;
}

void TestGridGeometry::leftEdges()
{
    QFETCH(QString, ora);
    QFETCH(int, day);
    QFETCH(int, left);
    QCOMPARE(startLeft(parseStartTime(ora), day), left);
}

// A computed width is minutes x 68 - 85, the 85 being the gap before the next cell: 90 gives 6120
// - 85 = 6035. The shown width is the same number while it is above zero, and 1155 otherwise. Both
// are tested because the past-midnight rule works with the computed one, even when it is negative.
void TestGridGeometry::widths_data()
{
    QTest::addColumn<QVariant>("durata");
    QTest::addColumn<std::optional<int>>("computed");
    QTest::addColumn<int>("shown");
    QTest::addRow("90") << QVariant(90) << std::optional<int>(6035) << 6035;
    QTest::addRow("2, no minimum width") << QVariant(2) << std::optional<int>(51) << 51;
    QTest::addRow("text 45") << QVariant("45") << std::optional<int>(2975) << 2975;
    QTest::addRow("empty") << QVariant("") << std::optional<int>(-85) << 1155;
    QTest::addRow("0") << QVariant(0) << std::optional<int>(-85) << 1155;
    QTest::addRow("1") << QVariant(1) << std::optional<int>(-17) << 1155;
    // 1.25 x 68 is exactly 85, so this row sits on the border: a computed width of 0 already gets
    // 1155.
    QTest::addRow("1.25 gives no width") << QVariant(1.25) << std::optional<int>(0) << 1155;
    QTest::addRow("negative") << QVariant(-30) << std::optional<int>(-2125) << 1155;
    QTest::addRow("not a number") << QVariant("abc") << std::optional<int>(-85) << 1155;
    QTest::addRow("NULL") << QVariant() << std::optional<int>() << 1155;
}

void TestGridGeometry::widths()
{
    QFETCH(QVariant, durata);
    QFETCH(std::optional<int>, computed);
    QFETCH(int, shown);
    QCOMPARE(computedWidth(durata), computed);
    QCOMPARE(displayWidth(computedWidth(durata)), shown);
}

namespace {

/** "hh:mm/duration" items of one listing day; "-" as duration is NULL. */
std::vector<GridCell> placeDays(const QList<QStringList> &days, int firstDayIndex = 0)
{
    GridModel model(QDate(2026, 12, 11), 8);
    model.addChannel(GridChannel{});
    // One placer serves all the days in turn. It has to see the programmes in listing order, since
    // each place depends on the one before.
    GridModel::ChannelPlacer placer(model, 0, false);
    int number = 0;
    for (int d = 0; d < days.size(); ++d) {
        // This comes before the first add of a day: it sets the day the edges are counted from,
        // and keeps the last cell of the day before from moving this day's first one.
        placer.beginDay(firstDayIndex + d);
        for (const QString &item : days[d]) {
            const QString duration = item.section(u'/', 1);
            ProgrammeRow row;
            row.titolo = item;
            row.ora = item.section(u'/', 0, 0);
            row.durata = duration == u"-" ? QVariant() : QVariant(duration);
            row.numerazione = QString::number(++number);
            row.palinsesto = QStringLiteral("Rai 1");
            placer.add(row);
        }
    }
    model.finish();
    return model.cells();
}

} // namespace

// A programme moves a day on, by 97920, when its own left edge lies far enough before the right
// edge of the previous cell. 23:00 for 120 minutes ends at 93940 + 8075 = 102015; 01:00 would
// start at 4180, which is 97835 back, so it goes to 102100.
void TestGridGeometry::afterMidnight_data()
{
    QTest::addColumn<QList<QStringList>>("days");
    QTest::addColumn<int>("dayIndex");
    QTest::addColumn<QList<int>>("lefts");

    QTest::addRow("23:00 for 120 minutes, then 01:00 moves a day on")
        << QList<QStringList>{{"23:00/120", "01:00/60"}} << 0 << QList<int>{93940, 102100};
    // This row and the next pin the limit. The cell before ends at 93940 + 3995 = 97935; 01:55 at
    // 7920 lies 90015 before that and moves, 01:56 at 7988 lies 89947 before it and stays.
    QTest::addRow("ends at 24:00: 01:55 moves")
        << QList<QStringList>{{"23:00/60", "01:55/30"}} << 0 << QList<int>{93940, 97920 + 7920};
    QTest::addRow("ends at 24:00: 01:56 stays")
        << QList<QStringList>{{"23:00/60", "01:56/30"}} << 0 << QList<int>{93940, 7988};
    QTest::addRow("a first programme at 00:30 stays on its day")
        << QList<QStringList>{{"00:30/60", "01:30/60"}} << 1
        << QList<int>{97920 + 2140, 97920 + 6220};
    QTest::addRow("moved cells keep moving while the gaps stay short")
        << QList<QStringList>{{"23:00/120", "01:00/60", "02:10/30"}} << 0
        << QList<int>{93940, 102100, 97920 + 8940};
    // 01:00 was moved and ends at 102100 + 3995 = 106095. 05:00 at 20500 is 85595 before that,
    // short of the limit, so it stays on its listing day.
    QTest::addRow("a long gap brings the next one back to its listing day")
        << QList<QStringList>{{"23:00/120", "01:00/60", "05:00/30"}} << 0
        << QList<int>{93940, 102100, 20500};
    // For the comparison with 01:00 the 23:30 cell is taken as 8075 wide, like the programme
    // before it, and ends at 95980 + 8075 = 104055.
    QTest::addRow("a missing duration carries the previous computed width")
        << QList<QStringList>{{"23:00/120", "23:30/-", "01:00/30"}} << 0
        << QList<int>{93940, 95980, 102100};
    QTest::addRow("an empty duration counts -85 for the rule")
        << QList<QStringList>{{"20:00/30", "21:00/", "00:30/30"}} << 0
        << QList<int>{81700, 85780, 2140};
    QTest::addRow("each listing day starts afresh")
        << QList<QStringList>{{"23:00/120"}, {"01:00/60"}} << 0 << QList<int>{93940, 97920 + 4180};
}

void TestGridGeometry::afterMidnight()
{
    QFETCH(QList<QStringList>, days);
    QFETCH(int, dayIndex);
    QFETCH(QList<int>, lefts);
    const std::vector<GridCell> cells = placeDays(days, dayIndex);
    QCOMPARE(int(cells.size()), lefts.size());
    for (int i = 0; i < lefts.size(); ++i)
        QCOMPARE(cells[i].left, lefts[i]);
    // A cell moved past midnight still names its listing day.
    QCOMPARE(cells.front().data, 20261211 + dayIndex);
    if (days.size() == 1)
        QCOMPARE(cells.back().data, cells.front().data);
}

// add() returns false for a missing title or start time, though the cell is still placed. The edge
// alone could not tell a missing time from a real 00:00.
void TestGridGeometry::marks_data()
{
    QTest::addColumn<QString>("ora");
    QTest::addColumn<bool>("oraNull");
    QTest::addColumn<bool>("titoloNull");
    QTest::addColumn<int>("left");
    QTest::addColumn<bool>("usable");
    QTest::addRow("a plain row") << "20:00" << false << false << 81700 << true;
    QTest::addRow("no start time: placed at 00:00, reported")
        << "" << true << false << 100 << false;
    QTest::addRow("no title: reported") << "20:00" << false << true << 81700 << false;
    QTest::addRow("a start time with an odd shape")
        << " 9:5" << false << false << 100 + 9 * 4080 + 5 * 68 << true;
}

void TestGridGeometry::marks()
{
    QFETCH(QString, ora);
    QFETCH(bool, oraNull);
    QFETCH(bool, titoloNull);
    QFETCH(int, left);
    QFETCH(bool, usable);
    GridModel model(QDate(2026, 12, 11), 2);
    model.addChannel(GridChannel{});
    GridModel::ChannelPlacer placer(model, 0, true);
    placer.beginDay(0);
    ProgrammeRow row;
    row.titolo = titoloNull ? QString() : QStringLiteral("Tg1");
    row.titoloNull = titoloNull;
    row.ora = ora;
    row.oraNull = oraNull;
    row.durata = 30;
    QCOMPARE(placer.add(row), usable);
    QCOMPARE(model.cells()[0].left, left);
}

// Some names contain others: "Telefilm" holds "film" and "Film per ragazzi" begins with "Film",
// yet each has its own colour. A plain search for "film" would give the wrong fill.
void TestGridGeometry::genreColours_data()
{
    QTest::addColumn<QString>("type");
    QTest::addColumn<bool>("colore");
    QTest::addColumn<QRgb>("background");
    QTest::addColumn<QRgb>("text");
    const QRgb white = qRgb(255, 255, 255), black = qRgb(0, 0, 0);
    QTest::addRow("Telefilm is green, never red")
        << "Telefilm" << true << qRgb(192, 255, 192) << black;
    QTest::addRow("serie tv, any case") << "serie tv" << true << qRgb(192, 255, 192) << black;
    // Dark text on the red and the blue: white on them is hard to read.
    QTest::addRow("Film") << "Film" << true << qRgb(255, 128, 128) << black;
    QTest::addRow("Film per ragazzi") << "Film per ragazzi" << true << qRgb(128, 128, 255) << black;
    QTest::addRow("Cartoni e notiziario")
        << "Cartoni e notiziario" << true << qRgb(255, 255, 192) << black;
    QTest::addRow("Informazione") << "Informazione" << true << qRgb(255, 255, 192) << black;
    QTest::addRow("Documentario") << "Documentario" << true << white << black;
    QTest::addRow("empty") << "" << true << white << black;
    QTest::addRow("colours off") << "Film" << false << white << black;
}

void TestGridGeometry::genreColours()
{
    QFETCH(QString, type);
    QFETCH(bool, colore);
    QFETCH(QRgb, background);
    QFETCH(QRgb, text);
    // The namespace is spelled out because inside the class the plain name finds the test slot of
    // the same name.
    const CellColours colours = GridGeometry::genreColours(type, colore);
    QCOMPARE(colours, (CellColours{background, text}));
    // Readable text: at least the contrast that normal text needs.
    QVERIFY2(contrastRatio(colours.background, colours.text) >= 4.5,
             qPrintable(QString::number(contrastRatio(colours.background, colours.text))));
}

// inkFor picks black or white for a fill. Mid grey takes black: by the usual contrast formula
// black on it gives about 5.3 and white less than 4. Pure blue has one full channel but is dark,
// and takes white.
void TestGridGeometry::inkFollowsTheFill_data()
{
    QTest::addColumn<QRgb>("fill");
    QTest::addColumn<QRgb>("ink");
    const QRgb white = qRgb(255, 255, 255), black = qRgb(0, 0, 0);
    QTest::addRow("white") << white << black;
    QTest::addRow("light red") << qRgb(255, 128, 128) << black;
    QTest::addRow("navy") << qRgb(0, 0, 128) << white;
    QTest::addRow("dark red") << qRgb(128, 0, 0) << white;
    QTest::addRow("pure blue") << qRgb(0, 0, 255) << white;
    QTest::addRow("mid grey") << qRgb(128, 128, 128) << black;
    QTest::addRow("black") << black << white;
}

void TestGridGeometry::inkFollowsTheFill()
{
    QFETCH(QRgb, fill);
    QFETCH(QRgb, ink);
    QCOMPARE(inkFor(fill), ink);
}

// The code tables run from 1 to 10 and answer in decimal text; outside that range the answer is
// empty.
void TestGridGeometry::numberBoxAndBadge()
{
    QCOMPARE(PRENDICOLORE(1), QStringLiteral("16763904"));
    QCOMPARE(PRENDICOLORE(5), QStringLiteral("52479"));
    QCOMPARE(PRENDICOLORE(10), QStringLiteral("4210752"));
    QCOMPARE(PRENDIFONT(7), QStringLiteral("0"));
    QCOMPARE(PRENDIFONT(8), QStringLiteral("16777215"));
    QCOMPARE(PRENDICOLORE(0), QString());
    QCOMPARE(PRENDIFONT(11), QString());
    // These colours hold red in the lowest byte and blue in the highest. 16763904 is hex FFCC00,
    // so red is 0, green 204 and blue 255; read straight as a QRgb it would have red and blue
    // swapped.
    QCOMPARE(fromWindowsColour(16763904), qRgb(0, 204, 255));

    QCOMPARE(badgeText(QVariant()), QString());
    QCOMPARE(badgeText(0), QString());
    QCOMPARE(badgeText(1), QStringLiteral("DTT"));
    QCOMPARE(badgeText(2), QStringLiteral("GEN"));
    QCOMPARE(badgeText(3), QStringLiteral("RAD"));
    QCOMPARE(badgeText(4), QStringLiteral("DTT")); // the design text
}

// dayCount adds one to its argument and holds the result between 2 and 8, so 0 and 12 are pulled
// to the limits. Each day has 48 slots.
void TestGridGeometry::dayCountAndReach()
{
    QCOMPARE(dayCount(1), 2);
    QCOMPARE(dayCount(7), 8);
    QCOMPARE(dayCount(0), 2);
    QCOMPARE(dayCount(12), 8);
    // The built days and no further: the day after the last one is not built.
    QCOMPARE(slotCount(2), 96);
    QCOMPARE(slotCount(8), 384);
}

// The texts repeat every 48 slots: 337 = 7 x 48 + 1 reads 00:30.
void TestGridGeometry::header()
{
    QCOMPARE(headerText(0), QStringLiteral("00:00"));
    QCOMPARE(headerText(1), QStringLiteral("00:30"));
    QCOMPARE(headerText(47), QStringLiteral("23:30"));
    QCOMPARE(headerText(48), QStringLiteral("00:00"));
    QCOMPARE(headerText(337), QStringLiteral("00:30"));
    QCOMPARE(headerText(383), QStringLiteral("23:30"));
    // 110 + 48 x 2040 = 98030, which is 10 to the right of the cell edge for the same time, 98020.
    QCOMPARE(HeaderLabelX + SlotWidth * 48, 98030);
    QCOMPARE(HeaderLabelX + SlotWidth * 337, 687590);
}

// The target is one slot before the full hour, counted from slot 48: 14:10 gives 48 + 28 - 1 = 75.
// Minutes do not count, so 23:59 gives 48 + 46 - 1 = 93 and not 94.
void TestGridGeometry::jumpToNow_data()
{
    QTest::addColumn<QTime>("clock");
    QTest::addColumn<int>("lastSlot");
    QTest::addColumn<int>("target");
    QTest::addRow("14:10") << QTime(14, 10) << 143 << 75;
    QTest::addRow("00:10") << QTime(0, 10) << 143 << 47;
    QTest::addRow("01:00") << QTime(1, 0) << 143 << 49;
    QTest::addRow("23:59") << QTime(23, 59) << 143 << 93;
    QTest::addRow("kept inside the grid") << QTime(23, 59) << 60 << 60;
}

void TestGridGeometry::jumpToNow()
{
    QFETCH(QTime, clock);
    QFETCH(int, lastSlot);
    QFETCH(int, target);
    QCOMPARE(jumpToNowTarget(clock, lastSlot), target);
}

// The view covers the slots scroll to scroll + shown - 1, and dividing by 48 gives its days. If it
// starts before noon, slot 24 of a day, the day before is added, as its programmes may run past
// midnight into view. The result is held to the built days.
void TestGridGeometry::listingDaysInView_data()
{
    QTest::addColumn<int>("scroll");
    QTest::addColumn<int>("shown");
    QTest::addColumn<int>("dayCount");
    QTest::addColumn<int>("first");
    QTest::addColumn<int>("last");
    QTest::addRow("evening into the next morning") << 48 + 39 << 14 << 8 << 1 << 2;
    QTest::addRow("morning: the evening before runs into it") << 48 + 19 << 14 << 8 << 0 << 1;
    QTest::addRow("from noon the day before is not read") << 48 + 24 << 14 << 8 << 1 << 1;
    QTest::addRow("the first day's morning") << 0 << 14 << 8 << 0 << 0;
    QTest::addRow("wider than a day") << 48 + 30 << 70 << 8 << 1 << 3;
    QTest::addRow("the last day, kept inside") << 7 * 48 + 40 << 14 << 8 << 7 << 7;
    QTest::addRow("past the built days") << 20 * 48 << 14 << 8 << 7 << 7;
    // The last slot shown is 95, still day 1. Counting one too many would reach 96 and bring in
    // day 2.
    QTest::addRow("one slot") << 48 + 47 << 1 << 8 << 1 << 1;
}

void TestGridGeometry::listingDaysInView()
{
    QFETCH(int, scroll);
    QFETCH(int, shown);
    QFETCH(int, dayCount);
    QFETCH(int, first);
    QFETCH(int, last);
    QCOMPARE(GridGeometry::listingDaysInView(scroll, shown, dayCount), (DaySpan{first, last}));
}

// Counted from the first grid day, the target is again one slot before the full hour: 21:05 on day
// 3 gives 144 + 42 - 1 = 185. Unlike the jump to now, hour 0 is not stepped back, so 00:15 gives
// 48 and stays on its own day.
void TestGridGeometry::scrollToProgramme_data()
{
    QTest::addColumn<int>("dayFromCurrent");
    QTest::addColumn<QString>("ora");
    QTest::addColumn<int>("lastSlot");
    QTest::addColumn<int>("target");
    QTest::addRow("21:05 two days on") << 2 << "21:05" << 431 << 185;
    QTest::addRow("00:15 on the current date") << 0 << "00:15" << 431 << 48;
    QTest::addRow("on the first grid day") << -1 << "10:00" << 431 << 19;
    QTest::addRow("before the first grid day stays on it") << -3 << "10:00" << 431 << 19;
    QTest::addRow("past the built days is kept inside") << 10 << "10:00" << 431 << 431;
    QTest::addRow("hour 1") << 0 << "01:40" << 431 << 49;
}

void TestGridGeometry::scrollToProgramme()
{
    QFETCH(int, dayFromCurrent);
    QFETCH(QString, ora);
    QFETCH(int, lastSlot);
    QFETCH(int, target);
    const QDate current(2026, 12, 1);
    QCOMPARE(scrollToProgrammeTarget(current.addDays(-1), current.addDays(dayFromCurrent), ora,
                                     lastSlot),
             target);
}

// The scroll shifts by 48 against each day the first day moved: 131 - 48 = 83. Nothing comes back
// when the result falls outside the new grid: 131 - 144 = -13 lies before it, and 150 lies past
// 143, the last slot of three days.
void TestGridGeometry::sameViewAfterARebuild_data()
{
    QTest::addColumn<int>("firstDayMoved");
    QTest::addColumn<int>("scroll");
    QTest::addColumn<int>("newDayCount");
    QTest::addColumn<std::optional<int>>("target");
    QTest::addRow("same days") << 0 << 131 << 4 << std::optional<int>(131);
    QTest::addRow("first slot") << 0 << 0 << 4 << std::optional<int>(0);
    QTest::addRow("a day later: one day less to the left")
        << 1 << 131 << 4 << std::optional<int>(83);
    QTest::addRow("a day earlier: one day more") << -1 << 131 << 4 << std::optional<int>(179);
    QTest::addRow("the day shown went before the grid") << 3 << 131 << 4 << std::optional<int>();
    QTest::addRow("fewer days: the day shown is gone") << 0 << 150 << 3 << std::optional<int>();
    QTest::addRow("last slot of the last day") << 0 << 143 << 3 << std::optional<int>(143);
}

void TestGridGeometry::sameViewAfterARebuild()
{
    QFETCH(int, firstDayMoved);
    QFETCH(int, scroll);
    QFETCH(int, newDayCount);
    QFETCH(std::optional<int>, target);
    const QDate first(2026, 11, 30);
    QCOMPARE(sameViewScroll(first, scroll, first.addDays(firstDayMoved), newDayCount), target);
    QCOMPARE(sameViewScroll(QDate(), scroll, first, newDayCount), std::optional<int>());
}

// The line stands at 20 plus the time's offset, 80 to the left of a cell that starts at the same
// time. It exists only while today is one of the eight days, index 0 to 7.
void TestGridGeometry::nowLine_data()
{
    QTest::addColumn<int>("todayFromFirst");
    QTest::addColumn<QTime>("clock");
    QTest::addColumn<std::optional<int>>("x");
    QTest::addRow("23:59 on the current date")
        << 1 << QTime(23, 59) << std::optional<int>(20 + 97920 + 23 * 4080 + 59 * 68);
    QTest::addRow("today is the first grid day")
        << 0 << QTime(10, 0) << std::optional<int>(20 + 40800);
    QTest::addRow("today is the last built day")
        << 7 << QTime(0, 0) << std::optional<int>(20 + 7 * 97920);
    QTest::addRow("today after the grid") << 8 << QTime(10, 0) << std::optional<int>();
    QTest::addRow("today before the grid") << -1 << QTime(10, 0) << std::optional<int>();
}

void TestGridGeometry::nowLine()
{
    QFETCH(int, todayFromFirst);
    QFETCH(QTime, clock);
    QFETCH(std::optional<int>, x);
    // The first day is the last of February, so the offset has to come from the dates and not from
    // day numbers within a month.
    const QDate first(2026, 2, 28);
    QCOMPARE(nowLineX(first, 8, QDateTime(first.addDays(todayFromFirst), clock)), x);
}

// The card's left is cell left + pointer + 2100, or + 3200 with the side bar; its top is cell top
// + pointer + 2350. The base case gives 7400 and 3410.
void TestGridGeometry::hoverPlacement_data()
{
    QTest::addColumn<GridGeometry::HoverInput>("in");
    QTest::addColumn<QPoint>("place");
    HoverInput base;
    base.hoverX = 300;
    base.hoverY = 150;
    base.cellLeft = 5000;
    base.cellTop = 910;
    base.cardHeight = 3000;
    base.mainWidth = 18000;
    base.mainHeight = 12000;
    QTest::addRow("below and right of the pointer")
        << base << QPoint(5000 + 300 + 2100, 910 + 150 + 2350);
    // The plain top would be 9900, and a card 3000 high would reach 12900, past the window's
    // 12000. It goes up by 3200 to 6700 instead.
    HoverInput low = base;
    low.cellTop = 7400;
    QTest::addRow("near the bottom it goes up by its height and 200")
        << low << QPoint(7400, 7400 + 150 + 2350 - 3000 - 200);
    HoverInput nav = base;
    nav.navBar = true;
    QTest::addRow("side bar shown") << nav << QPoint(5000 + 300 + 3200, 910 + 150 + 2350);
    // 11000 + 300 + 3200 = 14500 is past 18000 - 6000 = 12000, so the left edge is held at 12000.
    HoverInput navRight = nav;
    navRight.cellLeft = 11000;
    QTest::addRow("side bar shown, near the right edge") << navRight << QPoint(18000 - 6000, 3410);
    HoverInput right = base;
    right.cellLeft = 17000;
    QTest::addRow("no side bar: no limit on the right")
        << right << QPoint(17000 + 300 + 2100, 3410);
}

void TestGridGeometry::hoverPlacement()
{
    QFETCH(GridGeometry::HoverInput, in);
    QFETCH(QPoint, place);
    QCOMPARE(GridGeometry::hoverPlacement(in), place);
}

// The card is moved, not resized: past the right edge its left becomes 1920 - 300 = 1620, past the
// bottom its top becomes 1080 - 200 = 880.
void TestGridGeometry::keepOnScreen_data()
{
    QTest::addColumn<QRect>("card");
    QTest::addColumn<QPoint>("place");
    QTest::addRow("inside") << QRect(100, 100, 300, 200) << QPoint(100, 100);
    QTest::addRow("past the right edge") << QRect(1800, 100, 300, 200) << QPoint(1620, 100);
    QTest::addRow("past the bottom") << QRect(100, 1000, 300, 200) << QPoint(100, 880);
    QTest::addRow("above and left") << QRect(-50, -20, 300, 200) << QPoint(0, 0);
    // Fitting the right edge alone would give 1920 - 2500 = -580, so the limit on the left has to
    // be applied after it for 0 to win.
    QTest::addRow("larger than the screen: top left wins")
        << QRect(500, 500, 2500, 200) << QPoint(0, 500);
}

void TestGridGeometry::keepOnScreen()
{
    QFETCH(QRect, card);
    QFETCH(QPoint, place);
    QCOMPARE(GridGeometry::keepOnScreen(card, QRect(0, 0, 1920, 1080)), place);
}

// The locale is passed in, so the weekday's name does not depend on the machine that runs the
// test.
void TestGridGeometry::dayText()
{
    const QLocale italian(QLocale::Italian, QLocale::Italy);
    QCOMPARE(GridGeometry::dayText(QDate(2026, 12, 14), italian),
             QStringLiteral("lunedì - 14/12/2026"));
    QCOMPARE(GridGeometry::dayText(QDate(2027, 1, 3), italian),
             QStringLiteral("domenica - 03/01/2027"));
    // The day at the left edge: the first grid day up to slot 47, the next from 48.
    const QDate first(2026, 11, 30);
    QCOMPARE(leftEdgeDay(first, 47), first);
    QCOMPARE(leftEdgeDay(first, 48), QDate(2026, 12, 1));
}

// No window is made, so a QCoreApplication is enough. The moc file is included after the class
// because Q_OBJECT stands in a .cpp file.
QTEST_GUILESS_MAIN(TestGridGeometry)
#include "TestGridGeometry.moc"
