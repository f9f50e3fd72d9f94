/*
 * Exercises the checks on the program's database files by spoiling them on purpose inside a
 * temporary program folder. A test damages, removes or crowds out a file, runs the check, then
 * compares the text caught by the message sink with the refusal recorded for that path. Refusals
 * and the refusal handler are shared state outside the test objects, so tests that set a handler
 * or run two checks in a row reset them by hand. Connections must be closed before a file's bytes
 * are replaced or its folder is mounted over.
 */
#include "Fakes.h"
#include "FullFolder.h"
#include "TestProgramFolder.h"
#include "app/ConfigStore.h"
#include "app/Database.h"
#include "app/DatabaseCheck.h"
#include "app/DatabaseRefusals.h"
#include "app/Global.h"

#include <QFile>
#include <QSqlQuery>
#include <QTest>

#include <thread>

namespace {

// A file that cannot be opened reads as "<missing>", the same marker the data table uses, so one
// comparison before and after also covers a file that must stay absent.
QByteArray readAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

/** A listings file of several pages, its log written back. */
void fillListings(const TestProgramFolder &folder, int rows)
{
    QSqlDatabase db = folder.db(DbFile::Programmi);
    DbError error;
    QVERIFY(inTransaction(db, &error, [&] {
        // The 200-character description gives the table its bulk: 2000 rows hold at least 400,000
        // bytes, close to a hundred pages of 4096.
        for (int n = 1; n <= rows; ++n)
            if (!Database::exec(db,
                                "INSERT INTO Programmi (Titolo, ORA, Data, Numerazione, "
                                "Palinsesto, Descrizione) VALUES (?, '06:00', 20261212, ?, "
                                "'Uno', ?)",
                                {QStringLiteral("Titolo %1").arg(n), n, QString(200, u'd')},
                                &error))
                return false;
        return true;
    }));
    // TRUNCATE copies the log into the main file and cuts the log to nothing. Without it the rows
    // could still sit in the log, and a test that reads or overwrites the main file's bytes would
    // miss them.
    QSqlQuery(db).exec("PRAGMA wal_checkpoint(TRUNCATE)");
    // The callers replace bytes in the file next, which must not happen under an open connection
    // with pages in its cache.
    Database::closeAll();
}

} // namespace

class TestDatabaseCheck : public QObject
{
    Q_OBJECT

private slots:
    void damagedFileIsNamedAndNeverWritten_data();
    void damagedFileIsNamedAndNeverWritten();
    void startCheckOnItsThreadSaysTheSame();
    void damagedPageIsFoundByTheQuickCheck();
    void laterDamageRefusesTheFile();
    void refusalOnAnotherThreadIsSaidOnTheWindowThread_data();
    void refusalOnAnotherThreadIsSaidOnTheWindowThread();
    void shippedFilesPass();
    void fullDiskIsSaidButNotRefused();
    void fullDiskAtStart();
    void readOnlyFolderIsNamed();
};

void TestDatabaseCheck::damagedFileIsNamedAndNeverWritten_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QByteArray>("bytes"); // "<missing>": no file
    QTest::addColumn<int>("cause");
    // The filling is computed, so it is the same on each run. It starts with 13 and 151, while a
    // SQLite file starts with the letter S.
    QByteArray garbage(8192, '\0');
    for (int i = 0; i < garbage.size(); ++i)
        garbage[i] = char((i * 7919 + 13) % 251);
    // The length 16 takes in the terminating zero, which belongs to SQLite's magic string. The
    // file therefore passes for a database by its first 16 bytes, and fails on the header fields
    // after them, which are all 0xff.
    QByteArray badHeader("SQLite format 3", 16);
    badHeader += QByteArray(8192 - 16, '\xff');
    const QByteArray text = QByteArray("Questo file non e' un database.\r\n").repeated(40);
    QTest::addRow("listings zero-length")
        << "Orvanel.cfg" << QByteArray() << int(DbError::Cause::Empty);
    QTest::addRow("listings garbage")
        << "Orvanel.cfg" << garbage << int(DbError::Cause::NotADatabase);
    QTest::addRow("listings text") << "Orvanel.cfg" << text << int(DbError::Cause::NotADatabase);
    QTest::addRow("listings with a damaged header")
        << "Orvanel.cfg" << badHeader << int(DbError::Cause::NotADatabase);
    QTest::addRow("listings missing")
        << "Orvanel.cfg" << QByteArray("<missing>") << int(DbError::Cause::Missing);
    QTest::addRow("channel table zero-length")
        << "Palinsesti.cfg" << QByteArray() << int(DbError::Cause::Empty);
    QTest::addRow("channel table missing")
        << "Palinsesti.cfg" << QByteArray("<missing>") << int(DbError::Cause::Missing);
    QTest::addRow("second configuration garbage")
        << "config2.cfg" << garbage << int(DbError::Cause::NotADatabase);
    // "<empty database>" is a marker and is not written as content: the test builds a real SQLite
    // file holding one unrelated table, so the file opens well and fails only for want of the
    // expected table.
    QTest::addRow("a database without its table")
        << "Preferiti.cfg" << QByteArray("<empty database>") << int(DbError::Cause::NoTables);
}

void TestDatabaseCheck::damagedFileIsNamedAndNeverWritten()
{
    QFETCH(QString, file);
    QFETCH(QByteArray, bytes);
    QFETCH(int, cause);
    TestProgramFolder folder;
    QVERIFY(folder.isValid());
    RecordingMessageSink messages;
    const QString path = folder.filePath("database/" + file);
    // The file goes first in each row, which is all the "<missing>" rows need. The removal must
    // succeed, which also proves that the name in the row is one the folder really had.
    QVERIFY(QFile::remove(path));
    if (bytes == "<empty database>") {
        {
            // Qt wants no QSqlDatabase object left on a connection when that connection is
            // removed, hence the inner block: it destroys db before removeDatabase() runs.
            QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "maker");
            db.setDatabaseName(path);
            QVERIFY(db.open());
            QVERIFY(QSqlQuery(db).exec("CREATE TABLE Altro (x)"));
            db.close();
        }
        QSqlDatabase::removeDatabase("maker");
        // From here on bytes holds the real content of the file just made, so the comparisons
        // below work for this row as for the others.
        bytes = readAll(path);
    } else if (bytes != "<missing>") {
        QVERIFY(folder.writeFile("database/" + file, bytes));
    }

    DatabaseCheck::atStart(nullptr);

    // One message, naming the file, what is wrong and what to do.
    QCOMPARE(messages.texts().size(), 1);
    const QString message = messages.texts().first();
    QVERIFY2(message.contains(path), qPrintable(message));
    QVERIFY2(message.contains("cmake --install"), qPrintable(message));
    QCOMPARE(messages.requests().first().icon, MsgIcon::Critical);
    // The refusal is looked up by full path and carries the cause. The message must contain that
    // cause's own wording, which ties what the user reads to what was recorded.
    const auto refusal = DatabaseRefusals::refusal(path);
    QVERIFY(refusal);
    QCOMPARE(int(refusal->cause), cause);
    QVERIFY(message.contains(refusal->causeText(path)));

    // Nothing opens it again, for reading or writing, and it stays as it was.
    DbError error;
    // The second and third opening fail because of the recorded refusal, and the error handed back
    // carries the cause found at the start.
    QVERIFY(!Database::open(path, &error));
    QCOMPARE(int(error.cause), cause);
    QVERIFY(!Database::open(path, &error, Database::Mode::ReadOnly));
    // For the missing rows this compares "<missing>" with "<missing>": SQLite creates an absent
    // file when it opens one for writing, so an attempt that got through would show here.
    QCOMPARE(readAll(path), bytes);
    // A log file beside the database would betray that SQLite had opened it for writing.
    QVERIFY(!QFile::exists(path + "-wal"));
    // The configuration load says nothing more of a file already named.
    messages.clear();
    ConfigRecord record;
    ConfigStore::load(record);
    // Among the rows only config2.cfg starts this way, so the silence of the load is asserted for
    // that one.
    if (file.startsWith("config"))
        QVERIFY(messages.texts().isEmpty());
    // Compared again because the configuration load is one more chance for the file to be touched.
    QCOMPARE(readAll(path), bytes);
}

void TestDatabaseCheck::startCheckOnItsThreadSaysTheSame()
{
    // The start begins the check on a thread while it builds its splash: the same files are
    // refused and named in the same one message as by a check on the window thread.
    TestProgramFolder folder;
    RecordingMessageSink messages;
    QByteArray garbage(8192, '\0');
    for (int i = 0; i < garbage.size(); ++i)
        garbage[i] = char((i * 7919 + 13) % 251);
    // Two files are spoiled in different ways, one unreadable and one absent, so the single
    // message has to gather several faults.
    QVERIFY(folder.writeFile("database/Orvanel.cfg", garbage));
    QVERIFY(QFile::remove(folder.filePath("database/Palinsesti.cfg")));

    DatabaseCheck::atStart(nullptr);
    QCOMPARE(messages.texts().size(), 1);
    const QString onWindowThread = messages.texts().first();
    // The first run's refusals must go, or the refusal checks further down would pass on them even
    // if the second run found nothing.
    DatabaseRefusals::clear();
    messages.clear();

    QStringList told;
    {
        // The check object outlives the atStart() call that is handed its address, and is
        // destroyed at the end of this block, before the results are compared.
        DatabaseCheck::StartCheck check;
        DatabaseCheck::atStart(
            nullptr, [&told](const QString &text) { told << text; }, &check);
    }
    // With a callback given, the text arrives there and the message sink stays empty. The list
    // must hold exactly one entry, equal to the text of the first run.
    QCOMPARE(told, QStringList{onWindowThread});
    QVERIFY(messages.texts().isEmpty());
    QCOMPARE(int(DatabaseRefusals::refusal(folder.filePath("database/Orvanel.cfg"))->cause),
             int(DbError::Cause::NotADatabase));
    QCOMPARE(int(DatabaseRefusals::refusal(folder.filePath("database/Palinsesti.cfg"))->cause),
             int(DbError::Cause::Missing));
    QVERIFY(DatabaseCheck::toldAtStart(folder.filePath("database/Orvanel.cfg")));
    // The files that pass are read and written as ever by the window thread.
    DbError error;
    // A healthy file must still open here after another thread has looked at it, since Qt ties a
    // SQL connection to the thread that made it.
    QVERIFY2(Database::open(DbFile::Config, &error), qPrintable(error.text()));
    QCOMPARE(readAll(folder.filePath("database/Orvanel.cfg")), garbage);
}

// Damage deep inside a file separates the two checks: checkFile() lets it pass, quickCheck() finds
// it and also records the refusal that makes the next open fail.
void TestDatabaseCheck::damagedPageIsFoundByTheQuickCheck()
{
    TestProgramFolder folder;
    RecordingMessageSink messages;
    fillListings(folder, 2000);
    const QString path = folder.filePath("database/Orvanel.cfg");
    QByteArray bytes = readAll(path);
    // Guards the offset used below: the overwritten page starts at byte 40,960, well inside a file
    // of more than 81,920 bytes.
    QVERIFY(bytes.size() > 20 * 4096);
    // A page in the middle of the table's pages.
    for (int i = 0; i < 4096; ++i)
        bytes[10 * 4096 + i] = char(0x5a ^ i);
    // The first page, with the file header and the start of the schema, stays intact. The
    // overwritten page now begins with 0x5a, which is no valid type for a SQLite b-tree page (2,
    // 5, 10 or 13).
    QVERIFY(folder.writeFile("database/Orvanel.cfg", bytes));

    // The cheap check at start does not read every page.
    QVERIFY(!DatabaseCheck::checkFile(DbFile::Programmi).isError());
    const DbError error = DatabaseCheck::quickCheck(DbFile::Programmi);
    QCOMPARE(error.cause, DbError::Cause::Damaged);
    QVERIFY(DatabaseRefusals::refusal(path));
    QVERIFY(!Database::open(DbFile::Programmi, nullptr));
    QCOMPARE(readAll(path), bytes);
}

void TestDatabaseCheck::laterDamageRefusesTheFile()
{
    // The file is damaged after the start: the first statement that meets the damage refuses
    // it and tells the handler, once.
    TestProgramFolder folder;
    fillListings(folder, 2000);
    // Shows that the file was sound beforehand, so the refusal seen later can only come from the
    // damage done after this check.
    QVERIFY(DatabaseCheck::checkAll().empty());
    QStringList told;
    // The handler holds a reference to the local list, so it has to be taken away again before
    // this function returns. It notes path and cause as one string, which lets a single comparison
    // check both and the number of calls.
    DatabaseRefusals::setHandler([&told](const QString &path, const DbError &why) {
        told << path + " " + QString::number(int(why.cause));
    });
    const QString path = folder.filePath("database/Orvanel.cfg");
    QByteArray bytes = readAll(path);
    for (int i = 0; i < 4096; ++i)
        bytes[10 * 4096 + i] = char(0x5a ^ i);
    QVERIFY(folder.writeFile("database/Orvanel.cfg", bytes));

    DbError error;
    // Opening still succeeds, because the damaged page is not met until a statement reads the
    // table's rows.
    auto db = Database::open(DbFile::Programmi, &error);
    QVERIFY(db);
    QSqlQuery query;
    // max(length(Descrizione)) makes SQLite visit the rows themselves. A bare count(*) may be
    // answered from an index and never touch the damaged page.
    QVERIFY(!Database::exec(*db, "SELECT count(*), max(length(Descrizione)) FROM Programmi", {},
                            &query, &error));
    QCOMPARE(error.cause, DbError::Cause::Damaged);
    DatabaseRefusals::setHandler({});
    QCOMPARE(told, QStringList{path + " " + QString::number(int(DbError::Cause::Damaged))});
    // With the working connection gone, the open below has to start afresh and meets the recorded
    // refusal.
    Database::closeAll();
    QVERIFY(!Database::open(DbFile::Programmi, &error));
}

void TestDatabaseCheck::refusalOnAnotherThreadIsSaidOnTheWindowThread_data()
{
    QTest::addColumn<bool>("contextGoesFirst");
    QTest::addRow("the window that asked is there") << false;
    QTest::addRow("the window that asked is gone before the message") << true;
}

void TestDatabaseCheck::refusalOnAnotherThreadIsSaidOnTheWindowThread()
{
    QFETCH(bool, contextGoesFirst);
    TestProgramFolder folder;
    RecordingMessageSink messages;
    auto context = std::make_unique<QObject>();
    // The folder is healthy here, so this call says nothing. It is made for what it leaves behind:
    // later refusals are announced on behalf of the context object.
    DatabaseCheck::atStart(context.get());
    const QString path = folder.filePath("database/Orvanel.cfg");
    // Code 11 is SQLite's "corrupt". Joining at once means the refusal is complete before the
    // checks below, so the empty sink is no accident of timing.
    std::thread worker(
        [&path] { DatabaseRefusals::refuse(path, DbError::fromSqlite(11, "malformed")); });
    worker.join();
    // Said from the window thread's loop, never at once on the thread that refused.
    QVERIFY(messages.texts().isEmpty());
    // The context dies after the refusal was made but before the event loop runs, the narrow gap
    // in which a queued message could reach a window that no longer exists.
    if (contextGoesFirst)
        context.reset();
    // Queued calls run only when events are processed. The second round also delivers what the
    // first one may have queued, so a count of 0 or 1 is final.
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
    QCOMPARE(messages.texts().size(), contextGoesFirst ? 0 : 1);
    if (!contextGoesFirst)
        QVERIFY(messages.texts().first().contains(path));
    // The handler outlives this test unless removed, and the context it was set up for does not.
    DatabaseRefusals::setHandler({});
}

// The baseline for the other tests: an undamaged folder yields no message and no refusal, so
// whatever they observe comes from the fault they introduce.
void TestDatabaseCheck::shippedFilesPass()
{
    TestProgramFolder folder;
    RecordingMessageSink messages;
    DatabaseCheck::atStart(nullptr);
    QVERIFY(messages.texts().isEmpty());
    QVERIFY(!DatabaseCheck::quickCheck(DbFile::Programmi).isError());
    QVERIFY(!DatabaseRefusals::refusal(folder.filePath("database/Orvanel.cfg")));
}

// Works on error values alone; the path is made up and no file is opened. The numbers are SQLite's
// primary result codes, passed with SQLite's own texts.
void TestDatabaseCheck::fullDiskIsSaidButNotRefused()
{
    // The words of each cause, and a full disk is no fault of the file.
    const QString path = "/p/database/Orvanel.cfg";
    QCOMPARE(DbError::fromSqlite(13, "database or disk is full").causeText(path),
             "Spazio su disco esaurito: " + path);
    QCOMPARE(DbError::fromSqlite(11, "database disk image is malformed").cause,
             DbError::Cause::Damaged);
    QCOMPARE(DbError::fromSqlite(26, "file is not a database").cause,
             DbError::Cause::NotADatabase);
    QCOMPARE(DbError::fromSqlite(8, "attempt to write a readonly database").cause,
             DbError::Cause::ReadOnly);
    QCOMPARE(DbError::fromSqlite(14, "unable to open database file").cause,
             DbError::Cause::CannotOpen);
    // A broken constraint concerns the statement and not the file, so it falls under Other.
    QCOMPARE(DbError::fromSqlite(19, "UNIQUE constraint failed").cause, DbError::Cause::Other);
    QVERIFY(!DbError::fromSqlite(13, "database or disk is full").isDamagedFile());
    const QString message = DatabaseCheck::message(
        {{path, DbError::fromSqlite(13 /* SQLITE_FULL */, "database or disk is full")}});
    QVERIFY(message.contains("Spazio su disco esaurito: " + path));
    // Reinstalling frees no space, so a message about a full disk alone must leave out the install
    // command that the damaged files get.
    QVERIFY(!message.contains("cmake --install"));
}

void TestDatabaseCheck::fullDiskAtStart()
{
    // Without room for their shared-memory files the databases cannot even be read: the start
    // says that the disk is full, once.
    TestProgramFolder folder;
    RecordingMessageSink messages;
    // The folder is about to be covered by a mount; a connection left open would go on using the
    // files underneath it.
    Database::closeAll();
    FullFolder full(folder.filePath("database"), 0);
    // Mounting needs rights that not every machine grants. No mount skips the test, while a mount
    // that is there but not valid fails it.
    if (!full.isMounted())
        QSKIP("no tmpfs can be mounted here");
    QVERIFY(full.isValid());

    DatabaseCheck::atStart(nullptr);

    QCOMPARE(messages.texts().size(), 1);
    const QString text = messages.texts().first();
    // Three files are looked for in the one message, so a full disk is reported file by file but
    // in a single text.
    for (const char *name : {"Orvanel.cfg", "Palinsesti.cfg", "config2.cfg"})
        QVERIFY2(text.contains("Spazio su disco esaurito: "
                               + folder.filePath(QStringLiteral("database/") + name)),
                 qPrintable(text));
    QVERIFY(text.contains("Libera spazio sul disco"));
    // No refusal is recorded, in line with isDamagedFile() being false for code 13: the file
    // itself is sound.
    QVERIFY(!DatabaseRefusals::refusal(folder.filePath("database/Orvanel.cfg")));
    // The configuration load does not say it again.
    messages.clear();
    ConfigRecord record;
    ConfigStore::load(record);
    QVERIFY2(messages.texts().isEmpty(), qPrintable(messages.texts().join("\n----\n")));
}

void TestDatabaseCheck::readOnlyFolderIsNamed()
{
    TestProgramFolder folder;
    RecordingMessageSink messages;
    Database::closeAll();
    // There is 1 MiB of room this time, so a failure comes from the missing write permission and
    // not from lack of space.
    FullFolder mounted(folder.filePath("database"), 1024 * 1024);
    if (!mounted.isMounted())
        QSKIP("no tmpfs can be mounted here");
    QVERIFY(mounted.makeReadOnly());

    DatabaseCheck::atStart(nullptr);

    QCOMPARE(messages.texts().size(), 1);
    const QString text = messages.texts().first();
    // The fault lies with the folder, so the message names the folder and puts the database it
    // holds in brackets.
    QVERIFY2(text.contains("La cartella non si puo' scrivere: " + folder.filePath("database")
                           + " (contiene Orvanel.cfg)"),
             qPrintable(text));
    QVERIFY(!DatabaseRefusals::refusal(folder.filePath("database/Orvanel.cfg")));
}

// No widgets are needed, since messages go to the recording sink. The core application object is
// still required for processEvents().
QTEST_GUILESS_MAIN(TestDatabaseCheck)
#include "TestDatabaseCheck.moc"
