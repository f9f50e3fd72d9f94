// The listing pages over a full month of listings: 31 days x 60 channels x 30 programmes
// (55,800 rows), each page written from our shipped templates into its file.
//
// Search: two words to the written page (target: under 100 ms), once with 500 programmes found
// (the page is full) and once with none (the whole month is read).
// MyTV: 31 days with 300 marked programmes (target: under 100 ms).
// Report: one kind over one day's afternoon and evening (target: under 20 ms).
// Each page once through the writer alone and once with the wait window and its yields, as the
// windows run it.
#include "SampleListings.h"
#include "app/Database.h"
#include "app/Global.h"
#include "app/ui/ProgressWindows.h"
#include "cards/ListingQueries.h"
#include "cards/MyTvPage.h"
#include "cards/PageWriter.h"
#include "platform/MessageSink.h"
#include "platform/ui/WindowRegistry.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QSqlQuery>

#include "BenchCollector.h"
#include "BenchProgramFolder.h"

#include <benchmark/benchmark.h>

namespace {

// Fills a temporary program folder with a month of made-up listings, then times how long the
// search, MyTV and report pages take to be written from it. main builds the folder once; the
// benchmarks open nothing themselves and rely on the program's paths already pointing at it. Each
// timed round makes a new writer, starts it with a template and lets it write the page, and the
// result is checked so that a wrong page gives an error instead of a figure. The collector's times
// are printed beside their targets at the end.
const QDate kFirstDay(2026, 3, 1);
constexpr int kDays = 31;
constexpr int kChannels = 60;
constexpr int kPerDay = 30;
// Has to divide the number of rows evenly: 55,800 / 300 = 186. With 400 the step would round down
// to 139 and 402 rows would be marked, so BM_MyTv300 would report an error.
constexpr int kMarked = 300;

/** Message boxes answered at once: a full search page says so every time. */
class QuietMessages : public MessageSink
{
public:
    // Returns without showing a box, so no timed round waits for a click.
    int ask(const MessageRequest &request) override
    {
        ++count;
        return safeAnswer(request.buttons);
    }
    int count = 0;
};

/** A program folder with the shipped templates and a month of listings. */
class BenchFolder
{
public:
    BenchFolder() { fill(); }

    int rows = 0;
    int marked = 0;

private:
    // Built before the constructor's body runs, as members are, so the databases and paths are in
    // place when fill() opens Programmi. The folder is temporary and goes when this object does.
    BenchProgramFolder m_folder{"htmlricerche/Moderna.htm", "htmlreport/Moderna.htm",
                                "mytv/Capiente.htm"};

    void fill()
    {
        DbError error;
        const auto db = Database::open(DbFile::Programmi, &error);
        const std::vector<SampleRow> day = SampleListings::busyDay(kPerDay);
        // One transaction holds the whole month, so the 55,800 inserts are not committed one by
        // one.
        inTransaction(*db, &error, [&] {
            BulkStatement insert(
                *db,
                QStringLiteral("INSERT INTO Programmi ([Data], [ORA], [Titolo], [Palinsesto], "
                               "[Numerazione], [Type], [Descrizione], [Durata], [Genere], "
                               "[Marked], [Promemoria], [Registra]) "
                               "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                &error);
            // Marks spread over the month: every 186th programme, 300 in all.
            const int every = kDays * kChannels * kPerDay / kMarked;
            for (int d = 0; d < kDays; ++d) {
                // The day as a number: 1 March 2026 becomes 20260301, the last day 20260331.
                const int key = kFirstDay.addDays(d).toString(QStringLiteral("yyyyMMdd")).toInt();
                for (int c = 0; c < kChannels; ++c) {
                    const QString channel = QStringLiteral("Canale %1").arg(c + 1);
                    for (int n = 0; n < kPerDay; ++n) {
                        // Titles and kinds rotate with the channel, so days differ across
                        // channels as they do in real listings.
                        const SampleRow &p = day[size_t((n + c) % kPerDay)];
                        // Uses the count before this row is added, so rows 0, 186, 372 and so on
                        // up to 55,614 are marked.
                        const bool mark = rows % every == 0;
                        // Positions start at 1 and follow the column list of the INSERT; a column
                        // added there shifts the ones after it.
                        insert.bindInt(1, key);
                        insert.bindText(2, p.ora);
                        insert.bindText(3, p.titolo);
                        insert.bindText(4, channel);
                        insert.bindInt(5, n + 1);
                        insert.bindText(6, p.type);
                        insert.bindText(7, p.descrizione);
                        // Lengths go round 30, 45, 60 and 75 with the row's place in the day.
                        insert.bindInt(8, 30 + (n % 4) * 15);
                        insert.bindText(9, p.type);
                        insert.bindText(10, mark ? QStringLiteral("1") : QString());
                        insert.bindText(11, QString());
                        insert.bindText(12, QString());
                        if (!insert.exec(&error))
                            return false;
                        ++rows;
                        marked += mark;
                    }
                }
            }
            return true;
        });
    }
};

// Times one search page per round. The options and the wait window are made before the loop and
// stay out of the timing, while making and starting the writer is part of it.
void search(benchmark::State &state, const QString &words, int expected, bool withWindow)
{
    ListingQueries::SearchOptions options;
    options.words = words;
    ProgressWindows progress;
    for (auto _ : state) {
        PageWriter writer(WriterParams::search(), withWindow ? &progress : nullptr);
        writer.start(QStringLiteral("Moderna.htm"));
        PageWriter::Run run;
        run.currentDate = kFirstDay;
        // The writer supplies the database and the row limit; this only adds the words and the
        // first day.
        run.readRecords = [&](const QSqlDatabase &db, int limit, std::vector<CardRecord> *records,
                              DbError *error) {
            return ListingQueries::readSearch(db, options, kFirstDay, limit, records, error);
        };
        const PageWriter::Result result = writer.write(run);
        if (result.records != expected || !result.written)
            state.SkipWithError("search page not as expected");
    }
}

// Each sample row is stored once per channel-day, 31 x 60 = 1,860 times, so a single one that
// matches is enough to fill the page of 500.
void BM_SearchTwoWords500(benchmark::State &state)
{
    search(state, QStringLiteral("ragazza faro"), 500, false);
}

void BM_SearchTwoWords500WithWaitWindow(benchmark::State &state)
{
    search(state, QStringLiteral("ragazza faro"), 500, true);
}

void BM_SearchTwoWordsNone(benchmark::State &state)
{
    // Nothing found: every programme of the month is read to the end.
    search(state, QStringLiteral("orso polare"), 0, false);
}

// The expected row count is the number of marks set by fill(), so this also checks that the marks
// reached the database.
void BM_MyTv300(benchmark::State &state, bool withWindow)
{
    ProgressWindows progress;
    const QLocale italian(QLocale::Italian, QLocale::Italy);
    for (auto _ : state) {
        MyTvWriter writer(withWindow ? &progress : nullptr);
        writer.start(QStringLiteral("Capiente.htm"));
        const MyTvWriter::Result result = writer.write(kFirstDay, italian);
        if (result.rows != kMarked || !result.written)
            state.SkipWithError("MyTV page not as expected");
    }
}

void BM_Report(benchmark::State &state, bool withWindow)
{
    ProgressWindows progress;
    for (auto _ : state) {
        PageWriter writer(WriterParams::report(), withWindow ? &progress : nullptr);
        writer.start(QStringLiteral("Moderna.htm"));
        PageWriter::Run run;
        run.currentDate = kFirstDay.addDays(10);
        // Captures run by reference and reads its date when called, so run must outlive the write.
        run.readRecords = [&](const QSqlDatabase &db, int limit, std::vector<CardRecord> *records,
                              DbError *error) {
            return ListingQueries::readReport(db, QStringLiteral("Notiziario"), run.currentDate,
                                              QStringLiteral("12:00"), QStringLiteral("23:59"),
                                              limit, records, error);
        };
        const PageWriter::Result result = writer.write(run);
        // The number found depends on the sample rows, so only an empty report counts as an error;
        // the count is shown as a counter.
        if (result.records == 0 || !result.written)
            state.SkipWithError("report not written");
        state.counters["programmes"] = result.records;
    }
}

// MinTime adds "/min_time:..." to the reported name. main looks for "BM_SearchTwoWords500/" with
// that slash, which tells it apart from the WithWaitWindow variant.
BENCHMARK(BM_SearchTwoWords500)->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK(BM_SearchTwoWords500WithWaitWindow)->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK(BM_SearchTwoWordsNone)->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK_CAPTURE(BM_MyTv300, alone, false)->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK_CAPTURE(BM_MyTv300, withWaitWindow, true)->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK_CAPTURE(BM_Report, alone, false)->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK_CAPTURE(BM_Report, withWaitWindow, true)->Unit(benchmark::kMillisecond)->MinTime(1.0);

} // namespace

int main(int argc, char *argv[])
{
    BenchProgramFolder::quietNotes();
    QApplication app(argc, argv);
    QuietMessages messages;
    // Set before the folder is filled and the pages are written, so their messages come here.
    MessageSink::setCurrent(&messages);
    BenchFolder folder;
    std::printf("listings: %d programmes, %d marked\n", folder.rows, folder.marked);
    benchmark::Initialize(&argc, argv);
    BenchCollector collector;
    benchmark::RunSpecifiedBenchmarks(&collector);
    // Windows go while the application still exists, and the databases close before the temporary
    // folder is removed at the end of main.
    WindowRegistry::unloadAll();
    Database::closeAll();
    // messages is a local of main, so the sink must not keep pointing at it.
    MessageSink::setCurrent(nullptr);
    const auto ms = [&](const char *name) {
        return BenchCollector::find(collector.realMs, name);
    };
    std::printf("\nover %d programmes:\n", folder.rows);
    // Only the runs with the writer alone are printed against a target; the wait-window and
    // none-found figures stand for comparison.
    printFigure("search, two words, 500 found", ms("BM_SearchTwoWords500/"), "ms per page",
                "under 100 ms");
    std::printf("  with the wait window:          %6.2f ms per page\n",
                ms("BM_SearchTwoWords500WithWaitWindow/"));
    std::printf("search, two words, none found:   %6.2f ms per page\n",
                ms("BM_SearchTwoWordsNone/"));
    printFigure("MyTV page, 31 days, 300 marked", ms("BM_MyTv300/alone"), "ms per page",
                "under 100 ms");
    std::printf("  with the wait window:          %6.2f ms per page\n",
                ms("BM_MyTv300/withWaitWindow"));
    printFigure("daily report, one day", ms("BM_Report/alone"), "ms per page", "under 20 ms");
    std::printf("  with the wait window:          %6.2f ms per page\n",
                ms("BM_Report/withWaitWindow"));
    benchmark::Shutdown();
    return 0;
}
