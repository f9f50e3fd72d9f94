// Import and favourite-marking speed of the database layer, and the page check of the listings.
//
// Import: 36,000 Programmi rows as 1,200 day files of 30 rows, one transaction and one prepared
// statement per file, through the program's layer and through a plain loop on the SQLite C API
// (the limit for this shape). Marking: 20 favourite patterns over 50,000 titles, all of them
// unmarked before every run: the program's one pass, and one JETLIKE update per pattern as it was.
// Page check: SQLite's quick check of every page of a listings file of 30 days x 60 channels
// (30 programmes a day each), which an unattended download runs before it writes; the file is in
// the system's cache, as after the start's own look at it.
#include "BenchCollector.h"
#include "BenchProgramFolder.h"
#include "app/Database.h"
#include "app/DatabaseCheck.h"
#include "app/FavouriteMarking.h"
#include "app/Schema.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QSqlQuery>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <cstdio>

namespace {

// rows() holds the product, 1,200 x 30 = 36,000 rows. Files count from 0 and lines from 1, so a
// row's index is file * kRowsPerFile + line - 1.
constexpr int kFiles = 1200;
constexpr int kRowsPerFile = 30;

struct Row
{
    QString titolo, descrizione, ora, link, type, durata, genere, titolo2;
};

Row makeRow(int file, int line)
{
    const int minutes = 6 * 60 + line * 40;
    return {QStringLiteral("Programma %1 numero %2").arg(file).arg(line),
            QStringLiteral("Descrizione del programma %1, puntata %2, con ospiti e servizi.")
                .arg(file)
                .arg(line),
            QStringLiteral("%1:%2").arg((minutes / 60) % 24, 2, 10, QLatin1Char('0')).arg(minutes % 60, 2, 10, QLatin1Char('0')),
            QStringLiteral("http://127.0.0.1/p/%1").arg(line), QStringLiteral("Telefilm"),
            QStringLiteral("40"), QStringLiteral("Serie"), QString()};
}

// Both bindRow() and the SQLite C loop bind these twelve values by position, so a column moved
// here must be moved in both.
const QString kInsert = QStringLiteral(
    "INSERT INTO Programmi ([Titolo], [Descrizione], [ORA], [link], [Type], [Durata], [Genere], "
    "[Titolo2], [Immagine], [Data], [Numerazione], [Palinsesto]) VALUES (?,?,?,?,?,?,?,?,?,?,?,?)");

// The rows are built on the first call and kept, so every run binds the same ready-made strings.
const std::vector<Row> &rows()
{
    static const std::vector<Row> all = [] {
        std::vector<Row> v;
        v.reserve(kFiles * kRowsPerFile);
        for (int file = 0; file < kFiles; ++file)
            for (int line = 1; line <= kRowsPerFile; ++line)
                v.push_back(makeRow(file, line));
        return v;
    }();
    return all;
}

// One name per file, with twenty files in a row sharing a channel: files 0 to 19 are Canale 0 and
// file 1199 is Canale 59.
const QStringList &channels()
{
    static const QStringList all = [] {
        QStringList v;
        for (int file = 0; file < kFiles; ++file)
            v << QStringLiteral("Canale %1").arg(file / 20);
        return v;
    }();
    return all;
}

/** One programme into kInsert, as a day file's import binds it. */
void bindRow(BulkStatement &q, const Row &r, int day, int line, const QString &channel)
{
    q.bindText(1, r.titolo);
    q.bindText(2, r.descrizione);
    q.bindText(3, r.ora);
    q.bindText(4, r.link);
    q.bindText(5, r.type);
    q.bindText(6, r.durata);
    q.bindText(7, r.genere);
    q.bindText(8, r.titolo2);
    q.bindText(9, QString());
    q.bindInt(10, day);
    q.bindInt(11, line);
    q.bindText(12, channel);
}

// The number keeps the databases of successive runs apart in one folder, which removes them when
// `dir` goes out of scope. A failed creation is only printed, and the path is returned all the
// same.
QString freshDatabase(QTemporaryDir &dir, int n)
{
    const QString path = dir.filePath(QStringLiteral("Orvanel%1.cfg").arg(n));
    DbError error;
    if (!Schema::create(DbFile::Programmi, path, false, &error))
        std::fprintf(stderr, "%s\n", qPrintable(error.text()));
    return path;
}

// Each run imports into a new database. Creating the tables and closing the connections are kept
// out of the timing; opening the database is part of it.
void BM_ImportOurLayer(benchmark::State &state)
{
    QTemporaryDir dir;
    int n = 0;
    for (auto _ : state) {
        state.PauseTiming();
        const QString path = freshDatabase(dir, n++);
        state.ResumeTiming();
        DbError error;
        auto db = Database::open(path, &error);
        for (int file = 0; file < kFiles; ++file) {
            inTransaction(*db, &error, [&] {
                // The statement lives inside the lambda: it is prepared once per file, and gone
                // when the lambda returns.
                BulkStatement q(*db, kInsert, &error);
                for (int line = 1; line <= kRowsPerFile; ++line) {
                    // The day takes twenty values, which together with the channel makes every
                    // file a different channel and day: file 45 is Canale 2 on 20261217.
                    bindRow(q, rows()[file * kRowsPerFile + line - 1], 20261212 + file % 20, line,
                            channels()[file]);
                    if (!q.exec(&error))
                        return false;
                }
                return true;
            });
        }
        state.PauseTiming();
        Database::closeAll();
        state.ResumeTiming();
    }
    // Gives the rows per second, which the collector keeps and main() compares with the plain C
    // loop.
    state.SetItemsProcessed(state.iterations() * kFiles * kRowsPerFile);
}

void bindText(sqlite3_stmt *stmt, int index, const QString &text)
{
    const QByteArray utf8 = text.toUtf8();
    // SQLITE_TRANSIENT makes SQLite copy the bytes at once, which is needed because `utf8` is
    // destroyed on return. A null QString is bound as empty text, not as NULL.
    sqlite3_bind_text(stmt, index, utf8.constData(), int(utf8.size()), SQLITE_TRANSIENT);
}

void BM_ImportSqliteC(benchmark::State &state)
{
    QTemporaryDir dir;
    int n = 1000;
    for (auto _ : state) {
        state.PauseTiming();
        const QString path = freshDatabase(dir, n++);
        state.ResumeTiming();
        sqlite3 *db = nullptr;
        sqlite3_open_v2(path.toUtf8().constData(), &db, SQLITE_OPEN_READWRITE, nullptr);
        // These settings weigh on the result: in WAL mode with synchronous=NORMAL a commit does
        // not wait for the log to be synced to disk, and this loop commits 1,200 times.
        sqlite3_exec(db, "PRAGMA journal_mode=WAL; PRAGMA synchronous=NORMAL;", nullptr, nullptr,
                     nullptr);
        const QByteArray sql = kInsert.toUtf8();
        for (int file = 0; file < kFiles; ++file) {
            sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
            sqlite3_stmt *stmt = nullptr;
            // Prepared again for every file, although the text never changes, to keep the same
            // shape of work as BM_ImportOurLayer.
            sqlite3_prepare_v2(db, sql.constData(), -1, &stmt, nullptr);
            for (int line = 1; line <= kRowsPerFile; ++line) {
                const Row &r = rows()[file * kRowsPerFile + line - 1];
                bindText(stmt, 1, r.titolo);
                bindText(stmt, 2, r.descrizione);
                bindText(stmt, 3, r.ora);
                bindText(stmt, 4, r.link);
                bindText(stmt, 5, r.type);
                bindText(stmt, 6, r.durata);
                bindText(stmt, 7, r.genere);
                // makeRow() leaves titolo2 null in every row, so this is the same input as
                // r.titolo2.
                bindText(stmt, 8, QString());
                bindText(stmt, 9, QString());
                sqlite3_bind_int(stmt, 10, 20261212 + file % 20);
                sqlite3_bind_int(stmt, 11, line);
                bindText(stmt, 12, channels()[file]);
                sqlite3_step(stmt);
                // SQLite refuses new bindings on a statement that has been stepped and not reset.
                sqlite3_reset(stmt);
            }
            // Each statement must be finalized before the connection is closed, since
            // sqlite3_close() refuses while one is left.
            sqlite3_finalize(stmt);
            sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
        }
        state.PauseTiming();
        sqlite3_close(db);
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * kFiles * kRowsPerFile);
}

/** 50,000 titles, none marked, and 20 favourite patterns of both kinds: words with a run of
 *  anything between them, and a title's end with a digit. */
struct MarkingFixture
{
    MarkingFixture()
    {
        db = *Database::open(freshDatabase(dir, 9999), &error);
        const QStringList words = {"Commissario", "Ispettore", "Cucina", "Notte", "Partita",
                                   "Film",        "Viaggio",   "Storia", "Amore", "Mistero"};
        inTransaction(db, &error, [&] {
            BulkStatement insert(
                db, QStringLiteral("INSERT INTO Programmi (Titolo, Data) VALUES (?, 20261212)"),
                &error);
            for (int i = 0; i < 50000; ++i) {
                // The first word changes with every title and the second every seven titles, which
                // mixes the pairs: number 25 is "Film Notte - puntata 25".
                insert.bindText(1, QStringLiteral("%1 %2 - puntata %3")
                                       .arg(words[i % words.size()])
                                       .arg(words[(i / 7) % words.size()])
                                       .arg(i));
                insert.exec(&error);
            }
            return true;
        });
        // Odd numbers give two words, as "Ispettore*Partita*" for 1. Even ones give a number's
        // end, as "*puntata 1#2" for 2, which fits 102, 112 and so on up to 192. The indexes wrap
        // at 10, so patterns 10 to 19 repeat 0 to 9.
        for (int i = 0; i < 20; ++i)
            patterns << (i % 2 ? QStringLiteral("%1*%2*").arg(words[i % 10], words[(i + 3) % 10])
                               : QStringLiteral("*puntata 1#%1").arg(i % 10));
    }

    /** Every mark off again, outside the timing, and the log of that write carried into the
     *  file, so that the run does not pay for it. */
    void clearMarks(benchmark::State &state)
    {
        // Call this with the timer running, from inside the benchmark loop: it pauses the timing
        // and resumes it itself.
        state.PauseTiming();
        Database::exec(db, QStringLiteral("UPDATE Programmi SET Marked = NULL"), {}, &error);
        QSqlQuery checkpoint(db);
        checkpoint.exec(QStringLiteral("PRAGMA wal_checkpoint(TRUNCATE)"));
        state.ResumeTiming();
    }

    int markedRows()
    {
        QSqlQuery count(db);
        count.exec(QStringLiteral("SELECT COUNT(*) FROM Programmi WHERE Marked = '1'"));
        // A count query that works gives one row even when nothing is marked, so -1 means that the
        // query failed and 0 that no title is marked.
        return count.next() ? count.value(0).toInt() : -1;
    }

    // Declared before `db` and so destroyed after it: the folder outlives the handle to the
    // database inside it.
    QTemporaryDir dir;
    DbError error;
    QSqlDatabase db;
    QStringList patterns;
};

MarkingFixture &marking()
{
    // Built once, on the first call, and shared by both marking benchmarks. They call it before
    // their loops, so the 50,000 inserts are not timed, and clearMarks() makes every run start
    // from the same state.
    static MarkingFixture fixture;
    return fixture;
}

/** The marking as it was: one JETLIKE update over the whole table per favourite. */
void BM_MarkFavouritesPerPattern(benchmark::State &state)
{
    MarkingFixture &f = marking();
    for (auto _ : state) {
        f.clearMarks(state);
        // All patterns share one transaction and one prepared statement. The condition on Marked
        // leaves out titles that an earlier pattern has marked, so each title is written at most
        // once a run.
        inTransaction(f.db, &f.error, [&] {
            BulkStatement q(f.db,
                            QStringLiteral("UPDATE Programmi SET Marked = '1' WHERE "
                                           "JETLIKE(Titolo, ?) AND (Marked IS NULL OR "
                                           "Marked <> '1')"),
                            &f.error);
            for (const QString &p : f.patterns) {
                q.bindText(1, p);
                q.exec(&f.error);
            }
            return true;
        });
    }
    // The marks of the last run are still there, since clearing comes at the start of a run. Both
    // marking benchmarks report this count, so their results can be compared.
    state.counters["marked"] = f.markedRows();
    state.SetItemsProcessed(state.iterations() * 50000 * 20);
}

/** The program's marking: one pass over the titles for every favourite. */
void BM_MarkFavourites(benchmark::State &state)
{
    MarkingFixture &f = marking();
    for (auto _ : state) {
        f.clearMarks(state);
        if (!FavouriteMarking::markAll(f.db, f.patterns, nullptr, &f.error))
            state.SkipWithError("favourites not marked");
    }
    state.counters["marked"] = f.markedRows();
    // An item is one title against one pattern, a million a run. The single pass is counted the
    // same way as the updates per pattern, which keeps the two rates comparable.
    state.SetItemsProcessed(state.iterations() * 50000 * 20);
}

constexpr int kCheckDays = 30;
constexpr int kCheckChannels = 60;

/** The listings of 30 days x 60 channels in a program folder, written as the downloads write
 *  them: one transaction per channel and day. */
struct PageCheckFixture
{
    PageCheckFixture()
    {
        auto db = Database::open(DbFile::Programmi, &error);
        for (int day = 0; day < kCheckDays; ++day) {
            for (int channel = 0; channel < kCheckChannels; ++channel) {
                inTransaction(*db, &error, [&] {
                    BulkStatement q(*db, kInsert, &error);
                    for (int line = 1; line <= kRowsPerFile; ++line) {
                        // The texts come from the 1,200 files of rows(), and the modulo starts
                        // them over when they run out: channel 40 on day 0 gives 1200 % 1200 = 0,
                        // the texts of channel 0 under another channel name.
                        const int file = (channel * kCheckDays + day) % kFiles;
                        bindRow(q, rows()[file * kRowsPerFile + line - 1], 20261212 + day, line,
                                QStringLiteral("Canale %1").arg(channel));
                        if (!q.exec(&error))
                            return false;
                    }
                    return true;
                });
            }
        }
        // Carries the log into the database file and empties it, so that the size read below
        // covers all the rows.
        QSqlQuery(*db).exec(QStringLiteral("PRAGMA wal_checkpoint(TRUNCATE)"));
        Database::closeAll();
        megabytes = double(QFileInfo(Database::path(DbFile::Programmi)).size()) / (1 << 20);
    }

    // As a member it is in place before the constructor's body opens the listings, and as the
    // first one it is destroyed last.
    BenchProgramFolder folder{std::initializer_list<const char *>{}};
    DbError error;
    double megabytes = 0;
};

void BM_ListingsPageCheck(benchmark::State &state)
{
    // Built on the first call, before the loop starts the timing.
    static PageCheckFixture fixture;
    for (auto _ : state) {
        if (DatabaseCheck::quickCheck(DbFile::Programmi).isError())
            state.SkipWithError("the page check failed");
    }
    state.counters["MB"] = fixture.megabytes;
    state.counters["rows"] = kCheckDays * kCheckChannels * kRowsPerFile;
}

// A fixed count becomes part of the benchmark's name, as in "BM_MarkFavourites/iterations:9";
// main() therefore looks the results up by the start of the name.
BENCHMARK(BM_ImportOurLayer)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_ImportSqliteC)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_MarkFavouritesPerPattern)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_MarkFavourites)->Unit(benchmark::kMillisecond)->Iterations(9);
BENCHMARK(BM_ListingsPageCheck)->Unit(benchmark::kMillisecond)->Iterations(9);

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    // Both lists are filled here because the import loops use them while the timer runs; otherwise
    // the first run would pay for building them.
    rows();
    channels();
    benchmark::Initialize(&argc, argv);
    BenchCollector collector;
    benchmark::RunSpecifiedBenchmarks(&collector);
    const auto find = &BenchCollector::find;
    const double ours = find(collector.itemsPerSecond, "BM_ImportOurLayer");
    const double plain = find(collector.itemsPerSecond, "BM_ImportSqliteC");
    std::printf("\nimport, our layer:     %.0f rows/s\n", ours);
    std::printf("import, plain C loop:  %.0f rows/s\n", plain);
    // The rate is 0 when a filter on the command line left the import out, and the division must
    // then be skipped. The ratio is above 1 when our layer is slower: 130,000 rows/s against our
    // 100,000 gives 1.30x.
    if (ours > 0)
        printFigure("day import, plain C loop / our layer", plain / ours, "x", "at most 1.30x");
    std::printf("favourite marking, one update per pattern: %.1f ms\n",
                find(collector.realMs, "BM_MarkFavouritesPerPattern"));
    // The slash in the name keeps BM_MarkFavouritesPerPattern, which starts with the same letters,
    // from matching.
    printFigure("favourite marking, 20 patterns x 50,000 titles",
                find(collector.realMs, "BM_MarkFavourites/"), "ms", "under 60 ms");
    printFigure("page check of the listings, 30 days x 60 channels (54,000 programmes)",
                find(collector.realMs, "BM_ListingsPageCheck"), "ms", "under 100 ms");
    benchmark::Shutdown();
    return 0;
}
