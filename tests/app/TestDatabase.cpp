/*
 * Checks the database layer against real SQLite files in a temporary program folder: connections
 * and their modes, bulk statements, transactions, the channel tables and the lookup of channel
 * codes. Tests get a connection from Database::open or the folder, write through Database::exec or
 * a BulkStatement, and read the rows back, often through a second connection. Failures travel in a
 * DbError, whose number tells a missing file (3024) from a damaged one (3343). Connections belong
 * to the thread that opened them, and the later tests cover what happens to handles and statements
 * when connections are closed around them.
 */
#include "TestProgramFolder.h"
#include "Fakes.h"
#include "LogCapture.h"
#include "app/ChannelCode.h"
#include "app/Database.h"
#include "app/Global.h"
#include "app/Tables.h"

#include <QFile>
#include <QFileInfo>
#include <QSemaphore>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTest>
#include <QThread>

#include <atomic>
#include <memory>

// There is no shared setup: each slot builds its own folder, so no test depends on rows left by
// another. QtTest calls channelCode once for each row that channelCode_data adds.
class TestDatabase : public QObject
{
    Q_OBJECT

private slots:
    void missingFileIsReportedAndNotCreated();
    void damagedFileIsReported();
    void walAndJetLikeOnEveryConnection();
    void columnsIgnoreCaseAndDayKeysAreNumbers();
    void readerSeesCommittedRowsOnly();
    void readOnlyRefusesWrites();
    void closingOneModeKeepsTheOther();
    void shippedChannelsAndWords();
    void boundNameWithApostrophe();
    void bulkStatementValues();
    void endAllWhileAJobHoldsTheListings();
    void logShrinksOnceItStartsOver();
    void connectionsBelongToTheirThread();
    void channelCode_data();
    void channelCode();
    void channelCodeFailures();
};

void TestDatabase::missingFileIsReportedAndNotCreated()
{
    TestProgramFolder folder;
    QVERIFY(folder.isValid());
    const QString path = folder.filePath("database/Nessuno.cfg");
    DbError error;
    QVERIFY(!Database::open(path, &error));
    QCOMPARE(error.number, 3024);
    QVERIFY(error.description.contains(path));
    QVERIFY(!QFile::exists(path));

    // The same rule is checked one level up: the table reader opens the file by itself and must
    // hand the open error on to its caller without creating the file.
    QFile::remove(folder.filePath("database/Palinsesti.cfg"));
    std::vector<ChannelRow> rows;
    QVERIFY(!TelevisioniTable::activeVisible(&rows, &error));
    QCOMPARE(error.number, 3024);
    QVERIFY(!QFile::exists(folder.filePath("database/Palinsesti.cfg")));
}

void TestDatabase::damagedFileIsReported()
{
    TestProgramFolder folder;
    // 4096 bytes of 'x' lack the header that a SQLite file starts with. SQLite does not look at
    // the content when it merely opens a file, so Database::open has to read from it to fail here
    // already.
    QVERIFY(folder.writeFile("database/rotto.cfg", QByteArray(4096, 'x')));
    DbError error;
    QVERIFY(!Database::open(folder.filePath("database/rotto.cfg"), &error));
    QVERIFY(error.isError());
    QCOMPARE(error.number, 3343);
}

void TestDatabase::walAndJetLikeOnEveryConnection()
{
    TestProgramFolder folder;
    QSqlDatabase db = folder.db(DbFile::Programmi);
    QSqlQuery q(db);
    QVERIFY(q.exec("PRAGMA journal_mode"));
    QVERIFY(q.next());
    QCOMPARE(q.value(0).toString(), QStringLiteral("wal"));
    // WAL mode is stored in the database file, but synchronous and busy_timeout belong to a
    // connection and have to be set each time one is opened.
    QVERIFY(q.exec("PRAGMA synchronous"));
    QVERIFY(q.next());
    QCOMPARE(q.value(0).toInt(), 1); // NORMAL
    QVERIFY(q.exec("PRAGMA busy_timeout"));
    QVERIFY(q.next());
    QVERIFY(q.value(0).toInt() >= 3000);

    DbError error;
    // Values bind in the order of the question marks, so these six fill three rows of title and
    // day.
    QVERIFY(Database::exec(db, "INSERT INTO Programmi (Titolo, Data) VALUES (?, ?), (?, ?), (?, ?)",
                           {"L'ispettore Neri", 20261212, "L ispettore neri", 20261212,
                            "Tg1", 20261212},
                           &error));
    QSqlQuery count;
    // Each * stands for any run of characters and case is ignored: the first one covers the
    // apostrophe in one title and the blank in the other, while "Tg1" does not match, which gives
    // 2.
    QVERIFY(Database::exec(db, "SELECT count(*) FROM Programmi WHERE JETLIKE(Titolo, ?)",
                           {"L*ispettore*Neri"}, &count, &error));
    QVERIFY(count.next());
    QCOMPARE(count.value(0).toInt(), 2);

    // A read-only connection (the tray program's) has the function too.
    const auto ro = Database::open(DbFile::Programmi, &error, Database::Mode::ReadOnly);
    QVERIFY(ro);
    // The # stands for one digit, so 'tg#' finds "Tg1". SQLite functions are registered per
    // connection, hence the separate check here.
    QVERIFY(Database::exec(*ro, "SELECT count(*) FROM Programmi WHERE JETLIKE(Titolo, 'tg#')", {},
                           &count, &error));
    QVERIFY(count.next());
    QCOMPARE(count.value(0).toInt(), 1);
}

void TestDatabase::columnsIgnoreCaseAndDayKeysAreNumbers()
{
    TestProgramFolder folder;
    QSqlDatabase db = folder.db(DbFile::Programmi);
    DbError error;
    // Day keys written as text are stored as numbers and compare across month and year ends.
    for (const char *day : {"20261130", "20261201", "20261231", "20270101"})
        QVERIFY(Database::exec(db, "INSERT INTO Programmi ([Data], [ORA], [Palinsesto]) VALUES (?, ?, ?)",
                               {QString::fromLatin1(day), "09:05", "Rai 1"}, &error));
    QVERIFY(Database::exec(db, "INSERT INTO Programmi ([Data], [ORA], [Palinsesto]) VALUES (?, ?, ?)",
                           {20261231, "23:59", "Rai 1"}, &error));
    // Inserted after the 23:59 row, so the sorted times below cannot come from insertion order.
    QVERIFY(Database::exec(db, "INSERT INTO Programmi ([Data], [ORA], [Palinsesto]) VALUES (?, ?, ?)",
                           {20261231, "10:00", "Rai 1"}, &error));
    QSqlQuery q;
    QVERIFY(Database::exec(db, "SELECT [data] FROM programmi WHERE [DATA] >= ? ORDER BY [Data]",
                           {20261201}, &q, &error));
    QList<int> days;
    while (q.next())
        days << q.value(0).toInt();
    // Of the six rows, 20261130 falls below the limit. 20261231 appears three times, once from the
    // row written as text and twice from those written as numbers.
    QCOMPARE(days, (QList<int>{20261201, 20261231, 20261231, 20261231, 20270101}));
    // A number is compared with a day that one row received as text, and 'RAI 1' with the stored
    // "Rai 1"; both must match for three times to come back.
    QVERIFY(Database::exec(db, "SELECT [ora] FROM Programmi WHERE [Data] = 20261231 AND "
                               "[palinsesto] = 'RAI 1' ORDER BY [Ora]",
                           {}, &q, &error));
    QStringList times;
    while (q.next())
        times << q.value(0).toString();
    // The times sort correctly as text because the hour has a leading zero.
    QCOMPARE(times, (QStringList{"09:05", "10:00", "23:59"}));
}

void TestDatabase::readerSeesCommittedRowsOnly()
{
    TestProgramFolder folder;
    QSqlDatabase writer = folder.db(DbFile::Programmi);
    DbError error;
    const auto reader = Database::open(DbFile::Programmi, &error, Database::Mode::ReadOnly);
    QVERIFY(reader);
    // Returns -1 on failure, so an error cannot pass for an empty table. The query is local and
    // ends with the call, so the next call starts a new read and sees the latest commit.
    auto count = [&] {
        QSqlQuery q;
        if (!Database::exec(*reader, "SELECT count(*) FROM Programmi", {}, &q, &error) || !q.next())
            return -1;
        return q.value(0).toInt();
    };
    QVERIFY(writer.transaction());
    for (int i = 1; i <= 30; ++i)
        QVERIFY(Database::exec(writer, "INSERT INTO Programmi (Numerazione, Data) VALUES (?, ?)",
                               {i, 20261212}, &error));
    // The reader is not blocked by the open transaction and does not see its rows.
    QCOMPARE(count(), 0);
    QVERIFY(writer.commit());
    QCOMPARE(count(), 30);

    // A failed bulk write leaves nothing behind.
    const bool ok = inTransaction(writer, &error, [&] {
        Database::exec(writer, "INSERT INTO Programmi (Numerazione) VALUES (1)", {}, &error);
        return Database::exec(writer, "INSERT INTO NoSuchTable VALUES (1)", {}, &error);
    });
    QVERIFY(!ok);
    QVERIFY(error.isError());
    QCOMPARE(count(), 30);
}

void TestDatabase::readOnlyRefusesWrites()
{
    TestProgramFolder folder;
    DbError error;
    const auto ro = Database::open(DbFile::Programmi, &error, Database::Mode::ReadOnly);
    QVERIFY(ro);
    QVERIFY(!Database::exec(*ro, "INSERT INTO Programmi (Titolo) VALUES ('x')", {}, &error));
    QVERIFY(error.isError());
}

void TestDatabase::closingOneModeKeepsTheOther()
{
    // A reader closing its read-only connection leaves the writer's connection working.
    TestProgramFolder folder;
    DbError error;
    const auto rw = Database::open(DbFile::Programmi, &error);
    QVERIFY(rw);
    // The returned handle is dropped at once, yet the connection stays registered, as the "ro" in
    // the list below shows. It takes Database::close to remove it.
    QVERIFY(Database::open(DbFile::Programmi, &error, Database::Mode::ReadOnly));
    // Lists the modes of the open connections to the listings file. Connection names are parts
    // joined by colons, with the mode in second place and the path at the end; sorting makes the
    // comparison independent of the order Qt returns.
    const auto names = [] {
        QStringList modes;
        for (const QString &name : QSqlDatabase::connectionNames()) {
            if (name.endsWith("Orvanel.cfg"))
                modes << name.section(':', 1, 1);
        }
        modes.sort();
        return modes;
    };
    QCOMPARE(names(), (QStringList{"ro", "rw"}));
    Database::close(Database::path(DbFile::Programmi), Database::Mode::ReadOnly);
    QCOMPARE(names(), QStringList{"rw"});
    QVERIFY(rw->isOpen());
    QVERIFY2(Database::exec(*rw, "INSERT INTO Programmi (Titolo) VALUES ('x')", {}, &error),
             qPrintable(error.text()));
    Database::close(Database::path(DbFile::Programmi), Database::Mode::ReadOnly); // again: nothing
    QCOMPARE(names(), QStringList{"rw"});
}

void TestDatabase::shippedChannelsAndWords()
{
    TestProgramFolder folder;
    std::vector<ChannelRow> active;
    std::vector<ChannelRow> visible;
    DbError error;
    QVERIFY(TelevisioniTable::activeVisible(&active, &error));
    QVERIFY(TelevisioniTable::visible(&visible, &error));
    QVERIFY(active.size() >= 10);
    QVERIFY(visible.size() >= 40);
    // Strictly rising positions prove both the sort order and that no two active channels share a
    // position.
    for (size_t i = 1; i < active.size(); ++i)
        QVERIFY(active[i - 1].Posizione < active[i].Posizione);
    QSet<qint32> codes;
    QSet<QString> names;
    for (const ChannelRow &c : visible) {
        QVERIFY(c.Visualizzare);
        QVERIFY(c.IDTV > 0);
        QVERIFY(!c.NomeTV.contains(u'\''));
        // ANTENNA is optional, so its presence is tested first; the && keeps an empty one from
        // being dereferenced.
        QVERIFY(c.ANTENNA && *c.ANTENNA >= 1 && *c.ANTENNA <= 7);
        codes.insert(c.IDTV);
        // Lower case, because lookups by name ignore case: two names differing only in case would
        // count as duplicates here.
        names.insert(c.NomeTV.toLower());
    }
    QCOMPARE(codes.size(), int(visible.size()));
    QCOMPARE(names.size(), int(visible.size()));
    QVERIFY(std::any_of(visible.begin(), visible.end(), [](const ChannelRow &c) { return c.Ricarica; }));

    QStringList words;
    QVERIFY(ImportaTable::words(&words, &error));
    for (const char *w : {"Film", "Telefilm", "Sport", "Documentario"})
        QVERIFY2(words.contains(QString::fromLatin1(w)), w);
}

void TestDatabase::boundNameWithApostrophe()
{
    TestProgramFolder folder;
    QSqlDatabase db = folder.db(DbFile::Palinsesti);
    DbError error;
    QVERIFY(Database::exec(db, "INSERT INTO Televisioni (IDTV, NomeTV, Attivo, Visualizzare, Posizione) "
                               "VALUES (?, ?, 1, 1, 99)",
                           {501, "L'Altra TV"}, &error));
    // The name has both an apostrophe and another case than the stored row, so it must be bound as
    // a value and compared without regard to case.
    const auto row = TelevisioniTable::byName("l'altra tv", &error);
    QVERIFY(row);
    QCOMPARE(row->IDTV, 501);
    QVERIFY(!TelevisioniTable::byName("Nessun canale", &error));
    // An unknown name gives an empty result with no error, which is how a caller tells it from a
    // failed read.
    QVERIFY(!error.isError());
}

void TestDatabase::bulkStatementValues()
{
    TestProgramFolder folder;
    QSqlDatabase db = folder.db(DbFile::Programmi);
    DbError error;
    {
        // The inner block ends the statement before the rows are read back. Parameters count from
        // 1, as in SQLite, while the result columns used further down count from 0.
        BulkStatement insert(db, "INSERT INTO Programmi (Titolo, Immagine, Marked, Data, Numerazione, Durata) "
                                 "VALUES (?, ?, ?, ?, ?, ?)",
                             &error);
        QVERIFY(insert.isValid());
        QVERIFY(db.transaction());
        insert.bindText(1, u"Città segrete");
        insert.bindText(2, QString());        // an empty text, not NULL
        insert.bind(3, QVariant());          // NULL
        insert.bindInt(4, 20261212);
        insert.bind(5, 1);
        // Bound as text, but the column turns it into a number, which typeof(Durata) confirms
        // below.
        insert.bind(6, QStringLiteral("90"));
        QVERIFY(insert.exec(&error));
        // Only the title is bound for the second row. The other five parameters must fall back to
        // NULL instead of keeping the first row's values, as the NULL day read later shows.
        insert.bindText(1, u"Secondo");      // values of the previous row are gone
        QVERIFY(insert.exec(&error));
        QVERIFY(db.commit());
    }
    QSqlQuery q;
    // The IS NULL columns are needed because toString() gives an empty string both for NULL and
    // for an empty text.
    QVERIFY(Database::exec(db, "SELECT Titolo, Immagine IS NULL, Immagine, Marked IS NULL, Data, "
                               "Numerazione, typeof(Durata), Durata FROM Programmi ORDER BY rowid",
                           {}, &q, &error));
    QVERIFY(q.next());
    QCOMPARE(q.value(0).toString(), QStringLiteral("Città segrete"));
    QCOMPARE(q.value(1).toInt(), 0);
    QCOMPARE(q.value(2).toString(), QString());
    QCOMPARE(q.value(3).toInt(), 1);
    QCOMPARE(q.value(4).toInt(), 20261212);
    QCOMPARE(q.value(5).toInt(), 1);
    QCOMPARE(q.value(6).toString(), QStringLiteral("integer")); // a number of minutes is a number
    QVERIFY(q.next());
    QCOMPARE(q.value(0).toString(), QStringLiteral("Secondo"));
    QVERIFY(q.value(4).isNull());

    // Accented titles match through the stored UTF-8 as well.
    QSqlQuery count;
    // The pattern's À has to match the stored à, so JETLIKE ignores case for accented letters too,
    // unlike the channel names in channelCode.
    QVERIFY(Database::exec(db, "SELECT count(*) FROM Programmi WHERE JETLIKE(Titolo, ?)",
                           {"CITTÀ*"}, &count, &error));
    QVERIFY(count.next());
    QCOMPARE(count.value(0).toInt(), 1);

    // Reading back through the same kind of statement, run again with new values.
    BulkStatement read(db, "SELECT Titolo, Immagine, Marked, Data, Durata FROM Programmi "
                           "WHERE Titolo = ?", &error);
    QVERIFY(read.isValid());
    read.bindText(1, u"Città segrete");
    QVERIFY(read.next(&error));
    QCOMPARE(read.value(0), QVariant(QStringLiteral("Città segrete")));
    // The bytes c3 a0 are "à" in UTF-8, so utf8() hands out the stored text without converting it.
    QCOMPARE(read.utf8(0), QByteArrayView("Citt\xc3\xa0 segrete"));
    QCOMPARE(read.value(1), QVariant(QString()));
    QVERIFY(!read.isNull(1));
    QVERIFY(read.isNull(2));
    QVERIFY(read.value(2).isNull());
    QCOMPARE(read.value(3), QVariant(qint64(20261212)));
    QCOMPARE(read.value(4), QVariant(qint64(90)));
    // False with no error set means the rows are used up; a failure would return false as well,
    // which is why both are checked.
    QVERIFY(!read.next(&error));
    QVERIFY(!error.isError());
    // SQLite refuses new values on a statement that has been stepped until it is reset.
    read.reset();
    read.bindText(1, u"Secondo");
    QVERIFY(read.next(&error));
    QVERIFY(read.isNull(3));
    read.reset();

    // Preparing fails because the table does not exist. The object can still be used afterwards,
    // but exec and next just return false.
    BulkStatement broken(db, "INSERT INTO Nessuna VALUES (?)", &error);
    QVERIFY(!broken.isValid());
    QVERIFY(error.description.contains("Nessuna"));
    QVERIFY(!broken.exec(&error));
    QVERIFY(!broken.next(&error));
}

// Checks that endAll closes a connection that is still in use, and that the objects left behind
// fail quietly afterwards instead of touching the closed database.
void TestDatabase::endAllWhileAJobHoldsTheListings()
{
    // The process ends in the middle of a job: it holds the connection, a query halfway through
    // its rows and a bulk statement, as a download does while it waits for the next day file.
    TestProgramFolder folder;
    const QString wal = folder.filePath("database/Orvanel.cfg-wal");
    DbError error;
    {
        // The handle, the statement and the query live in this block, so their destructors run
        // after endAll has already closed the connection beneath them.
        const auto db = Database::open(DbFile::Programmi, &error);
        QVERIFY(db);
        BulkStatement insert(*db, "INSERT INTO Programmi (Titolo, Data, Numerazione) VALUES (?, ?, ?)",
                             &error);
        for (int n = 1; n <= 3; ++n) {
            insert.bindText(1, u"Titolo");
            insert.bindInt(2, 20261212);
            insert.bindInt(3, n);
            QVERIFY(insert.exec(&error));
        }
        QSqlQuery reading;
        QVERIFY(Database::exec(*db, "SELECT Numerazione FROM Programmi", {}, &reading, &error));
        // One step of three leaves the query active, which by itself would keep SQLite from
        // closing the connection.
        QVERIFY(reading.next());
        QVERIFY(QFile::exists(wal));

        // Created just before the call because Qt logs a warning when a connection is removed
        // while queries still use it; endAll must not cause one.
        LogCapture log;
        Database::endAll();
        QVERIFY2(log.messages().isEmpty(), qPrintable(log.joined()));
        // Closed for real: the last connection wrote its log back into the file.
        QVERIFY(!QFile::exists(wal));
        // Both kinds of statement must notice that they were ended: the bulk statement reports
        // itself invalid and the query returns no further row.
        QVERIFY(!insert.isValid());
        QVERIFY(!insert.exec(&error));
        QVERIFY(!reading.next());
    }
    Database::closeAll();
    // Opens the file again, so the three rows are read from what endAll left on disk.
    QSqlQuery count(folder.db(DbFile::Programmi));
    QVERIFY(count.exec("SELECT count(*) FROM Programmi WHERE Data = 20261212"));
    QVERIFY(count.next());
    QCOMPARE(count.value(0).toInt(), 3);
}

void TestDatabase::logShrinksOnceItStartsOver()
{
    // As in a download: while a reader keeps its snapshot the write-ahead log cannot start over,
    // and grows with every write. Once nobody needs it, the next writes write it back, start it
    // over and give the disk back, rather than keeping its largest size until the program ends.
    TestProgramFolder folder;
    const QString wal = folder.filePath("database/Orvanel.cfg-wal");
    DbError error;
    const auto db = Database::open(DbFile::Programmi, &error);
    QVERIFY(db);
    // Writes count rows numbered from first in one transaction. The statement is local to the
    // callback, so it is finished before inTransaction commits.
    const auto write = [&](int first, int count) {
        return inTransaction(*db, &error, [&] {
            BulkStatement insert(*db,
                                 "INSERT INTO Programmi (Titolo, Descrizione, Data, Numerazione) "
                                 "VALUES ('Titolo', ?, 20261212, ?)",
                                 &error);
            for (int n = first; n < first + count; ++n) {
                // A thousand characters a row make the log grow quickly; the letter runs through
                // the alphabet with n, so row 27 has the same text as row 1.
                insert.bindText(1, QString(1000, QChar(u'a' + n % 26)));
                insert.bindInt(2, n);
                if (!insert.exec(&error))
                    return false;
            }
            return true;
        });
    };
    {
        // Opened directly through Qt under its own name, so this reader is independent of the
        // connection that Database keeps for the writer.
        QSqlDatabase reader = QSqlDatabase::addDatabase("QSQLITE", "reader");
        reader.setDatabaseName(folder.filePath("database/Orvanel.cfg"));
        QVERIFY(reader.open());
        QSqlQuery snapshot(reader);
        QVERIFY(snapshot.exec("BEGIN"));
        // BEGIN alone takes no snapshot in SQLite; the first read does. Without this query the log
        // could start over during the writes below.
        QVERIFY(snapshot.exec("SELECT count(*) FROM Programmi"));
        QVERIFY(snapshot.next());
        // Writes rows 0 to 5999 in 60 transactions. Their text alone comes to about 6 million
        // bytes, and the log holds whole pages, some of them again and again, so it passes the 6
        // MiB tested next.
        for (int part = 0; part < 60; ++part)
            QVERIFY2(write(part * 100, 100), qPrintable(error.text()));
        QVERIFY(QFileInfo(wal).size() > 6 * 1024 * 1024);
        // Gives up the snapshot, after which the whole log may be written back.
        QVERIFY(snapshot.exec("COMMIT"));
        reader.close();
    }
    // Comes after the block because Qt expects every QSqlDatabase and QSqlQuery of a connection to
    // be gone before it is removed.
    QSqlDatabase::removeDatabase("reader");
    QVERIFY(write(6000, 1)); // writes the whole log back
    QVERIFY(write(6001, 1)); // starts it over
    QVERIFY(QFileInfo(wal).size() <= 4 * 1024 * 1024);
    QSqlQuery count(*db);
    QVERIFY(count.exec("SELECT count(*) FROM Programmi"));
    QVERIFY(count.next());
    // The 6000 rows of the loop plus the two single ones: shrinking the log must not lose any.
    QCOMPARE(count.value(0).toInt(), 6002);
}

void TestDatabase::connectionsBelongToTheirThread()
{
    // The download's worker writes the listings through its own connection and statement while
    // the window thread opens, writes and closes its own, over and over: neither touches the
    // other's, and the registries stay whole.
    TestProgramFolder folder;
    // The two semaphores fix the start: the window thread waits until the worker has its
    // connection and statement, and the worker waits until the window thread has called closeAll.
    // The first round thus tests whether that call reached across threads.
    QSemaphore workerReady;
    QSemaphore windowClosed;
    std::atomic<int> workerRows = 0;
    // A plain string is enough because the window thread reads it only after wait() has seen the
    // worker finish.
    QString workerFailure;
    std::unique_ptr<QThread> worker(QThread::create([&] {
        DbError error;
        // Opened inside the worker's function, since Qt allows a connection to be used only from
        // the thread that created it.
        auto db = Database::open(DbFile::Programmi, &error);
        // Held by pointer so that the loop can end the statement and build a new one on a new
        // connection.
        auto insert = std::make_unique<BulkStatement>(
            *db, "INSERT INTO Programmi (Data, Palinsesto, Numerazione) VALUES (20261213, ?, ?)",
            &error);
        workerReady.release();
        windowClosed.acquire();
        for (int round = 0; round < 50 && workerFailure.isEmpty(); ++round) {
            if (!insert || !insert->isValid()) {
                workerFailure = QStringLiteral("the statement was ended by another thread");
                break;
            }
            const bool written = inTransaction(*db, &error, [&] {
                for (int n = 1; n <= 20; ++n) {
                    insert->bindText(1, u"Due");
                    // Numbers run on from round to round: round 0 gives 1 to 20 and round 49 gives
                    // 981 to 1000.
                    insert->bindInt(2, round * 20 + n);
                    if (!insert->exec(&error))
                        return false;
                    ++workerRows;
                }
                return true;
            });
            if (!written)
                workerFailure = error.text();
            // A new connection and statement every few rounds, as request after request.
            if (round % 10 == 9) {
                // The statement goes first, then the handle, then the connection, so nothing still
                // uses the connection when closeAll removes it. This happens in rounds 9, 19, 29,
                // 39 and 49.
                insert.reset();
                db.reset();
                Database::closeAll();
                db = Database::open(DbFile::Programmi, &error);
                insert = std::make_unique<BulkStatement>(
                    *db,
                    "INSERT INTO Programmi (Data, Palinsesto, Numerazione) VALUES (20261213, ?, ?)",
                    &error);
            }
        }
        insert.reset();
        db.reset();
        Database::closeAll();
    }));
    worker->start();
    workerReady.acquire();
    LogCapture log;
    Database::closeAll(); // this thread has none: the worker's stays open
    windowClosed.release();
    for (int round = 0; round < 50; ++round) {
        {
            // The block ends the statement and the handle before closeAll runs below.
            DbError error;
            const auto db = Database::open(DbFile::Programmi, &error);
            QVERIFY2(db, qPrintable(error.text()));
            BulkStatement mark(*db, "UPDATE Programmi SET Marked = '1' WHERE Palinsesto = 'Due'",
                               &error);
            // SQLite allows one writer at a time, so this update competes with the worker's
            // transactions and has to wait for the lock instead of failing at once.
            QVERIFY2(mark.exec(&error), qPrintable(error.text()));
        }
        Database::closeAll();
    }
    // Joins the worker before its results are read; the limit of 60 seconds turns a deadlock into
    // a failed test.
    QVERIFY(worker->wait(60000));
    QVERIFY2(workerFailure.isEmpty(), qPrintable(workerFailure));
    // 50 rounds of 20 rows make 1000. The table is counted too, since this counter goes up before
    // each commit.
    QCOMPARE(workerRows.load(), 50 * 20);
    QVERIFY2(log.messages().isEmpty(), qPrintable(log.joined()));
    QSqlQuery count(folder.db(DbFile::Programmi));
    QVERIFY(count.exec("SELECT count(*) FROM Programmi WHERE Palinsesto = 'Due'"));
    QVERIFY(count.next());
    QCOMPARE(count.value(0).toInt(), 50 * 20);
}

void TestDatabase::channelCode_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("code"); // empty: no channel of that name
    QTest::addRow("exact") << "Rai 1" << "1";
    QTest::addRow("other case") << "CANALE 5" << "5";
    QTest::addRow("apostrophe") << "L'Altra TV" << "501";
    QTest::addRow("two rows, first wins") << "Doppio" << "610";
    QTest::addRow("missing") << "Nessun canale" << "";
    QTest::addRow("outer blanks are part of the name") << " Rai 1" << "";
    // The stored name is "Rete È". Only plain ASCII letters are compared without case, so "rete è"
    // fails on its last letter, while "RETE È" in the next row matches.
    QTest::addRow("accented letters keep their case") << "rete è"
                                                      << "";
    QTest::addRow("accented letter as written") << "RETE È"
                                                << "620";
    QTest::addRow("no name") << QString() << "";
}

// Looks each name up in two ways, straight from the table and through a list read once, and
// requires the same answer. A table made with CREATE TABLE AS keeps no constraints and no
// collation, so ignoring case must come from the lookup itself and not from the column.
void TestDatabase::channelCode()
{
    QFETCH(QString, name);
    QFETCH(QString, code);
    TestProgramFolder folder;
    DbError error;
    QSqlDatabase db = folder.db(DbFile::Palinsesti);
    // A copy of the table without its unique name, so that two rows can share one.
    QVERIFY(Database::exec(db, "CREATE TABLE T2 AS SELECT * FROM Televisioni", {}, &error));
    QVERIFY(Database::exec(db, "DROP TABLE Televisioni", {}, &error));
    QVERIFY(Database::exec(db, "ALTER TABLE T2 RENAME TO Televisioni", {}, &error));
    // The doubled apostrophe is SQL's way of writing one inside a literal. 610 is inserted before
    // 611, so "Doppio" must give 610.
    QVERIFY(Database::exec(db,
                           "INSERT INTO Televisioni (IDTV, NomeTV) VALUES (501, 'L''Altra TV'), "
                           "(610, 'Doppio'), (611, 'Doppio'), (620, 'Rete È')",
                           {}, &error));
    RecordingMessageSink messages;
    const ChannelCode lookup = LEGGI_CODICE_TV(name);
    QCOMPARE(lookup.code, code);
    QCOMPARE(lookup.outcome, code.isEmpty() ? ChannelCode::Outcome::UnknownChannel
                                            : ChannelCode::Outcome::Found);
    // The download's walk reads the table once and finds the same.
    ChannelCodes codes;
    QVERIFY(codes.read(&error));
    const ChannelCode found = codes.find(name);
    QCOMPARE(found.code, lookup.code);
    QCOMPARE(found.outcome, lookup.outcome);
    QVERIFY(messages.requests().isEmpty()); // the caller tells the user

    reportChannelCodeInWindow(lookup);
    // An unknown channel leads to one message box text, a found one to none.
    QCOMPARE(messages.texts(),
             code.isEmpty() ? QStringList{"ERRORE LETTURA CODICE TV"} : QStringList{});
}

// Covers the third outcome, Failed, which is reported in the status area instead of a message:
// first for a row without a code, then for a missing file.
void TestDatabase::channelCodeFailures()
{
    TestProgramFolder folder;
    RecordingMessageSink messages;
    RecordingStatusSink status;
    // The sink is a local object installed globally, so it is taken out again at the end, before
    // it is destroyed.
    Status::setMainSink(&status);
    DbError error;
    QVERIFY(Database::exec(folder.db(DbFile::Palinsesti),
                           "INSERT INTO Televisioni (IDTV, NomeTV) VALUES (NULL, 'Senza codice')", {}, &error));
    ChannelCode lookup = LEGGI_CODICE_TV("Senza codice");
    // The channel exists but its code is NULL, which counts as a failure and not as an unknown
    // channel.
    QCOMPARE(lookup.outcome, ChannelCode::Outcome::Failed);
    QCOMPARE(lookup.code, QString());
    ChannelCodes codes;
    // Reading the whole table succeeds despite the NULL; the error is kept for that one channel
    // and comes out when find asks for it.
    QVERIFY(codes.read(&error));
    const ChannelCode found = codes.find("Senza codice");
    QCOMPARE(found.outcome, ChannelCode::Outcome::Failed);
    QCOMPARE(found.error.text(), lookup.error.text());
    // Neither lookup writes to the status area by itself; only the reporting call below does.
    QVERIFY(status.writes.isEmpty());
    reportChannelCodeInWindow(lookup);
    QCOMPARE(status.writes, QStringList{"3:94 Utilizzo non valido di Null"});

    // Closed before the file is removed, so the next lookup has to open it anew and meets the
    // missing file instead of using a connection that is still open.
    Database::closeAll();
    QFile::remove(folder.filePath("database/Palinsesti.cfg"));
    status.writes.clear();
    lookup = LEGGI_CODICE_TV("Rai 1");
    QCOMPARE(lookup.outcome, ChannelCode::Outcome::Failed);
    QCOMPARE(lookup.error.number, 3024);
    // With no file the list cannot be read at all, so this time read fails itself, with the same
    // number as the single lookup.
    QVERIFY(!codes.read(&error));
    QCOMPARE(error.number, 3024);
    reportChannelCodeInWindow(lookup);
    QCOMPARE(status.writes.size(), 1);
    QVERIFY(status.writes.first().startsWith("3:3024 "));
    QVERIFY(messages.texts().isEmpty());
    Status::setMainSink(nullptr);
}

QTEST_GUILESS_MAIN(TestDatabase)
#include "TestDatabase.moc"
