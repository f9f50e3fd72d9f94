// Writing card pages: the whole run of a page writer (template read, query, filling, the page
// written in Windows-1252), from our shipped templates.
//
// Day card: 40 programmes of one channel, each with a description (target: under 5 ms).
// Search page: 500 programmes with the search parameters (target: under 40 ms), once through the
// engine alone and once with the wait window, its progress texts and a yield per programme, as
// the search window runs it.
#include "SampleListings.h"
#include "app/Database.h"
#include "app/Global.h"
#include "app/ui/ProgressWindows.h"
#include "cards/DayCard.h"
#include "cards/PageWriter.h"
#include "platform/ui/WindowRegistry.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QSqlQuery>

#include "BenchCollector.h"
#include "BenchProgramFolder.h"

#include <benchmark/benchmark.h>

#include <map>

namespace {

const QDate kDay(2026, 3, 14);

/** A program folder with the shipped databases and templates, and the sample listings. */
class BenchFolder
{
public:
    BenchFolder()
    {
        DbError error;
        const auto db = Database::open(DbFile::Programmi, &error);
        SampleListings::insert(*db, QStringLiteral("Rai 1"), kDay, SampleListings::busyDay(40),
                               &error);
        // 500 more over ten channels and days for the search page.
        for (int i = 0; i < 10; ++i)
            SampleListings::insert(*db, QStringLiteral("Canale %1").arg(i), kDay.addDays(i % 5),
                                   SampleListings::busyDay(50), &error);
    }

private:
    BenchProgramFolder m_folder{"htmlcards/Moderna.htm", "htmlricerche/Moderna.htm"};
};

void BM_DayCard40(benchmark::State &state)
{
    PageWriter::Run run;
    run.currentDate = kDay;
    run.openQuery = [](const QSqlDatabase &db, QSqlQuery *query, DbError *error) {
        return DayCard::openDayQuery(db, QStringLiteral("Rai 1"), kDay, query, error);
    };
    run.logo = [](const CardRecord &first) {
        return DayCard::logoFile(first.palinsesto);
    };
    for (auto _ : state) {
        PageWriter writer(WriterParams::dayCard());
        writer.start(QStringLiteral("Moderna.htm"));
        const PageWriter::Result result = writer.write(run);
        if (result.records != 40 || !result.written)
            state.SkipWithError("day card not written");
    }
}

void searchPage(benchmark::State &state, ProgressReport *progress)
{
    PageWriter::Run run;
    run.currentDate = kDay;
    run.openQuery = [](const QSqlDatabase &db, QSqlQuery *query, DbError *error) {
        return Database::exec(db,
                              QStringLiteral("SELECT ") + CardRecord::columns()
                                  + QStringLiteral(" FROM Programmi WHERE [Palinsesto] LIKE "
                                                   "'Canale %' ORDER BY [Data]"),
                              {}, query, error);
    };
    for (auto _ : state) {
        PageWriter writer(WriterParams::search(), progress);
        writer.start(QStringLiteral("Moderna.htm"));
        const PageWriter::Result result = writer.write(run);
        if (result.records != 500 || !result.written)
            state.SkipWithError("search page not written");
    }
}

void BM_SearchPage500(benchmark::State &state)
{
    searchPage(state, nullptr);
}

void BM_SearchPage500WithWaitWindow(benchmark::State &state)
{
    ProgressWindows progress;
    searchPage(state, &progress);
}

BENCHMARK(BM_DayCard40)->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK(BM_SearchPage500)->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK(BM_SearchPage500WithWaitWindow)->Unit(benchmark::kMillisecond)->MinTime(1.0);

} // namespace

int main(int argc, char *argv[])
{
    BenchProgramFolder::quietNotes();
    QApplication app(argc, argv);
    BenchFolder folder;
    benchmark::Initialize(&argc, argv);
    BenchCollector collector;
    benchmark::RunSpecifiedBenchmarks(&collector);
    WindowRegistry::unloadAll();
    Database::closeAll();
    const auto ms = [&](const char *name) { return BenchCollector::find(collector.realMs, name); };
    std::printf("\n");
    printFigure("day card, 40 programmes with descriptions", ms("BM_DayCard40/"), "ms per page",
                "under 5 ms");
    printFigure("search page, 500 programmes", ms("BM_SearchPage500/"), "ms per page",
                "under 40 ms");
    std::printf("  with the wait window and its yields:     %.2f ms per page\n",
                ms("BM_SearchPage500WithWaitWindow/"));
    benchmark::Shutdown();
    return 0;
}
