/*
 * Checks the clean-up of the listings table Programmi, whose days are stored as yyyyMMdd integers.
 * The data-driven tests pin down the cut-off, which is the day before "today", and show that this
 * day and later ones survive. The other tests cover emptying the table and running with the
 * database file gone. Each of them builds its own program folder, fills it through addDays where
 * rows are needed, calls the clean-up without handing it a database, and reads the result back
 * with storedDays or a ChangeRecorder.
 */
#include "mainwindow/ListingsCleanup.h"

#include "ChangeRecorder.h"
#include "TestProgramFolder.h"

#include <QFile>
#include <QTest>

class TestListingsCleanup : public QObject
{
    Q_OBJECT

private slots:
    void yesterdayKey_data();
    void yesterdayKey();
    void deleteOld_data();
    void deleteOld();
    void deleteAll();
    void missingFile();
};

namespace {

// A failed insert marks the running test as failed, but QVERIFY2 returns only from this helper, so
// the caller carries on.
void addDays(const QSqlDatabase &db, const QList<int> &days)
{
    DbError error;
    for (int day : days) {
        QVERIFY2(Database::exec(db,
                                "INSERT INTO Programmi (Titolo, Data, Palinsesto, Numerazione) "
                                "VALUES ('Tg', ?, 'Rai 1', 1)",
                                {day}, &error),
                 qPrintable(error.text()));
    }
}

// Returns one entry per row in ascending order, so expected lists must be ascending too.
QList<int> storedDays(const QSqlDatabase &db)
{
    QSqlQuery query(db);
    query.exec("SELECT Data FROM Programmi ORDER BY Data");
    QList<int> days;
    while (query.next())
        days << query.value(0).toInt();
    return days;
}

} // namespace

void TestListingsCleanup::yesterdayKey_data()
{
    QTest::addColumn<QDate>("today");
    QTest::addColumn<int>("key");
    QTest::addRow("plain day") << QDate(2026, 12, 12) << 20261211;
    // Calendar arithmetic is needed here: 20260801 - 1 would give 20260800, not 20260731.
    QTest::addRow("first of a month") << QDate(2026, 8, 1) << 20260731;
    QTest::addRow("first of March") << QDate(2026, 3, 1) << 20260228;
    QTest::addRow("first of March, leap year") << QDate(2024, 3, 1) << 20240229;
    QTest::addRow("new year") << QDate(2027, 1, 1) << 20261231;
}

void TestListingsCleanup::yesterdayKey()
{
    QFETCH(QDate, today);
    QFETCH(int, key);
    QCOMPARE(ListingsCleanup::yesterdayKey(today), key);
}

void TestListingsCleanup::deleteOld_data()
{
    QTest::addColumn<QDate>("today");
    QTest::addColumn<QList<int>>("stored");
    QTest::addColumn<QList<int>>("kept");
    QTest::addRow("middle of a month")
        << QDate(2026, 12, 12) << QList<int>{20261109, 20261210, 20261211, 20261212, 20261213}
        << QList<int>{20261211, 20261212, 20261213};
    // Yesterday is 20261130, so only 20261129 goes. A cut-off of 20261201 - 1 = 20261200 would
    // wrongly drop 20261130 as well.
    QTest::addRow("across a month end")
        << QDate(2026, 12, 1) << QList<int>{20261129, 20261130, 20261201, 20261202}
        << QList<int>{20261130, 20261201, 20261202};
    QTest::addRow("across a year end")
        << QDate(2027, 1, 1) << QList<int>{20261230, 20261231, 20270101, 20270102}
        << QList<int>{20261231, 20270101, 20270102};
}

void TestListingsCleanup::deleteOld()
{
    QFETCH(QDate, today);
    QFETCH(QList<int>, stored);
    QFETCH(QList<int>, kept);
    TestProgramFolder folder(TestProgramFolder::EmptyTables);
    QVERIFY(folder.isValid());
    const QSqlDatabase db = folder.db(DbFile::Programmi);
    addDays(db, stored);
    DbError error;
    QVERIFY2(ListingsCleanup::deleteOld(today, &error), qPrintable(error.text()));
    QCOMPARE(storedDays(db), kept);
}

void TestListingsCleanup::deleteAll()
{
    TestProgramFolder folder(TestProgramFolder::EmptyTables);
    const QSqlDatabase db = folder.db(DbFile::Programmi);
    // Days far in the past and future show that no date limit applies.
    addDays(db, {20200101, 20261212, 20991231});
    ChangeRecorder recorder;
    DbError error;
    QVERIFY(ListingsCleanup::deleteAll(&error));
    QVERIFY(storedDays(db).isEmpty());
    // Open views learn that the listings changed under them, also when nothing was left to go.
    QVERIFY(ListingsCleanup::deleteOld(QDate(2026, 12, 12), &error));
    QCOMPARE(recorder.changes, (QStringList{"listings", "listings"}));
}

void TestListingsCleanup::missingFile()
{
    TestProgramFolder folder(TestProgramFolder::EmptyTables);
    // Connections are closed first, since an open file cannot be removed on some platforms.
    Database::closeAll();
    QVERIFY(QFile::remove(folder.filePath("database/Orvanel.cfg")));
    ChangeRecorder recorder;
    DbError error;
    QVERIFY(!ListingsCleanup::deleteOld(QDate(2026, 12, 12), &error));
    QVERIFY(error.isError());
    // Cleared so that the next check proves deleteAll reports its own error.
    error = {};
    QVERIFY(!ListingsCleanup::deleteAll(&error));
    QVERIFY(error.isError());
    QVERIFY(!QFile::exists(folder.filePath("database/Orvanel.cfg"))); // never created
    // A failed clean-up announces no change.
    QVERIFY(recorder.changes.isEmpty());
}

QTEST_GUILESS_MAIN(TestListingsCleanup)
#include "TestListingsCleanup.moc"
