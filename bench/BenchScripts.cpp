// One channel-day of a page script: the realistic script of the tests over a 200 KB broadcaster
// page with 40 programmes. A run loads the script, writes the fetched page (the network left
// out), splits it into lines, runs both sections and writes the 40 rows into Programmi.
// Target: under 20 ms per channel-day.
#include "BenchCollector.h"
#include "acquisition/PageSplit.h"
#include "acquisition/ScriptRunner.h"
#include "acquisition/ScriptsTV.h"
#include "app/Global.h"
#include "app/Schema.h"
#include "platform/AppPaths.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QSqlQuery>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>

namespace {

const QString kServer = QStringLiteral("http://guida.test");
const QString kDay = QStringLiteral("20260115");

QByteArray fixture(const char *name)
{
    QFile file(QStringLiteral(ORVANEL_FIXTURES "/") + QLatin1String(name));
    if (!file.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "missing fixture %s\n", name);
        std::exit(1);
    }
    return file.readAll();
}

/** Hands the page over as a local copy: what the transfer layer leaves in the file. */
class LocalFetchers : public ScriptFetchers
{
public:
    bool SCARICA_PAGINA_WEB(const QString &url, const QString &fileName) override
    {
        QFile::remove(fileName);
        if (url != m_pageUrl)
            return false;
        QFile file(fileName);
        return file.open(QIODevice::WriteOnly) && file.write(m_page) == m_page.size();
    }
    QString SCARICA_TESTO_WEB(const QString &) override { return {}; }
    void SPEZZA_RIGHE_PAGINA() override { PageSplit::SPEZZA_RIGHE_PAGINA(); }
    void SPEZZA_RIGHE_PAGINA_WEB() override { PageSplit::SPEZZA_RIGHE_PAGINA_WEB(); }

    QString m_pageUrl = kServer + QStringLiteral("/guida/rete-aurora/2026-01-15.html");
    QByteArray m_page = fixture("guida-rete-aurora.html");
};

class CountingRows : public ScriptRowSink
{
public:
    void addRow(const ScriptRow &) override { ++rows; }
    int rows = 0;
};

/** A program folder with the shipped databases and the script in TempDir. */
struct Folder
{
    Folder()
    {
        AppPaths::createProgramFolders(dir.path());
        for (DbFile file : {DbFile::Programmi, DbFile::Config}) {
            DbError error;
            if (!Schema::create(file, dir.filePath("database/" + Database::fileName(file)), true,
                                &error)) {
                std::fprintf(stderr, "%s\n", qPrintable(error.text()));
                std::exit(1);
            }
        }
        Global::setPaths(dir.path());
        QByteArray script = fixture("guida-script.txt");
        script.replace("%SERVER%", kServer.toLatin1()).replace("%CANALE%", "rete-aurora");
        QFile file(dir.filePath("TempDir/script.txt"));
        if (!file.open(QIODevice::WriteOnly) || file.write(script) != script.size())
            std::exit(1);
    }
    ~Folder()
    {
        Database::closeAll();
        AppPaths::setProgramFolder(QString());
    }
    QTemporaryDir dir;
};

/** Runs the channel-day until the timing is steady; counts the rows saved per second. */
void runChannelDays(benchmark::State &state, ScriptRowSink &rows)
{
    Folder folder;
    LocalFetchers fetchers;
    HeadlessScriptRecord record;
    HeadlessCoverLoader covers;
    ScriptsTV engine;
    ScriptRunner runner(engine);
    const ScriptRun run{.GiornoImport = kDay,
                        .PalinsestoImport = QStringLiteral("Rete Aurora"),
                        .host = {&fetchers, &record, &rows, &covers, {}}};
    int saved = 0;
    for (auto _ : state) {
        const ScriptRunner::Result result = runner.runDay(run);
        if (result.rows != 40 || result.outcome != ScriptRunner::Outcome::Completed) {
            state.SkipWithError("the script did not save 40 rows");
            return;
        }
        saved += result.rows;
    }
    state.counters["rows/s"] = benchmark::Counter(saved, benchmark::Counter::kIsRate);
    if (dynamic_cast<ProgrammiWriter *>(&rows)) {
        DbError error;
        auto db = Database::open(DbFile::Programmi, &error);
        QSqlQuery count(*db);
        count.exec(QStringLiteral("SELECT count(*) FROM Programmi"));
        if (!count.next() || count.value(0).toInt() != saved)
            state.SkipWithError("the rows did not all reach the database");
    }
}

void BM_ChannelDay(benchmark::State &state)
{
    ProgrammiWriter writer;
    runChannelDays(state, writer);
}

void BM_ChannelDayWithoutDatabase(benchmark::State &state)
{
    CountingRows rows;
    runChannelDays(state, rows);
}

BENCHMARK(BM_ChannelDay)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_ChannelDayWithoutDatabase)->Unit(benchmark::kMillisecond)->MinTime(2.0);

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    BenchCollector collector;
    benchmark::RunSpecifiedBenchmarks(&collector);
    std::printf("\n");
    printFigure("page script, one channel-day",
                BenchCollector::find(collector.realMs, "BM_ChannelDay/"), "ms", "under 20 ms");
    benchmark::Shutdown();
    return 0;
}
