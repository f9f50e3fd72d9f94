/*
 * Runs the grid's loader and model against a test program folder whose tables the fixture fills,
 * and compares the rows, cells, keys, colours and status writes that come out. GridLoader first
 * gives the model its channels, which fix the rows, and then the cells, all at once or in part. A
 * model filled in part reads the rest when a reader needs it, so the last two tests compare it
 * cell by cell with one loaded whole. Cells are numbered through all the rows, row by row, and the
 * indices below rely on that order.
 */
#include "GridFixture.h"

#include "Fakes.h"
#include "app/DayKey.h"
#include "app/Global.h"
#include "daygrid/GridLoader.h"
#include "daygrid/GridModel.h"

#include <QDir>
#include <QFile>
#include <QSqlQuery>
#include <QTest>

#include <algorithm>

using namespace GridGeometry;

class TestGridModel : public QObject
{
    Q_OBJECT

private slots:
    // QtTest runs init() and cleanup() around each test function and each data row, so no run
    // finds another's tables or status writes.
    void init();
    void cleanup();
    void rowsAndCellsFromTheDatabase();
    void eightDaysForGiorniGriglia7();
    void logos();
    void numberBoxColours();
    void hitTesting();
    void stars();
    void oddValues();
    void unreadableListings();
    void rowsLoadedWhenNeeded();
    void daysInViewFirst_data();
    void daysInViewFirst();

private:
    GridModel load(const QDate &firstDay, int days, bool colore = false);

    std::unique_ptr<TestProgramFolder> m_folder;
    RecordingStatusSink m_status;
    QList<int> m_progress; ///< rows announced before their cells
};

void TestGridModel::init()
{
    m_folder = std::make_unique<TestProgramFolder>(TestProgramFolder::EmptyTables);
    QVERIFY(m_folder->isValid());
    // Assigned in place: the sink is registered by its address, and the writes of the run before
    // have to go.
    m_status = RecordingStatusSink();
    Status::setMainSink(&m_status);
}

void TestGridModel::cleanup()
{
    Status::setMainSink(nullptr);
    m_folder.reset();
}

// Loads everything in one go, channels before cells, because a cell needs its channel's row. The
// list of announced rows is cleared so that it covers this load alone.
GridModel TestGridModel::load(const QDate &firstDay, int days, bool colore)
{
    GridModel model(firstDay, days);
    GridLoader::loadChannels(&model);
    m_progress.clear();
    GridLoader::loadCells(&model, colore, [&](int row) { m_progress << row; });
    return model;
}

// Covers what is left out and the order of the rest. Channels go by their fifth value, not by id,
// and one with either flag off has no row, while one without programmes keeps its row. Programmes
// of a day outside the grid, or of a channel without a row, give no cell.
void TestGridModel::rowsAndCellsFromTheDatabase()
{
    const QDate first(2026, 12, 11);
    GridFixture::addChannels(*m_folder, {
                                            {1, "Rai 1", true, true, 2},
                                            {2, "Canale 5", true, true, 1},
                                            {3, "Spenta", false, true, 3},
                                            {4, "Nascosta", true, false, 4},
                                            {5, "L'Altra TV", true, true, 5},
                                            {6, "Vuota", true, true, 6},
                                        });
    // Rai 1's programmes go in out of order, 2 before 1, and one is listed as "RAI 1"; it still
    // has to land in the row of "Rai 1".
    GridFixture::addProgrammes(
        *m_folder, {
                       {first, "Rai 1", 2, "09:00", 60, "Secondo"},
                       {first, "Rai 1", 1, "06:00", 180, "Primo"},
                       {first.addDays(1), "RAI 1", 1, "20:00", 30, "Tg1", "Notiziario"},
                       {first.addDays(2), "Rai 1", 1, "20:00", 30, "Fuori dalla griglia"},
                       {first, "Canale 5", 1, "23:00", 120, "Film della notte", "Film"},
                       {first, "Canale 5", 2, "01:00", 60, "Notte"},
                       {first, "Spenta", 1, "10:00", 60, "Mai"},
                       {first.addDays(1), "L'Altra TV", 7, "12:00", 30, "Con apostrofo"},
                   });
    const GridModel model = load(first, 2, true);

    QStringList names;
    for (const GridChannel &c : model.channels())
        names << c.name;
    QCOMPARE(names, (QStringList{"Canale 5", "Rai 1", "L'Altra TV", "Vuota"}));
    QCOMPARE(m_progress, (QList<int>{0, 1, 2, 3}));
    QStringList captions;
    for (const GridCell &c : model.cells())
        captions << c.caption;
    QCOMPARE(captions, (QStringList{"Film della notte", "Notte", "Primo", "Secondo", "Tg1",
                                    "Con apostrofo"}));
    // A pair is the first index and one past the last: row 1 holds cells 2, 3 and 4, and the empty
    // row 3 gives 6 and 6.
    QCOMPARE(model.rowCells(0), std::make_pair(0, 2));
    QCOMPARE(model.rowCells(1), std::make_pair(2, 5));
    QCOMPARE(model.rowCells(3), std::make_pair(6, 6));

    // The programme key names the listing row, also for a cell moved past midnight.
    QCOMPARE(model.key(1), (ProgrammeKey{"20261211", "Canale 5", "2"}));
    QCOMPARE(model.cells()[1].left, 102100);
    // The key keeps the listing's own spelling, not the channel's, so it still names the row as it
    // is stored.
    QCOMPARE(model.key(4), (ProgrammeKey{"20261212", "RAI 1", "1"}));
    QCOMPARE(model.key(5), (ProgrammeKey{"20261212", "L'Altra TV", "7"}));
    QCOMPARE(model.cells()[4].top(), 600 + 310);
    QCOMPARE(model.cells()[4].background, qRgb(255, 255, 192));
    QCOMPARE(model.cells()[0].background, qRgb(255, 128, 128));
    QCOMPARE(model.slotCount(), 96);
    QVERIFY(m_status.writes.isEmpty());
}

// Ten programmes are stored, one a day from the day before the grid to the day after it, and
// neither neighbour may come in. The day key has to follow the calendar: seven days after 20270225
// is 20270304, not 20270232.
void TestGridModel::eightDaysForGiorniGriglia7()
{
    const QDate first(2027, 2, 25); // across the end of February
    GridFixture::addChannels(*m_folder, {{1, "Rai 1", true, true, 1}});
    QList<GridFixture::Programme> programmes;
    for (int d = -1; d <= 8; ++d)
        programmes.append({first.addDays(d), "Rai 1", 1, "12:00", 30, QString::number(d)});
    GridFixture::addProgrammes(*m_folder, programmes);

    const GridModel model = load(first, dayCount(7));
    QCOMPARE(model.cellCount(), 8);
    QCOMPARE(model.cells().front().data, 20270225);
    QCOMPARE(model.cells().back().data, 20270304);
    QCOMPARE(model.cells().back().left, startLeft({12, 0}, 7));
    QCOMPARE(load(first, dayCount(1)).cellCount(), 2);
}

// A logo is looked for by the channel's id. That something of that name exists decides logoBox;
// that it can be read decides whether logo holds a picture. The folder and the broken file cause
// one status write each, the missing logo none. Fitting keeps the shape: 308 x 74 is divided by 4,
// and 18.5 is cut to 18.
void TestGridModel::logos()
{
    GridFixture::addChannels(*m_folder, {
                                            {5, "Con logo", true, true, 1},
                                            {6, "Cartella", true, true, 2},
                                            {7, "Rotto", true, true, 3},
                                            {8, "Senza", true, true, 4},
                                        });
    // The file has to be found in spite of its upper-case ending, and read by its content rather
    // than its name.
    GridFixture::writeLogo(*m_folder, "loghitv/5.GIF", Qt::red); // PNG bytes under a .gif name
    QVERIFY(QDir(m_folder->filePath("loghitv")).mkdir("6.gif"));
    QVERIFY(m_folder->writeFile("loghitv/7.gif", "not a picture"));

    const GridModel model = load(QDate(2026, 12, 11), 2);
    const auto &c = model.channels();
    QVERIFY(c[0].logoBox);
    QCOMPARE(c[0].logo.size(), QSize(77, 37));
    QCOMPARE(c[0].logo.pixelColor(10, 10), QColor(Qt::red));
    QVERIFY(c[1].logoBox); // a folder of that name still puts the logo box in front
    QVERIFY(c[1].logo.isNull());
    QVERIFY(c[2].logoBox);
    QVERIFY(c[2].logo.isNull());
    QVERIFY(!c[3].logoBox); // the name box shows
    QCOMPARE(m_status.writes, (QStringList{"1:-", "1:-"}));

    // A bigger picture is fitted into the box, keeping its shape.
    QCOMPARE(GridLoader::fitLogo(QImage(308, 74, QImage::Format_RGB32)).size(), QSize(77, 18));
}

// The seventh value is the colour code and the eighth the badge code. Code 8 has colours of its
// own; NULL and 11 have none and cause one status write each.
void TestGridModel::numberBoxColours()
{
    GridFixture::addChannels(*m_folder, {
                                            {1, "Otto", true, true, 1, "301", 8, 0},
                                            {2, "Nulla", true, true, 2, "2", QVariant(), 2},
                                            {3, "Fuori", true, true, 3, "3", 11, 3},
                                        });
    const GridModel model = load(QDate(2026, 12, 11), 2);
    const auto &c = model.channels();
    QCOMPARE(c[0].numberBackground, qRgb(128, 128, 0));
    QCOMPARE(c[0].numberText, qRgb(255, 255, 255));
    QCOMPARE(c[0].number, QStringLiteral("301"));
    QCOMPARE(c[0].badge, QString());
    QCOMPARE(c[1].badge, QStringLiteral("GEN"));
    QCOMPARE(c[2].badge, QStringLiteral("RAD"));
    // Codes outside 1..10 keep the box's design colours and are reported.
    QCOMPARE(c[1].numberBackground, qRgb(64, 64, 64));
    QCOMPARE(c[2].numberText, qRgb(255, 255, 255));
    QCOMPARE(m_status.writes, (QStringList{"1:-", "1:-"}));
}

// 10:00 starts at 100 + 40800 = 40900 and an hour's cell is 3995 wide, so it reaches 44895. 10:30
// starts at 42940 and lies on top of it. Rows are 600 apart.
void TestGridModel::hitTesting()
{
    const QDate first(2026, 12, 11);
    GridFixture::addChannels(*m_folder, {{1, "Rai 1", true, true, 1}, {2, "Rai 2", true, true, 2}});
    GridFixture::addProgrammes(*m_folder, {
                                              {first, "Rai 1", 1, "10:00", 60, "Lungo"},
                                              {first, "Rai 1", 2, "10:30", 30, "Sopra"},
                                              {first, "Rai 2", 1, "10:00", 30, "Secondo canale"},
                                          });
    const GridModel model = load(first, 2);
    const int row0 = 310, row1 = 910;
    const int at1000 = startLeft({10, 0}, 0), at1030 = startLeft({10, 30}, 0);
    QCOMPARE(model.cellAt({at1000 + 10, row0 + 10}), 0);
    QCOMPARE(model.cellAt({at1030 + 10, row0 + 10}), 1); // the later cell covers the earlier
    QCOMPARE(model.cellAt({at1000 - 1, row0 + 10}), -1);
    QCOMPARE(model.cellAt({at1000 + 10, row0 + 495}), -1); // between the rows
    // The top edge belongs to the cell, while the right edge, left + 1955, does not, as the next
    // line shows.
    QCOMPARE(model.cellAt({at1000 + 10, row1}), 2);
    QCOMPARE(model.cellAt({at1000 + 1955, row1 + 5}), -1); // in the 85-twip gap after it
    QCOMPARE(model.cellAt({at1000 + 10, 100}), -1);        // the header
    // A third row would start here, but the model has two, so the answer is -1 and not an index
    // past the end.
    QCOMPARE(model.cellAt({at1000 + 10, 600 * 2 + 310}), -1);

    QCOMPARE(model.channelBoxAt({LogoX + 5, RowLineY + ChannelBoxDy}), 0);
    QCOMPARE(model.channelBoxAt({LogoX + 5, RowLineY + 600 + 300}), 1);
    QCOMPARE(model.channelBoxAt({BadgeX + 5, RowLineY + 300}), -1);
    QCOMPARE(model.channelBoxAt({LogoX + 5, RowLineY + 1200 + 300}), -1);
}

// Three of the titles differ only in letter case and in apostrophe or space, and Marked takes the
// values 0, 1 and 11. A match by title or by the start of the flag would therefore light the wrong
// stars.
void TestGridModel::stars()
{
    const QDate first(2026, 12, 11);
    GridFixture::addChannels(*m_folder, {{1, "Rai 1", true, true, 1}});
    GridFixture::addProgrammes(
        *m_folder, {
                       {first, "Rai 1", 1, "10:00", 60, "L'ispettore Neri", "", "0", ""},
                       {first, "Rai 1", 2, "11:00", 60, "L ispettore Neri", "", "1", "http://x"},
                       {first.addDays(1), "Rai 1", 1, "10:00", 60, "l'ispettore neri", "", "11"},
                       {first.addDays(1), "Rai 1", 2, "11:00", 60, "Nessuna"},
                   });
    GridModel model = load(first, 2);
    // The star only for Marked "1"; the link only for a Link2 with text.
    QList<bool> stars, links;
    for (const GridCell &c : model.cells()) {
        stars << c.star;
        links << c.link;
    }
    QCOMPARE(stars, (QList<bool>{false, true, false, false}));
    QCOMPARE(links, (QList<bool>{false, true, false, false}));

    // Read again, the stars follow the listings' flags, whatever the titles; marks outside the
    // grid's days or channels change nothing.
    DbError error;
    // The database changes behind the model: number 1 of each day gets the star and number 2 loses
    // it, which makes true, false, true, false in cell order.
    QVERIFY(Database::exec(m_folder->db(DbFile::Programmi),
                           "UPDATE Programmi SET Marked = CASE Numerazione WHEN 1 THEN '1' "
                           "ELSE '0' END",
                           {}, &error));
    GridFixture::addProgrammes(*m_folder,
                               {{first.addDays(2), "Rai 1", 3, "10:00", 60, "Dopo", "Film", "1"},
                                {first, "Rai 2", 3, "10:00", 60, "Altrove", "Film", "1"}});
    QVERIFY(GridLoader::loadStars(&model));
    stars.clear();
    for (const GridCell &c : model.cells())
        stars << c.star;
    QCOMPARE(stars, (QList<bool>{true, false, true, false}));
    QVERIFY(!GridLoader::loadStars(&model)); // nothing changed

    // One cell's star, shown and hidden by the grid's own procedures.
    QVERIFY(model.CREA_IMMAGINE1(1));
    // Both procedures return true only when the star changes: cell 1 has just been lit, and cell 3
    // below is off already. The model has four cells, so -1 and 4 are out of range and give false.
    QVERIFY(!model.CREA_IMMAGINE1(1));
    QVERIFY(model.cells()[1].star);
    QVERIFY(model.SPEGNI_IMMAGINE1(0));
    QVERIFY(!model.cells()[0].star);
    QVERIFY(!model.SPEGNI_IMMAGINE1(3));
    QVERIFY(!model.CREA_IMMAGINE1(-1) && !model.CREA_IMMAGINE1(4));
}

void TestGridModel::oddValues()
{
    const QDate first(2026, 12, 11);
    GridFixture::addChannels(*m_folder, {{1, "Rai 1", true, true, 1}});
    // Durations come as NULL, as text and with a fraction. In the last title "&amp;lt;" has to
    // become "&lt;" and stop there; decoding it twice would show a "<" that the title does not
    // contain.
    GridFixture::addProgrammes(*m_folder,
                               {
                                   {first, "Rai 1", 1, "10:00", QVariant(), "Senza durata"},
                                   {first, "Rai 1", 2, "11:00", "45", "Durata in testo"},
                                   {first, "Rai 1", 3, "12:00", 90.5, "Durata con decimali"},
                                   {first, "Rai 1", 5, "13:00", 30, "&lt;b&gt;&amp;lt;&#232;"},
                               });
    {
        // A direct INSERT can leave out title and time, so that they are NULL. The row goes in
        // last but has number 4, and cells come by number. The block ends the query and its
        // database handle before the loader reads.
        QSqlDatabase db = m_folder->db(DbFile::Programmi);
        QSqlQuery q(db);
        QVERIFY(q.exec("INSERT INTO Programmi ([Data], [Palinsesto], [Numerazione], [Durata]) "
                       "VALUES (20261211, 'Rai 1', 4, 30)"));
    }
    const GridModel model = load(first, 2);
    QCOMPARE(model.cellCount(), 5);
    QCOMPARE(model.cells()[0].width, 1155);
    QCOMPARE(model.cells()[1].width, 2975);
    QCOMPARE(model.cells()[2].width, 6069); // 90.5 x 68 - 85 = 6069
    // The cell before ends at 100 + 48960 + 6069 = 55129. An edge of 100 is only 55029 back from
    // there, too little to move this cell to the next day.
    QCOMPARE(model.cells()[3].left, 100);   // no start time: 00:00 of its day
    QCOMPARE(model.cells()[3].caption, QString());
    // A title's character references show as what they name, once; the key stays the row's.
    QCOMPARE(model.cells()[4].caption, QStringLiteral("<b>&lt;\u00e8"));
    QCOMPARE(model.key(4), (ProgrammeKey{"20261211", "Rai 1", "5"}));
    QCOMPARE(m_status.writes, QStringList{"1:§"});
}

void TestGridModel::unreadableListings()
{
    GridFixture::addChannels(*m_folder, {{1, "Rai 1", true, true, 1}});
    // The connections are closed first, so that the loader has to open the file again and finds it
    // gone.
    Database::closeAll();
    QVERIFY(QFile::remove(m_folder->filePath("database/Orvanel.cfg")));
    const GridModel model = load(QDate(2026, 12, 11), 2);
    // The channels still load, so the row is there without cells, and the failure is written once.
    QCOMPARE(model.rowCount(), 1);
    QCOMPARE(model.cellCount(), 0);
    QCOMPARE(m_status.writes, QStringList{"1:§"});
}

// Loads the same listings whole and in part. 22:30 runs until 00:30, so the 00:30 and 01:30
// programmes move a day on, and a row loaded alone has to place them as the full load does.
void TestGridModel::rowsLoadedWhenNeeded()
{
    const QDate first(2026, 12, 11);
    QList<GridFixture::Channel> channels;
    QList<GridFixture::Programme> programmes;
    for (int c = 1; c <= 6; ++c) {
        const QString name = QStringLiteral("Canale %1").arg(c);
        channels.append({c, name, true, true, c});
        for (int d = 0; d < 2; ++d) {
            // A day past midnight, and one in another letter case.
            const QString listed = c == 4 ? name.toUpper() : name;
            programmes.append({first.addDays(d), listed, 1, "22:30", 120, "Sera", "Film", "1"});
            programmes.append({first.addDays(d), listed, 2, "00:30", 60, "Notte", "Telefilm"});
            programmes.append({first.addDays(d), listed, 3, "01:30", QVariant(), "Tardi"});
        }
    }
    GridFixture::addChannels(*m_folder, channels);
    GridFixture::addProgrammes(*m_folder, programmes);
    const GridModel whole = load(first, 2, true);
    const auto sameCells = [](const GridCell &a, const GridCell &b) {
        return a.caption == b.caption && a.palinsesto == b.palinsesto
               && a.numerazione == b.numerazione && a.data == b.data && a.row == b.row
               && a.left == b.left && a.width == b.width && a.background == b.background
               && a.text == b.text && a.star == b.star && a.link == b.link;
    };
    // A const reference is enough, because reading the cells of a partly filled model makes it
    // load the missing rows first.
    const auto sameAsWhole = [&](const GridModel &model) {
        if (model.cellCount() != whole.cellCount())
            return false;
        for (int i = 0; i < whole.cellCount(); ++i) {
            if (!sameCells(model.cells()[size_t(i)], whole.cells()[size_t(i)]))
                return false;
        }
        return true;
    };

    // The first two rows now; a row painted later comes alone, the rest when the model is read.
    GridModel model(first, 2);
    GridLoader::loadChannels(&model);
    m_progress.clear();
    GridLoader::loadFirstCells(&model, true, 2, [&](int row) { m_progress << row; });
    QCOMPARE(m_progress, (QList<int>{0, 1}));
    QVERIFY(!model.isComplete());
    // Row 4 is read alone, 2 days x 3 programmes = 6 cells, and the model stays incomplete.
    const std::span<const GridCell> painted = model.rowForPainting(4);
    // The size is checked first, because the three-iterator std::equal below takes the second
    // range to be long enough.
    QCOMPARE(int(painted.size()), 6);
    QVERIFY(std::equal(painted.begin(), painted.end(),
                       whole.cells().begin() + whole.rowCells(4).first, sameCells));
    QVERIFY(!model.isComplete());
    QVERIFY(sameAsWhole(model));
    QVERIFY(model.isComplete());
    QCOMPARE(model.rowCells(4), whole.rowCells(4));

    // A reader that comes first finds every row; rows asked for after the listings' connection
    // was closed are read on a new one.
    GridModel early(first, 2);
    GridLoader::loadChannels(&early);
    GridLoader::loadFirstCells(&early, true, 1);
    Database::closeAll();
    const int lastRow = 5;
    // The answer is an index over all the rows, 5 x 6 = 30, so the rows between have to be loaded
    // before it can be given. The point lies 5 to the right of the cell's left edge and 10 below
    // its top.
    QCOMPARE(early.cellAt({whole.cells()[size_t(whole.rowCells(lastRow).first)].left + 5,
                           600 * lastRow + 320}),
             whole.rowCells(lastRow).first);
    QVERIFY(sameAsWhole(early));
    QVERIFY(m_status.writes.isEmpty());
}

// The spans begin and end at different days, because what a partial load needs from the days
// before depends on where it begins.
void TestGridModel::daysInViewFirst_data()
{
    QTest::addColumn<DaySpan>("first");
    for (const DaySpan days :
         {DaySpan{0, 0}, DaySpan{1, 1}, DaySpan{1, 2}, DaySpan{2, 3}, DaySpan{3, 3}, DaySpan{0, 3}})
        QTest::addRow("days %d-%d", days.first, days.last) << days;
}

// Loads some days first and the others later, and requires the result to equal one full load. The
// difficulty is that a programme without a duration takes the width of the one before it, across
// days too, so a partial load may lack the width it needs. Several channels below set this up.
void TestGridModel::daysInViewFirst()
{
    QFETCH(DaySpan, first);
    const QDate day0(2026, 12, 11);
    const auto day = [&](int d) {
        return day0.addDays(d);
    };
    const QVariant none;
    GridFixture::addChannels(*m_folder, {
                                            {1, "Notti", true, true, 1},
                                            {2, "Riporto", true, true, 2},
                                            {3, "Riporto avanti", true, true, 3},
                                            {4, "Senza durate", true, true, 4},
                                            {5, "Buchi", true, true, 5},
                                            {6, "Guasti", true, true, 6},
                                            {7, "Fuori vista", true, true, 7},
                                        });
    QList<GridFixture::Programme> programmes;
    for (int d = 0; d < 4; ++d) {
        // Evenings that run past midnight, a missing duration last.
        programmes.append({day(d), "Notti", 1, "22:30", 120, "Sera", "Film"});
        programmes.append({day(d), "Notti", 2, "00:30", 60, "Notte", "Telefilm"});
        programmes.append({day(d), "Notti", 3, "01:30", none, "Tardi"});
        programmes.append({day(d), "Fuori vista", 1, "12:00", 90, "Mezzogiorno"});
    }
    // Days that begin without a duration: where their 02:00 goes depends on the width carried
    // over from the day before (ten hours: past midnight; an hour: not).
    for (int d = 0; d < 4; ++d) {
        programmes.append({day(d), "Riporto", 1, "23:00", none, "Senza durata"});
        programmes.append({day(d), "Riporto", 2, "02:00", 60, "Dopo"});
        // An even day ends with 600 minutes, 40715 wide, an odd one with 60, 3995 wide. The next
        // day's 23:00 at 93940 then ends at 134655 or 97935. 02:00 at 8260 is 126395 or 89675
        // before that, so it moves in the first case and stays in the second.
        programmes.append({day(d), "Riporto", 3, "03:00", d % 2 ? 60 : 600, "Lungo"});
    }
    // The same over the days after a first go, carried over from its days.
    programmes.append({day(1), "Riporto avanti", 1, "10:00", 800, "Lunghissimo"});
    // Day 2 takes over 800 minutes, 54315 wide, from day 1, so its 02:00 moves. Day 3 takes over
    // 3995 from day 2's last programme, and its 02:00 stays.
    for (int d = 2; d < 4; ++d) {
        programmes.append({day(d), "Riporto avanti", 1, "23:00", none, "Senza durata"});
        programmes.append({day(d), "Riporto avanti", 2, "02:00", 60, "Dopo"});
    }
    // Days of one programme without a duration: the width crosses them unchanged.
    programmes.append({day(0), "Senza durate", 1, "10:00", 900, "Lunghissimo"});
    // Days 1 and 2 add no width of their own, so day 3 depends on the 900 minutes of day 0, 61115
    // wide. With them 23:30 ends at 95980 + 61115 = 157095 and 02:00 moves. Looking back one day
    // would not find that width.
    for (int d = 1; d < 3; ++d)
        programmes.append({day(d), "Senza durate", 1, "21:00", none, "Solo"});
    programmes.append({day(3), "Senza durate", 1, "23:30", none, "Senza durata"});
    programmes.append({day(3), "Senza durate", 2, "02:00", 30, "Dopo"});
    // Days without programmes.
    programmes.append({day(1), "Buchi", 1, "08:00", 30, "Uno"});
    programmes.append({day(3), "Buchi", 1, "08:00", 30, "Tre"});
    // Programmes without a title or a time, on every day: said once.
    for (int d = 0; d < 4; ++d) {
        programmes.append({day(d), "Guasti", 1, "", 30, "Senza ora"});
        programmes.append({day(d), "Guasti", 2, "10:00", 30, ""});
    }
    GridFixture::addProgrammes(*m_folder, programmes);
    {
        QSqlDatabase db = m_folder->db(DbFile::Programmi);
        QSqlQuery query(db);
        // Number 2 loses its title and number 1 its time, so all eight programmes of this channel
        // are incomplete. The size check below expects one status write for them together.
        QVERIFY(query.exec(QStringLiteral("UPDATE Programmi SET [Titolo] = NULL WHERE [Palinsesto] "
                                          "= 'Guasti' AND [Numerazione] = 2")));
        QVERIFY(query.exec(QStringLiteral("UPDATE Programmi SET [ORA] = NULL WHERE [Palinsesto] = "
                                          "'Guasti' AND [Numerazione] = 1")));
    }
    const GridModel whole = load(day0, 4, true);
    const QStringList wholeWrites = m_status.writes;
    QCOMPARE(wholeWrites.size(), 1);
    // Emptied so that the writes of the partial loads can be compared at the end with those of the
    // whole load.
    m_status = RecordingStatusSink();
    const auto sameCells = [](const GridCell &a, const GridCell &b) {
        return a.caption == b.caption && a.palinsesto == b.palinsesto
               && a.numerazione == b.numerazione && a.data == b.data && a.row == b.row
               && a.left == b.left && a.width == b.width && a.background == b.background
               && a.text == b.text && a.star == b.star && a.link == b.link;
    };
    // The cell's data is its listing day, so one moved past midnight counts with the evening it
    // belongs to and not with the day it is drawn in.
    const auto inDays = [&](const GridCell &cell) {
        return cell.data >= DayKey::of(day(first.first))
               && cell.data <= DayKey::of(day(first.last));
    };

    // The days in view of the first six rows; the last row when painted.
    GridModel model(day0, 4);
    GridLoader::loadChannels(&model);
    GridLoader::loadFirstCells(&model, true, 6, first);
    QVERIFY(!model.hasAllCells());
    for (int row = 0; row < 7; ++row) {
        // What a paint of those days finds is what one go gives for them, in the same order
        // (a row whose first go could not stand alone is there whole).
        const std::span<const GridCell> painted = model.rowForPainting(row, first);
        const auto [begin, end] = whole.rowCells(row);
        std::vector<GridCell> expected;
        for (int i = begin; i < end; ++i) {
            if (inDays(whole.cells()[size_t(i)]))
                expected.push_back(whole.cells()[size_t(i)]);
        }
        // A painted row may hold cells of other days too, so both sides are cut to the span. The
        // four-iterator std::equal also fails when the lengths differ.
        std::vector<GridCell> shown;
        std::copy_if(painted.begin(), painted.end(), std::back_inserter(shown), inDays);
        QVERIFY2(
            std::equal(shown.begin(), shown.end(), expected.begin(), expected.end(), sameCells),
            qPrintable(model.channelName(row)));
    }
    // Painting all seven rows does not count as having every cell, not even for the span 0-3,
    // which names every day.
    QVERIFY(!model.hasAllCells());

    // Any other reader finds every cell of every day, as one go places them: the hit test first.
    const int late = whole.rowCells(6).second - 1;
    // The last cell of the last row has the highest index, 47 of 48 cells, so cellAt() can give it
    // only once every row has all its days.
    const GridCell &lateCell = whole.cells()[size_t(late)];
    QCOMPARE(model.cellAt({lateCell.left + 5, lateCell.top() + 5}), late);
    QVERIFY(model.hasAllCells());
    QCOMPARE(model.cellCount(), whole.cellCount());
    for (int i = 0; i < whole.cellCount(); ++i) {
        QVERIFY2(sameCells(model.cells()[size_t(i)], whole.cells()[size_t(i)]),
                 qPrintable(
                     QStringLiteral("cell %1 (%2)").arg(i).arg(whole.cells()[size_t(i)].caption)));
        QCOMPARE(model.key(i), whole.key(i));
    }
    for (int row = 0; row < 7; ++row)
        QCOMPARE(model.rowCells(row), whole.rowCells(row));
    QCOMPARE(m_status.writes, wholeWrites);
}

// The logos are QImage, which works without a GUI application; a QPixmap would need a
// QGuiApplication.
QTEST_GUILESS_MAIN(TestGridModel)
#include "TestGridModel.moc"
