/*
 * Checks TitleList, which keeps the titles of the watch list and of the favourites, one table
 * each, and works on single rows by rowid. load gives a sorted list without empty or repeated
 * texts, while add, change and remove act on the stored rows; the helper stored reads the raw
 * table so that a test can compare the two views. Each test starts from the empty tables that init
 * creates.
 */
#include "programmecard/TitleList.h"

#include "TestProgramFolder.h"

#include <QSqlQuery>
#include <QTest>

namespace {

/** Every stored row as "text", in row order. */
QStringList stored(DbFile file)
{
    QSqlQuery q(Database::open(file, nullptr).value());
    q.exec(file == DbFile::Monitor ? "SELECT IFNULL(Titolo, 'NULL') FROM Monitor ORDER BY rowid"
                                   : "SELECT IFNULL(Titolo, 'NULL') FROM Preferiti ORDER BY rowid");
    QStringList rows;
    while (q.next())
        rows << q.value(0).toString();
    return rows;
}

QStringList texts(const std::vector<TitleEntry> &entries)
{
    QStringList out;
    for (const TitleEntry &e : entries)
        out << e.titolo;
    return out;
}

} // namespace

class TestTitleList : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void listing_data();
    void listing();
    void editByRow();
    void emptyEntryRefused();
    void deleteOneOfTwoEqualFavourites();
    void missingFile();

private:
    std::unique_ptr<TestProgramFolder> m_folder;
};

void TestTitleList::init()
{
    m_folder = std::make_unique<TestProgramFolder>(TestProgramFolder::EmptyTables);
    QVERIFY(m_folder->isValid());
}

void TestTitleList::cleanup()
{
    m_folder.reset();
}

void TestTitleList::listing_data()
{
    QTest::addColumn<int>("file");
    QTest::addRow("watch list") << int(DbFile::Monitor);
    QTest::addRow("favourites") << int(DbFile::Preferiti);
}

void TestTitleList::listing()
{
    QFETCH(int, file);
    const DbFile dbFile = DbFile(file);
    DbError error;
    // The rows get rowids 1 to 9 in this order. 'Neri' is stored as 5 and 8, so the list keeps 5;
    // 'neri' differs in case and stays an entry of its own.
    QVERIFY(Database::exec(
        m_folder->db(dbFile),
        QStringLiteral("INSERT INTO %1 (Titolo) VALUES ('zorro'), ('Èlite'), (NULL), (''), "
                       "('Neri'), ('alba'), ('neri'), ('Neri'), ('Eco')")
            .arg(dbFile == DbFile::Monitor ? "Monitor" : "Preferiti"),
        {}, &error));
    std::vector<TitleEntry> entries;
    QVERIFY(TitleList(dbFile).load(&entries, &error));
    // Alphabetical without regard to case or accents; empty rows left out; a text stored twice
    // is listed once, by its first row.
    QCOMPARE(texts(entries), (QStringList{"alba", "Eco", "Èlite", "Neri", "neri", "zorro"}));
    QCOMPARE(entries[3].rowid, 5);
}

void TestTitleList::editByRow()
{
    // Texts that, read as patterns, match one another.
    const TitleList list(DbFile::Monitor);
    DbError error;
    qint64 star = 0, plain = 0, question = 0;
    // As a pattern "L*ispettore" would also cover "L'ispettore", and "Tg?" would cover "Tg1".
    // Changing by rowid leaves "Tg1" alone when "Tg?" becomes "Tg2".
    QVERIFY(list.add("L*ispettore", &star, &error));
    QVERIFY(list.add("L'ispettore", &plain, &error));
    QVERIFY(list.add("Tg?", &question, &error));
    QVERIFY(list.add("Tg1", nullptr, &error));
    QCOMPARE(stored(DbFile::Monitor), (QStringList{"L*ispettore", "L'ispettore", "Tg?", "Tg1"}));
    QCOMPARE(list.text(plain, &error).value_or("gone"), QString("L'ispettore"));

    QVERIFY(list.change(plain, "L'ispettore Neri", &error));
    QVERIFY(list.change(question, "Tg2", &error));
    QCOMPARE(stored(DbFile::Monitor),
             (QStringList{"L*ispettore", "L'ispettore Neri", "Tg2", "Tg1"}));

    QVERIFY(list.remove(star, &error));
    QCOMPARE(stored(DbFile::Monitor), (QStringList{"L'ispettore Neri", "Tg2", "Tg1"}));
    // A row that is gone reads as nothing, without an error.
    error = {};
    // An empty result without an error means the row is gone; error is reset first so that nothing
    // from earlier calls is read as this one's.
    QVERIFY(!list.text(star, &error));
    QVERIFY(!error.isError());
}

void TestTitleList::emptyEntryRefused()
{
    const TitleList list(DbFile::Monitor);
    DbError error;
    qint64 row = 0;
    // A real row is needed, so that change refuses for the blank text and not for a missing row.
    QVERIFY(list.add("Neri", &row, &error));
    for (const QString &text : {QString(), QString(""), QString("   ")}) {
        QVERIFY(!list.add(text, nullptr, &error));
        QCOMPARE(error.description, TitleList::emptyEntry().description);
        QVERIFY(!list.change(row, text, &error));
    }
    QCOMPARE(stored(DbFile::Monitor), QStringList{"Neri"});
}

void TestTitleList::deleteOneOfTwoEqualFavourites()
{
    DbError error;
    QVERIFY(Database::exec(m_folder->db(DbFile::Preferiti),
                           "INSERT INTO Preferiti (ID, Titolo) VALUES (1, 'Tg_1'), (2, 'Tg*'), "
                           "(3, 'Tg_1')",
                           {}, &error));
    const TitleList list(DbFile::Preferiti);
    std::vector<TitleEntry> entries;
    QVERIFY(list.load(&entries, &error));
    QCOMPARE(texts(entries), (QStringList{"Tg*", "Tg_1"}));
    // entries[1] is "Tg_1" with rowid 1, the first of the equal pair. Removing it by row leaves
    // the copy with rowid 3, which the next load lists in its place; deleting by text would take
    // both.
    QVERIFY(list.remove(entries[1].rowid, &error));
    QCOMPARE(stored(DbFile::Preferiti), (QStringList{"Tg*", "Tg_1"}));
    QVERIFY(list.load(&entries, &error));
    QCOMPARE(entries[1].rowid, 3);
    QCOMPARE(entries[1].titolo, QString("Tg_1"));
}

void TestTitleList::missingFile()
{
    // Connections are closed first because Windows refuses to delete an open file, and elsewhere
    // an open connection could go on using the deleted one.
    Database::closeAll();
    QVERIFY(QFile::remove(m_folder->filePath("database/monitor.cfg")));
    const TitleList list(DbFile::Monitor);
    // Starts with an entry in it, to show that a failed load empties the vector and does not leave
    // old titles behind.
    std::vector<TitleEntry> entries{{1, "x"}};
    DbError error;
    QVERIFY(!list.load(&entries, &error));
    QVERIFY(entries.empty());
    QCOMPARE(error.number, 3024);
    QVERIFY(!list.add("Neri", nullptr, &error));
    // Never created by a write either.
    QVERIFY(!QFile::exists(m_folder->filePath("database/monitor.cfg")));
}

QTEST_GUILESS_MAIN(TestTitleList)
#include "TestTitleList.moc"
