/*
 * Tests the channel list that the user reorders and ticks before applying it. Most tests fill the
 * Televisioni table of a temporary program folder, load a ChannelSelection from it, edit that in
 * memory and compare the list, the selection and the modified flag. The apply tests read the table
 * back, to see that places and boxes are written together or not at all, and that a change is
 * announced only after a successful write. The details test looks up single channels by name, with
 * names that would act as patterns in a careless query.
 */
#include "ChangeRecorder.h"
#include "TestProgramFolder.h"
#include "app/ChannelSelection.h"

#include <QFile>
#include <QSqlQuery>
#include <QTest>

class TestChannelSelection : public QObject
{
    Q_OBJECT

private slots:
    void load();
    void loadWithoutChannelFile();
    void edits_data();
    void edits();
    void applyWritesPlacesAndBoxes();
    void applyIsAllOrNothing();
    void details_data();
    void details();
};

namespace {

/**
 * P, Q and R are listed (stored out of order); the other rows are not: hidden, a category outside
 * 1..7, none at all.
 */
void writeChannels(const QSqlDatabase &db)
{
    DbError error;
    QVERIFY(Database::exec(db, "DELETE FROM Televisioni", {}, &error));
    // The three unlisted rows have places 1, 2 and 3, before the listed ones at 10, 20 and 30, so
    // one that slipped through the filter would show up at the head of the list.
    QVERIFY2(Database::exec(db,
                            "INSERT INTO Televisioni (IDTV, NomeTV, Attivo, Visualizzare, "
                            "Posizione, ANTENNA, Descrizione) VALUES "
                            "(3, 'R', 1, 1, 30, 7, 'erre'), (1, 'P', 1, 1, 10, 2, 'pi'), "
                            "(2, 'Q', 0, 1, 20, 4, 'qu'), (4, 'Nascosto', 1, 0, 2, 2, ''), "
                            "(5, 'Fuori', 1, 1, 1, 9, ''), (6, 'Senza', 0, 1, 3, NULL, '')",
                            {}, &error),
             qPrintable(error.text()));
}

// The names in list order, to compare an order in one step.
QStringList names(const ChannelSelection &s)
{
    QStringList result;
    for (const ChannelChoice &c : s.channels())
        result << c.name;
    return result;
}

// One digit per channel in list order, 1 for a ticked box: P and R ticked and Q clear gives "101".
QString boxes(const ChannelSelection &s)
{
    QString result;
    for (const ChannelChoice &c : s.channels())
        result += c.active ? u'1' : u'0';
    return result;
}

/** Attivo and Posizione of every row, by name. */
QMap<QString, QPair<int, int>> storedRows(const QSqlDatabase &db)
{
    // Read straight from the table and keyed by name, so the result shows what was really written
    // and does not depend on row order.
    QMap<QString, QPair<int, int>> rows;
    QSqlQuery q(db);
    q.exec("SELECT NomeTV, Attivo, Posizione FROM Televisioni");
    while (q.next())
        rows.insert(q.value(0).toString(), {q.value(1).toInt(), q.value(2).toInt()});
    return rows;
}

} // namespace

void TestChannelSelection::load()
{
    TestProgramFolder folder;
    QVERIFY(folder.isValid());
    writeChannels(folder.db(DbFile::Palinsesti));

    ChannelSelection s;
    DbError error;
    QVERIFY2(s.load(&error), qPrintable(error.text()));
    // The order follows Posizione, not the stored order R, P, Q. The middle value comes from
    // ANTENNA: 2 gives "televisione2", 4 "sport" and 7 "radio".
    QCOMPARE(s.channels(), (std::vector<ChannelChoice>{{"P", "televisione2", true},
                                                       {"Q", "sport", false},
                                                       {"R", "radio", true}}));
    QCOMPARE(s.selected(), 0);
    QVERIFY(!s.isModified());
}

void TestChannelSelection::loadWithoutChannelFile()
{
    TestProgramFolder folder;
    QVERIFY(folder.isValid());
    // The connections are closed before the file is removed: an open one could keep the file in
    // use, and on some platforms the removal would fail.
    Database::closeAll();
    QVERIFY(QFile::remove(folder.filePath("database/Palinsesti.cfg")));

    ChannelSelection s;
    DbError error;
    QVERIFY(!s.load(&error));
    QCOMPARE(error.number, 3024);
    QCOMPARE(s.count(), 0);
    QCOMPARE(s.selected(), -1);
    // An empty list refuses both moves, each as from its end, and a refusal is no change.
    QCOMPARE(s.moveUp(), ChannelSelection::Move::AlreadyFirst);
    QCOMPARE(s.moveDown(), ChannelSelection::Move::AlreadyLast);
    QVERIFY(!s.isModified());
}

void TestChannelSelection::edits_data()
{
    // Steps: "select N" (not a click), "click N", "tick N" / "clear N" (one box), "all", "none",
    // "up", "down". The list starts as P Q R, boxes 1 0 1, P selected, nothing modified.
    QTest::addColumn<QStringList>("steps");
    QTest::addColumn<QStringList>("order");
    QTest::addColumn<QString>("boxes");
    QTest::addColumn<int>("selected");
    QTest::addColumn<bool>("modified");
    QTest::addColumn<int>("lastMove"); // ChannelSelection::Move, -1 when no move

    using M = ChannelSelection::Move;
    QTest::addRow("first up: refused, nothing modified")
        << QStringList{"up"} << QStringList{"P", "Q", "R"} << "101" << 0 << false
        << int(M::AlreadyFirst);
    QTest::addRow("last down: refused, nothing modified")
        << QStringList{"select 2", "down"} << QStringList{"P", "Q", "R"} << "101" << 2 << false
        << int(M::AlreadyLast);
    // The box belongs to the channel, not to the line: P1 Q0 R1 becomes Q0 P1 R1, so the boxes
    // read "011" and the selection goes from 1 to 0.
    QTest::addRow("Q up takes its box along, the selection follows")
        << QStringList{"select 1", "up"} << QStringList{"Q", "P", "R"} << "011" << 0 << true
        << int(M::Moved);
    // The second step moves P again only because the selection went with it from 0 to 1; it ends
    // at 2, with the boxes Q0 R1 P1.
    QTest::addRow("P down twice moves the same channel")
        << QStringList{"down", "down"} << QStringList{"Q", "R", "P"} << "011" << 2 << true
        << int(M::Moved);
    // Neither order nor boxes differ from the start here; the click alone sets the modified flag,
    // unlike "select".
    QTest::addRow("a click that changes nothing still counts")
        << QStringList{"click 2"} << QStringList{"P", "Q", "R"} << "101" << 2 << true << -1;
    // Changing a box leaves the selection where it was: the boxes go from "101" over "111" to
    // "110", and P stays selected.
    QTest::addRow("one box counts") << QStringList{"tick 1", "clear 2"}
                                    << QStringList{"P", "Q", "R"} << "110" << 0 << true << -1;
    QTest::addRow("a box set as it was is no change")
        << QStringList{"tick 0", "clear 1"} << QStringList{"P", "Q", "R"} << "101" << 0 << false
        << -1;
    QTest::addRow("all") << QStringList{"all"} << QStringList{"P", "Q", "R"} << "111" << 0 << true
                         << -1;
    QTest::addRow("none") << QStringList{"none"} << QStringList{"P", "Q", "R"} << "000" << 0
                          << true << -1;
}

void TestChannelSelection::edits()
{
    QFETCH(QStringList, steps);
    TestProgramFolder folder;
    QVERIFY(folder.isValid());
    writeChannels(folder.db(DbFile::Palinsesti));
    ChannelSelection s;
    QVERIFY(s.load(nullptr));

    int lastMove = -1;
    for (const QString &step : steps) {
        const QStringList words = step.split(u' ');
        // Steps without a number, such as "up", get 0 here, since value() gives an empty string
        // past the end; they do not use it.
        const int n = words.value(1).toInt();
        if (words[0] == "select")
            s.select(n);
        else if (words[0] == "click")
            s.click(n);
        else if (words[0] == "tick" || words[0] == "clear")
            s.setActive(n, words[0] == "tick");
        else if (words[0] == "all" || words[0] == "none")
            s.setAllActive(words[0] == "all");
        else if (words[0] == "up")
            lastMove = int(s.moveUp());
        else if (words[0] == "down")
            lastMove = int(s.moveDown());
        else
            QFAIL(qPrintable("unknown step " + step));
    }
    QTEST(names(s), "order");
    QTEST(boxes(s), "boxes");
    QTEST(s.selected(), "selected");
    QTEST(s.isModified(), "modified");
    // Holds the result of the last move only; rows without a move expect the -1 it starts with.
    QTEST(lastMove, "lastMove");
}

void TestChannelSelection::applyWritesPlacesAndBoxes()
{
    TestProgramFolder folder;
    QVERIFY(folder.isValid());
    const QSqlDatabase db = folder.db(DbFile::Palinsesti);
    writeChannels(db);
    // Taken before the edits, as the reference for the rows that apply must not touch.
    const auto before = storedRows(db);

    ChannelSelection s;
    QVERIFY(s.load(nullptr));
    // Q moves above P, which gives Q P R with the boxes 0 1 1; clearing index 2 then unticks R.
    s.select(1);
    QCOMPARE(s.moveUp(), ChannelSelection::Move::Moved);
    s.setActive(2, false);
    DbError error;
    // Created just before apply, so the list it is compared with holds only what apply announces.
    ChangeRecorder changes;
    QVERIFY2(s.apply(&error), qPrintable(error.text()));
    QVERIFY(!s.isModified());
    // The apply itself says that the channels changed, once: the views follow from there.
    QCOMPARE(changes.changes, QStringList{"channels"});

    const auto after = storedRows(db);
    // The places are renumbered from 1 in list order, in place of the stored 10, 20 and 30. Each
    // pair is the box, then the place.
    QCOMPARE(after.value("Q"), qMakePair(0, 1));
    QCOMPARE(after.value("P"), qMakePair(1, 2));
    QCOMPARE(after.value("R"), qMakePair(0, 3));
    // Rows that are not listed keep their box and place, even where a place is now taken twice.
    for (const char *unlisted : {"Nascosto", "Fuori", "Senza"})
        QCOMPARE(after.value(unlisted), before.value(unlisted));
}

void TestChannelSelection::applyIsAllOrNothing()
{
    TestProgramFolder folder;
    QVERIFY(folder.isValid());
    const QSqlDatabase db = folder.db(DbFile::Palinsesti);
    writeChannels(db);
    DbError error;
    // Refuses any update of R, the last channel in the list, so the failure comes when earlier
    // rows have already been written and must be rolled back.
    QVERIFY(Database::exec(db,
                           "CREATE TRIGGER refuseR BEFORE UPDATE ON Televisioni "
                           "WHEN NEW.NomeTV = 'R' BEGIN SELECT RAISE(ABORT, 'R bloccato'); END",
                           {}, &error));
    const auto before = storedRows(db);

    ChannelSelection s;
    QVERIFY(s.load(nullptr));
    s.setAllActive(false);
    ChangeRecorder changes;
    QVERIFY(!s.apply(&error));
    QVERIFY(changes.changes.isEmpty()); // nothing written, nothing to follow
    QVERIFY2(error.description.contains("R bloccato"), qPrintable(error.text()));
    QCOMPARE(storedRows(db), before); // P and Q were written before R failed
    QVERIFY(s.isModified());          // closing still asks
}

void TestChannelSelection::details_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("description"); // null: no channel found
    QTest::addColumn<QString>("logo");
    // Read as a wildcard, "Rete*" would also fit "Rete 4"; the description and logo show which row
    // was really found.
    QTest::addRow("pattern characters are plain text") << "Rete*" << "asterisco" << "40.gif";
    QTest::addRow("the look-alike finds itself") << "Rete 4" << "quattro" << "4.gif";
    // As a character class, "[5]" would fit "Canale 5", whose description is "cinque".
    QTest::addRow("a bracket is no character class") << "Canale [5]" << "parentesi" << "50.gif";
    // As a pattern it would fit "Rete 4", but no channel has exactly this name.
    QTest::addRow("a pattern that would match finds nothing") << "Rete ?" << QString() << "";
    QTest::addRow("letter case does not count") << "rete 4" << "quattro" << "4.gif";
    QTest::addRow("a quote is bound, not pasted") << "Rete' OR '1'='1" << QString() << "";
}

void TestChannelSelection::details()
{
    QFETCH(QString, name);
    QFETCH(QString, description);
    QFETCH(QString, logo);
    TestProgramFolder folder;
    QVERIFY(folder.isValid());
    const QSqlDatabase db = folder.db(DbFile::Palinsesti);
    DbError error;
    QVERIFY(Database::exec(db, "DELETE FROM Televisioni", {}, &error));
    // The look-alikes come first: a LIKE look-up would find them for the names after them.
    QVERIFY(Database::exec(db,
                           "INSERT INTO Televisioni (IDTV, NomeTV, Visualizzare, Posizione, "
                           "ANTENNA, Descrizione) VALUES (4, 'Rete 4', 1, 1, 2, 'quattro'), "
                           "(5, 'Canale 5', 1, 2, 2, 'cinque'), "
                           "(40, 'Rete*', 1, 3, 2, 'asterisco'), "
                           "(50, 'Canale [5]', 1, 4, 2, 'parentesi')",
                           {}, &error));

    // A name that is not found gives an empty optional and no error, so the error is checked for
    // every row, including those that expect nothing.
    const std::optional<ChannelDetails> found = ChannelSelection::details(name, &error);
    QVERIFY2(!error.isError(), qPrintable(error.text()));
    // Tests for null, not for empty, because a channel that exists may have an empty description.
    QCOMPARE(found.has_value(), !description.isNull());
    if (found) {
        QCOMPARE(found->description, description);
        // The logo is named after the channel's IDTV, not its name or place: "Rete*" has 40 and so
        // gets loghitv/40.gif.
        QCOMPARE(found->logoPath, folder.filePath("loghitv/" + logo));
    }
}

QTEST_GUILESS_MAIN(TestChannelSelection)
#include "TestChannelSelection.moc"
