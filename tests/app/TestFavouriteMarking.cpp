/*
 * Checks the marking of favourite titles against a plain reference that runs one SQL update per
 * pattern. Both work on separate files filled with the same rows, and the marks are then compared
 * row by row. The remaining tests cover the step reports and the count, a failure on a read-only
 * connection, and marking from a second thread. Titolo2 serves here as a store for the original
 * marks, so one set of rows can be marked again and again.
 */
#include "app/FavouriteMarking.h"

#include "app/Schema.h"

#include <QRandomGenerator>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QThread>
#include <QTest>

#include <memory>

namespace {

/** A listings file of its own, with only the tables. */
QSqlDatabase listings(const QTemporaryDir &dir, const QString &name)
{
    // Each name gives a separate file in the caller's temporary directory. On failure the result
    // is a default QSqlDatabase, which a caller recognises by isOpen() being false.
    const QString path = dir.filePath(name);
    DbError error;
    if (!Schema::create(DbFile::Programmi, path, false, &error)) {
        qWarning() << error.text();
        return {};
    }
    return Database::open(path, &error).value_or(QSqlDatabase());
}

/** Every row's mark, in rowid order (NULL as "NULL"). */
QStringList marks(const QSqlDatabase &db)
{
    // An entry looks like "3=1" or "3=NULL". An empty mark gives "3=", so NULL and empty text stay
    // apart, and the fixed order lets two files be compared by position.
    QStringList out;
    QSqlQuery query(db);
    if (!query.exec("SELECT rowid, Marked FROM Programmi ORDER BY rowid"))
        return {"cannot read"};
    while (query.next()) {
        out << query.value(0).toString() + u'='
                   + (query.value(1).isNull() ? QStringLiteral("NULL")
                                              : query.value(1).toString());
    }
    return out;
}

/** The marking as it ran before: one JETLIKE update over the whole table per pattern. */
void markPatternByPattern(const QSqlDatabase &db, const QStringList &patterns)
{
    DbError error;
    // The NULL test in the statement is needed because NULL <> '1' is itself NULL in SQL, which
    // would leave out rows that have no mark yet.
    QVERIFY(inTransaction(db, &error, [&] {
        for (const QString &pattern : patterns) {
            if (!Database::exec(db,
                                "UPDATE Programmi SET [Marked] = '1' WHERE JETLIKE([Titolo], ?) "
                                "AND ([Marked] IS NULL OR [Marked] <> '1')",
                                {pattern}, &error))
                return false;
        }
        return true;
    }));
}

/** The titles and their marks; Titolo2 keeps each mark for restoreMarks(). */
void insertTitles(const QSqlDatabase &db, const QVariantList &titles, const QVariantList &marked)
{
    DbError error;
    // titles and marked run in parallel, so both need the same length. Parameters count from 1,
    // and the mark is bound twice: once as the live mark, once as the copy in Titolo2.
    QVERIFY(inTransaction(db, &error, [&] {
        BulkStatement insert(db,
                             "INSERT INTO Programmi (Titolo, Data, Palinsesto, Marked, Titolo2) "
                             "VALUES (?, 20261212, 'Uno', ?, ?)",
                             &error);
        for (qsizetype i = 0; i < titles.size(); ++i) {
            insert.bind(1, titles[i]);
            insert.bind(2, marked[i]);
            insert.bind(3, marked[i]);
            if (!insert.exec(&error))
                return false;
        }
        return true;
    }));
}

// Copies the saved marks back, NULL included, so the next pattern starts from the rows as
// inserted.
void restoreMarks(const QSqlDatabase &db)
{
    DbError error;
    QVERIFY(Database::exec(db, "UPDATE Programmi SET Marked = Titolo2", {}, &error));
}

} // namespace

class TestFavouriteMarking : public QObject
{
    Q_OBJECT

private slots:
    void sameRowsAsPatternByPattern();
    void progressAndCount();
    void aFailureMarksNothing();
    void onAWorkerThread();
};

void TestFavouriteMarking::sameRowsAsPatternByPattern()
{
    // Titles made of pieces that test every rule of the match: case, accents, digits, wildcard
    // characters as plain text, characters outside the basic plane, empty and missing titles.
    const QStringList pieces = {"Il",     "commissario", "COMMISSARIO", "Montalbano", "L'",
                                "eredità", "EREDITÀ",    "Tg",          "TG1",        "1",
                                "2026",   "*",           "?",           "#",          "[",
                                "]",      "_",           "%",           "-",          " ",
                                " ",      "ß",           "Straße",      "😀",         "città",
                                "Città",  "ǅ",           "film",        "Film",       "!"};
    // A fixed seed makes the same 4000 titles on each run, so a mismatch can be reproduced.
    QRandomGenerator random(26);
    QVariantList titles;
    QVariantList marked;
    // The starting marks mix NULL, empty text, other text and integers, because "already marked"
    // has to be judged alike by both ways of marking.
    const QVariantList markValues = {QVariant(), "", "0", "1", "x", 1, 0};
    for (int i = 0; i < 4000; ++i) {
        QString title;
        // Between 0 and 6 pieces are joined. A count of 0 gives an empty title, which is not the
        // same as the missing ones below.
        const int count = int(random.bounded(7));
        for (int p = 0; p < count; ++p)
            title += pieces[random.bounded(int(pieces.size()))];
        // Rows 0, 97, 194 and so on get a NULL title, 42 of the 4000.
        titles << (i % 97 == 0 ? QVariant(QMetaType::fromType<QString>()) : QVariant(title));
        marked << markValues[random.bounded(int(markValues.size()))];
    }
    // Besides ordinary patterns there are odd ones: empty, an empty bracket pair, a bracket never
    // closed, and a long chain of wildcards. The reference decides what they match, so no expected
    // result is written down here.
    const QStringList patterns = {
        "*commissario*", "Il*Montalbano", "L*eredità*", "Tg#*",   "TG?",     "*[0-9][0-9]*",
        "[!a-z]*",       "*[*]*",         "*[?]*",      "*_*",    "*%",      "*straße*",
        "*😀*",          "città",         "",           "*",      "[]*film", "*[",
        "Film*Film",     "*-*1",          "*ǅ*",        "[l-n]*", "*#*#*#*", "*1*2*",
        "?*?*?*?*?*?*?*?*?*?*?*?*?*?*",   "*commissario montalbano*",
    };

    QTemporaryDir dir;
    const QSqlDatabase before = listings(dir, "before.cfg");
    const QSqlDatabase now = listings(dir, "now.cfg");
    QVERIFY(before.isOpen() && now.isOpen());
    insertTitles(before, titles, marked);
    insertTitles(now, titles, marked);
    const QStringList untouched = marks(now);

    markPatternByPattern(before, patterns);
    // Starting at -1 shows up a count that was never written.
    int count = -1;
    DbError error;
    QVERIFY2(FavouriteMarking::markAll(now, patterns, &count, &error), qPrintable(error.text()));
    const QStringList expected = marks(before);
    QCOMPARE(marks(now), expected);
    // The count must equal the number of rows whose mark really changed; a matching row that
    // already had its mark does not add to it.
    int changed = 0;
    for (qsizetype i = 0; i < expected.size(); ++i)
        changed += expected[i] != untouched[i] ? 1 : 0;
    QCOMPARE(count, changed);
    // Not a trivial comparison: many rows were marked, many were not.
    QVERIFY2(changed > 500 && changed < 3000, qPrintable(QString::number(changed)));

    // Each pattern alone as well: a wrong rule hidden by another pattern shows up here.
    for (const QString &pattern : patterns) {
        restoreMarks(before);
        restoreMarks(now);
        // Confirms that the reset was complete. Otherwise marks left by an earlier pattern could
        // hide a difference in this one.
        QCOMPARE(marks(now), untouched);
        markPatternByPattern(before, {pattern});
        QVERIFY(FavouriteMarking::markAll(now, {pattern}, nullptr, &error));
        // Compared with QVERIFY2 so that a failure prints the pattern to blame.
        QVERIFY2(marks(now) == marks(before), qPrintable(pattern));
    }
}

void TestFavouriteMarking::progressAndCount()
{
    QTemporaryDir dir;
    const QSqlDatabase db = listings(dir, "listings.cfg");
    QVERIFY(db.isOpen());
    QVariantList titles;
    QVariantList marked;
    for (int i = 0; i < 300; ++i) {
        titles << QStringLiteral("Programma %1").arg(i);
        marked << (i % 3 == 0 ? QVariant("1") : QVariant());
    }
    insertTitles(db, titles, marked);

    // The order matters: the run with 0 steps does the marking, and the later ones find nothing
    // left to mark. With 1000 steps there are more steps than the 300 rows, and each step number
    // must still be reported once, in order.
    for (const int steps : {0, 1, 4, 1000}) {
        QList<int> reported;
        int count = -1;
        DbError error;
        QVERIFY(FavouriteMarking::markAll(db, {"*5"}, &count, &error, steps,
                                          [&](int step) { reported << step; }));
        QList<int> expected;
        for (int i = 0; i < steps; ++i)
            expected << i;
        QCOMPARE(reported, expected);
        // 30 titles end with 5, of which 10 were marked already; later passes find none left.
        QCOMPARE(count, steps == 0 ? 20 : 0);
    }

    // Without any listing the steps are still reported, and nothing is marked.
    QSqlDatabase empty = listings(dir, "empty.cfg");
    // "*" would match any title, so a count of 0 can only come from the table being empty.
    QList<int> reported;
    int count = -1;
    DbError error;
    QVERIFY(FavouriteMarking::markAll(empty, {"*"}, &count, &error, 3,
                                      [&](int step) { reported << step; }));
    QCOMPARE(reported, (QList<int>{0, 1, 2}));
    QCOMPARE(count, 0);
}

void TestFavouriteMarking::aFailureMarksNothing()
{
    QTemporaryDir dir;
    const QString path = dir.filePath("listings.cfg");
    {
        const QSqlDatabase db = listings(dir, "listings.cfg");
        insertTitles(db, {"Tg1", "Tg2", "Film"}, {QVariant(), QVariant(), QVariant()});
        // Closes the writable connection, so that the open below makes a new one in read-only
        // mode.
        Database::closeAll();
    }
    DbError error;
    const auto readOnly = Database::open(path, &error, Database::Mode::ReadOnly);
    QVERIFY(readOnly);
    // A failed run must set the count to 0, so the -1 here may not survive.
    int count = -1;
    QVERIFY(!FavouriteMarking::markAll(*readOnly, {"Tg*"}, &count, &error));
    QVERIFY(error.isError());
    QCOMPARE(count, 0);
    // Reading still works on this connection, which lets it prove that no row was changed.
    QCOMPARE(marks(*readOnly), (QStringList{"1=NULL", "2=NULL", "3=NULL"}));
}

void TestFavouriteMarking::onAWorkerThread()
{
    // The download's worker marks on a connection of its own while the window thread keeps its
    // own open on the same file.
    QTemporaryDir dir;
    const QSqlDatabase windows = listings(dir, "listings.cfg");
    QVERIFY(windows.isOpen());
    insertTitles(windows, {"Tg1", "Tg2", "Film", "Tg3 Linea notte"},
                 {QVariant(), QVariant(), QVariant(), "0"});
    const QString path = dir.filePath("listings.cfg");
    int count = -1;
    bool done = false;
    QString failure;
    // Qt allows a SQL connection to be used only in the thread that created it, so the worker
    // opens and closes its own. The error is local to the lambda and its text is copied out for
    // the check below.
    std::unique_ptr<QThread> worker(QThread::create([&] {
        DbError error;
        if (const auto own = Database::open(path, &error)) {
            done = FavouriteMarking::markAll(*own, {"Tg#*"}, &count, &error);
            Database::close(path);
        }
        failure = error.text();
    }));
    worker->start();
    // Once wait() has returned true the thread is over, and the variables it wrote can be read
    // without a lock.
    QVERIFY(worker->wait(30000));
    QVERIFY2(done, qPrintable(failure));
    // In "Tg#*" the # stands for one digit, so Tg1, Tg2 and "Tg3 Linea notte" match and Film does
    // not. The last row goes from "0" to "1", and the window's own connection sees the change.
    QCOMPARE(count, 3);
    QCOMPARE(marks(windows), (QStringList{"1=1", "2=1", "3=NULL", "4=1"}));
}

QTEST_GUILESS_MAIN(TestFavouriteMarking)
#include "TestFavouriteMarking.moc"
