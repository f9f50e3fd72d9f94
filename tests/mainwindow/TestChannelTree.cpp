/*
 * Checks which channels ChannelTree::load returns for a filter number, in what order and with
 * which picture, and that it reports an error when the channel file is gone. Each filter row
 * writes the same ten channels into a new program folder, loads the nodes and compares them as a
 * list of name and picture pairs, so a wrong order fails as well.
 */
#include "mainwindow/ChannelTree.h"

#include "TestProgramFolder.h"

#include <QFile>
#include <QTest>

using Nodes = QList<QPair<QString, QString>>; // name, picture

class TestChannelTree : public QObject
{
    Q_OBJECT

private slots:
    void filter_data();
    void filter();
    void missingChannelFile();
};

namespace {

/** Channels of every kind the tree must tell apart, out of their display order. */
void writeChannels(const QSqlDatabase &db)
{
    DbError error;
    // The folder's table may already hold channels, which would mix with the expected ones.
    QVERIFY(Database::exec(db, "DELETE FROM Televisioni", {}, &error));
    QVERIFY2(Database::exec(db,
                            "INSERT INTO Televisioni (IDTV, NomeTV, Attivo, Visualizzare, "
                            "Posizione, ANTENNA) VALUES "
                            "(1, 'Uno', 1, 1, 3, 2), (2, 'Due', 1, 1, 1, 4), "
                            "(3, 'Zero', 1, 1, 2, 0), (4, 'Nove', 1, 1, 4, 9), "
                            "(5, 'Senza', 1, 1, 5, NULL), (6, 'Negativo', 1, 1, 6, -1), "
                            "(7, 'Spento', 0, 1, 7, 4), (8, 'Nascosto', 1, 0, 8, 4), "
                            "(9, 'Onda', 1, 1, 9, 7), (10, 'Bimbi', 1, 1, 10, 5)",
                            {}, &error),
             qPrintable(error.text()));
}

} // namespace

void TestChannelTree::filter_data()
{
    // The expected lists follow Posizione, not IDTV: Due has position 1, Zero 2, Uno 3.
    QTest::addColumn<int>("filter");
    QTest::addColumn<Nodes>("nodes");
    QTest::addRow("all: 0 and 9 count as satellite, NULL and -1 never listed")
        << 0 << Nodes{{"Due", "sport"},     {"Zero", "parabola"}, {"Uno", "televisione2"},
                      {"Nove", "parabola"}, {"Onda", "radio"},    {"Bimbi", "ragazzi"}};
    QTest::addRow("satellite: 0 and 9 are not 1") << 1 << Nodes{};
    // Spento and Nascosto also have ANTENNA 4, but one has Attivo 0 and the other Visualizzare 0,
    // so only Due is left.
    QTest::addRow("sport") << 4 << Nodes{{"Due", "sport"}};
    QTest::addRow("radio") << 7 << Nodes{{"Onda", "radio"}};
    // No match is still a successful load, with an empty list.
    QTest::addRow("cinema: no channel") << 3 << Nodes{};
}

void TestChannelTree::filter()
{
    QFETCH(int, filter);
    QFETCH(Nodes, nodes);
    TestProgramFolder folder;
    QVERIFY(folder.isValid());
    writeChannels(folder.db(DbFile::Palinsesti));
    std::vector<ChannelTree::Node> built;
    DbError error;
    QVERIFY2(ChannelTree::load(qint16(filter), &built, &error), qPrintable(error.text()));
    Nodes got;
    for (const ChannelTree::Node &node : built) {
        QCOMPARE(node.key, node.text);
        got.append({node.text, node.image});
    }
    QCOMPARE(got, nodes);
}

void TestChannelTree::missingChannelFile()
{
    TestProgramFolder folder;
    // The connections are closed first, as an open one could block the removal or go on reading
    // the removed file.
    Database::closeAll();
    QVERIFY(QFile::remove(folder.filePath("database/Palinsesti.cfg")));
    std::vector<ChannelTree::Node> built{{"x", "x", "x"}};
    DbError error;
    QVERIFY(!ChannelTree::load(0, &built, &error));
    QVERIFY(error.isError());
}

QTEST_GUILESS_MAIN(TestChannelTree)
#include "TestChannelTree.moc"
