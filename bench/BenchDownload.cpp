// Speed of the whole download road.
//
// 60 active channels x 20 days x 30 programmes from the local test server on 127.0.0.1:
//  - the files alone: the 60 checks files and 1,200 day files fetched one after the other with
//    CopyURLToFile, nothing else (the limit for this shape);
//  - the walk as the unattended download runs it, without a window: checks files, the day test
//    of each day, the fetch, the import of each file, then the post-import processing
//    (durations over 15 days, favourite marking);
//  - the same walk without the post-import processing.
// Every walk starts from empty listings. Peak memory is the process's resident high-water mark.
// Last, the import of one day file as large as a day file may be (16 MiB of short lines): the
// growth of the peak memory while it is fetched and stored.
#include "BenchCollector.h"
#include "Fakes.h"
#include "ListingsFixture.h"
#include "TestHttpServer.h"
#include "TestProgramFolder.h"
#include "acquisition/AcquisitionState.h"
#include "acquisition/DownloadCycle.h"
#include "acquisition/PostImport.h"
#include "app/Global.h"
#include "app/Server.h"
#include "platform/AppPaths.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QSqlQuery>

#include <sys/resource.h>

#include <cstdio>

namespace {

constexpr int kChannels = 60;
constexpr int kDays = 20;
constexpr int kLines = 30;
constexpr int kRows = kChannels * kDays * kLines;
constexpr int kFiles = kChannels * (kDays + 1);
const QDate kToday(2026, 12, 12);

struct Fixture
{
    Fixture()
        : folder(TestProgramFolder::EmptyTables)
        , clock(QDateTime(kToday, QTime(10, 30)))
    {
        QList<ListingsFixture::Channel> channels;
        for (int code = 1; code <= kChannels; ++code) {
            channels.append({code, QStringLiteral("Canale %1").arg(code), true, code});
            ListingsFixture::serveChannel(server, code, kToday, kDays, kLines);
            urls << server.url(QString::fromLatin1(ListingsFixture::checksPath(code)));
            for (int d = 0; d < kDays; ++d)
                urls << server.url(
                    QString::fromLatin1(ListingsFixture::dayPath(code, kToday.addDays(d))));
        }
        ListingsFixture::setChannels(channels);
        QSqlQuery favourite(folder.db(DbFile::Preferiti));
        favourite.exec(QStringLiteral("INSERT INTO Preferiti (Titolo) VALUES ('1-2026121*'), "
                                      "('Film_*'), ('Tg1')"));
        qputenv(Server::EnvironmentVariable, server.baseUrl().toUtf8());
        Global::Config.CheckUpdate = false;
    }

    TestProgramFolder folder;
    FakeClock clock;
    TestHttpServer server;
    QStringList urls;
};

Fixture &fixture()
{
    static Fixture f;
    return f;
}

int g_failures = 0;

void emptyListings()
{
    QSqlQuery query(fixture().folder.db(DbFile::Programmi));
    query.exec(QStringLiteral("DELETE FROM Programmi"));
}

void BM_FilesAlone(benchmark::State &state)
{
    Fixture &f = fixture();
    UrlFetch fetch;
    const QString target = AppPaths::path(u"\\TempDir\\dbuff.txt");
    for (auto _ : state) {
        for (const QString &url : std::as_const(f.urls)) {
            fetch.DownloadFallito = false;
            fetch.CopyURLToFile(url, target);
            if (fetch.DownloadFallito)
                ++g_failures;
        }
    }
    state.SetItemsProcessed(state.iterations() * kFiles);
}

void walk(benchmark::State &state, bool postImport)
{
    fixture();
    for (auto _ : state) {
        state.PauseTiming();
        emptyListings();
        DownloadCycle::Hooks hooks;
        if (!postImport)
            hooks.postImport = [] {
            };
        DownloadCycle cycle(nullptr, hooks);
        state.ResumeTiming();
        cycle.CICLO_TELEVISIONI();
    }
    if (ListingsFixture::programmeCount() != kRows)
        ++g_failures;
    state.SetItemsProcessed(state.iterations() * kRows);
}

void BM_Walk(benchmark::State &state)
{
    walk(state, true);
}

void BM_WalkWithoutPostImport(benchmark::State &state)
{
    walk(state, false);
}

void BM_PostImportAlone(benchmark::State &state)
{
    fixture();
    for (auto _ : state)
        PostImport().ELABORA_DURATA();
    state.SetItemsProcessed(state.iterations() * kRows);
}

/** Peak memory growth, in MB, of importing one day file of the largest size allowed. */
double bigDayFile(int *rows, double *ms)
{
    Fixture &f = fixture();
    const QByteArray line = "06:00\xA7\xA7\xA7\xA7\xA7\xA7\xA7\xA7\xA7\xA7\r\n";
    QByteArray file;
    file.reserve(Acquisition::FileLimitBytes);
    while (file.size() + line.size() <= Acquisition::FileLimitBytes)
        file += line;
    f.server.setRoute(ListingsFixture::dayPath(1, kToday), file);
    emptyListings();
    file.clear();
    file.squeeze();
    resetPeakMemory();
    const long before = procStatusKilobytes("VmHWM:");
    QElapsedTimer timer;
    timer.start();
    DownloadCycle(nullptr).SCARICA_TV_DATABASE(kToday.toString(u"yyyyMMdd"), 1, 1,
                                               QStringLiteral("Canale 1"));
    *ms = double(timer.elapsed());
    *rows = ListingsFixture::programmeCount();
    return double(procStatusKilobytes("VmHWM:") - before) / 1024.0;
}

// The waits are the work here, so the rates are per wall-clock second.
BENCHMARK(BM_FilesAlone)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
BENCHMARK(BM_WalkWithoutPostImport)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
BENCHMARK(BM_Walk)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
BENCHMARK(BM_PostImportAlone)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    TestHttpServer::clearProxyEnvironment();
    fixture();
    benchmark::Initialize(&argc, argv);
    BenchCollector collector;
    benchmark::RunSpecifiedBenchmarks(&collector);
    const double files = BenchCollector::find(collector.realMs, "BM_FilesAlone");
    const double walkOnly = BenchCollector::find(collector.realMs, "BM_WalkWithoutPostImport");
    const double walk = BenchCollector::find(collector.realMs, "BM_Walk/");
    const double post = BenchCollector::find(collector.realMs, "BM_PostImportAlone");
    std::printf("\n%d channels x %d days x %d programmes (%d rows, %d files)\n", kChannels, kDays,
                kLines, kRows, kFiles);
    std::printf("files alone:                 %8.0f ms\n", files);
    std::printf("walk without post-import:    %8.0f ms  %8.0f rows/s\n", walkOnly,
                walkOnly > 0 ? kRows / (walkOnly / 1000) : 0.0);
    std::printf("walk with post-import:       %8.0f ms  %8.0f rows/s\n", walk,
                walk > 0 ? kRows / (walk / 1000) : 0.0);
    std::printf("post-import alone:           %8.0f ms\n", post);
    if (files > 0) {
        printFigure("download walk / its files alone", walk / files, "x", "at most 2x");
        std::printf("walk without post-import / files alone: %5.2fx\n", walkOnly / files);
    }
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    printFigure("download walk, peak memory", double(usage.ru_maxrss) / 1024.0, "MB",
                "under 100 MB");
    int bigRows = 0;
    double bigMs = 0;
    const double bigGrowth = bigDayFile(&bigRows, &bigMs);
    std::printf("day file of 16 MiB, short lines: %d rows in %.0f ms\n", bigRows, bigMs);
    if (bigRows < 900000)
        ++g_failures;
    printFigure("import of a 16 MiB day file, peak memory growth", bigGrowth, "MB", "under 50 MB");
    std::printf("failures: %d\n", g_failures);
    benchmark::Shutdown();
    return g_failures == 0 ? 0 : 1;
}
