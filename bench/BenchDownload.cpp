// Speed of the whole download road.
//
// 60 active channels x 20 days x 30 programmes from the local test server on 127.0.0.1:
//  - the files alone: the 60 checks files and 1,200 day files fetched one after the other with
//    CopyURLToFile, nothing else (the limit for this shape);
//  - the walk as the program runs it: a request of the download service, on its worker, with
//    the download and processing windows following it (offscreen): checks files, the day test
//    of each day, the fetch, the import of each file, then the post-import processing
//    (durations over 15 days, favourite marking). Meanwhile a 5 ms timer of the window thread
//    records the longest gap between its ticks: how long the window ever stood still;
//  - the same walk on a thread of its own without the processing and without windows.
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
#include "acquisition/DownloadService.h"
#include "acquisition/DownloadViewImpl.h"
#include "acquisition/PostImport.h"
#include "app/Global.h"
#include "app/Server.h"
#include "platform/AppPaths.h"
#include "platform/ui/WindowRegistry.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QSqlQuery>
#include <QThread>
#include <QTimer>

#include <sys/resource.h>

#include <algorithm>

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

std::unique_ptr<Fixture> g_fixture;

Fixture &fixture()
{
    if (!g_fixture)
        g_fixture = std::make_unique<Fixture>();
    return *g_fixture;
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

/** The download window as the toolbar's command reaches it, with what follows the service. */
std::unique_ptr<DownloadViewImpl> g_view;

/** The longest gap between two ticks of the window thread's 5 ms timer in any walk, in ms. */
double g_longestStall = 0;

/** A request of the download service, as the toolbar's "Scarica" starts it without the
 *  highlights; returns when it is over. The window thread only runs its event loop meanwhile. */
void serviceWalk()
{
    if (!g_view)
        g_view = std::make_unique<DownloadViewImpl>();
    DownloadService *service = DownloadService::instance();
    QEventLoop loop;
    QObject::connect(service, &DownloadService::finished, &loop, &QEventLoop::quit);
    QElapsedTimer sinceTick;
    QTimer ticks;
    ticks.setInterval(5);
    QObject::connect(&ticks, &QTimer::timeout, &loop, [&sinceTick] {
        g_longestStall = std::max(g_longestStall, double(sinceTick.nsecsElapsed()) / 1e6);
        sinceTick.restart();
    });
    g_view->downloadSchedules();
    if (!service->isRunning()) {
        ++g_failures;
        return;
    }
    sinceTick.start();
    ticks.start();
    loop.exec();
}

/** The walk alone on a thread of its own, without windows and without the processing. */
void threadWalk()
{
    DownloadCycle::Hooks hooks;
    hooks.postImport = [] {};
    std::unique_ptr<QThread> thread(QThread::create([hooks] {
        DownloadCycle(nullptr, hooks).CICLO_TELEVISIONI();
        Database::closeAll();
    }));
    thread->start();
    thread->wait();
}

void walk(benchmark::State &state, bool postImport)
{
    fixture();
    for (auto _ : state) {
        state.PauseTiming();
        emptyListings();
        state.ResumeTiming();
        if (postImport)
            serviceWalk();
        else
            threadWalk();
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
    QApplication app(argc, argv);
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
        printFigure("download walk / its files alone", walk / files, "x", "at most 1.2x");
        std::printf("walk without post-import / files alone: %5.2fx\n", walkOnly / files);
    }
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    printFigure("download walk, peak memory", double(usage.ru_maxrss) / 1024.0, "MB",
                "under 100 MB");
    printFigure("download walk, window thread's longest stall", g_longestStall, "ms",
                "under 50 ms");
    int bigRows = 0;
    double bigMs = 0;
    const double bigGrowth = bigDayFile(&bigRows, &bigMs);
    std::printf("day file of 16 MiB, short lines: %d rows in %.0f ms\n", bigRows, bigMs);
    if (bigRows < 900000)
        ++g_failures;
    printFigure("import of a 16 MiB day file, peak memory growth", bigGrowth, "MB", "under 50 MB");
    std::printf("failures: %d\n", g_failures);
    benchmark::Shutdown();
    // The windows and the program folder go while the application object is there.
    DownloadService::shutdown();
    WindowRegistry::unloadAll();
    g_view.reset();
    g_fixture.reset();
    return g_failures == 0 ? 0 : 1;
}
