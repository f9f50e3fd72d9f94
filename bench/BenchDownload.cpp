// Speed of the whole download road.
//
// 60 active channels x 20 days x 30 programmes from the local test server on 127.0.0.1:
//  - the files alone: the 60 checks files and 1,200 day files fetched one after the other as
//    the walk fetches them (a checks file into its file, a small day file into memory), nothing
//    else (the limit for this shape);
//  - the walk as the program runs it: a request of the download service, on its worker, with
//    the download and processing windows following it (offscreen): checks files, the day test
//    of each day, the fetch, the import of each file, then the post-import processing
//    (durations over 15 days, favourite marking). Meanwhile a 5 ms timer of the window thread
//    records the longest gap between its ticks: how long the window ever stood still;
//  - the same walk on a thread of its own without the processing and without windows;
//  - the files alone again, each day file handed as it comes to a thread that stores it as the
//    walk's storer does (a connection per channel, a transaction per day), until the last day is
//    stored. It tells the walk's own cost from what storing beside the fetches costs them on this
//    machine: a thread storing beside the fetch chain can slow it, with processors to spare, by
//    an amount that changes with the machine's state, and every walk stores. Unlike the walk's
//    storer it writes the log back itself, as SQLite does by default; the fetches never wait for
//    a store here, so that only moves work between the threads beside them.
// Every walk, and the stores beside the files, start from empty listings. Peak memory is the
// process's resident high-water mark.
//
// How the ratio "download walk / its files alone" is taken: this machine's speed drifts by
// 20-40% within a minute, so the two sides are measured side by side, not one after the other.
// After one round that only warms up (the server's files, the page cache, the service's worker
// and windows), each of kRounds rounds (or the number given with --rounds=N) runs the files
// alone, the walk and the walk without post-import once each, the even rounds in that order and
// the odd ones backwards, so that a steady drift falls on every side alike. Each round gives its
// own ratios; the figure is their median, printed with their range and the median times of the
// sides. A burst of load spoils a round or two, not the figure.
//
// Last, the import of one day file as large as a day file may be (16 MiB of short lines): the
// growth of the peak memory while it is fetched and stored.
#include "BenchCollector.h"
#include "Fakes.h"
#include "ListingsFixture.h"
#include "TestHttpServer.h"
#include "TestProgramFolder.h"
#include "acquisition/AcquisitionState.h"
#include "acquisition/DayFile.h"
#include "acquisition/DownloadCycle.h"
#include "acquisition/DownloadService.h"
#include "acquisition/DownloadViewImpl.h"
#include "acquisition/Listings.h"
#include "acquisition/PostImport.h"
#include "app/DayKey.h"
#include "app/Global.h"
#include "app/Server.h"
#include "platform/AppPaths.h"
#include "platform/ui/WindowRegistry.h"

#include <QApplication>
#include <QBuffer>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QSqlQuery>
#include <QThread>
#include <QTimer>

#include <sys/resource.h>

#include <algorithm>
#include <array>
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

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
            const QString name = QStringLiteral("Canale %1").arg(code);
            channels.append({code, name, true, code});
            ListingsFixture::serveChannel(server, code, kToday, kDays, kLines);
            files.push_back(
                {server.url(QString::fromLatin1(ListingsFixture::checksPath(code))), name, 0});
            for (int d = 0; d < kDays; ++d) {
                const QDate date = kToday.addDays(d);
                files.push_back(
                    {server.url(QString::fromLatin1(ListingsFixture::dayPath(code, date))), name,
                     DayKey::of(date)});
            }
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
    /** A file of the walk, in the walk's order. */
    struct File
    {
        QString url;
        QString channel;
        int day = 0; ///< 0 for a checks file
    };
    std::vector<File> files;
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

/**
 * Stores day files on a thread of its own, in the order they are handed over, as the walk's
 * storer does: one connection for a channel's days, one transaction for each day, the day read
 * as it is stored. Gone when every day handed over is stored.
 */
class StoresBeside
{
public:
    StoresBeside()
        : m_thread([this] { run(); })
    {}

    /** Waits for the last store; its failures count once the thread is gone. */
    ~StoresBeside()
    {
        {
            std::lock_guard lock(m_lock);
            m_quit = true;
        }
        m_added.notify_one();
        m_thread.join();
        g_failures += m_failures;
    }

    void add(const QString &channel, int day, QByteArray body)
    {
        std::lock_guard lock(m_lock);
        m_days.push_back({channel, day, std::move(body)});
        m_added.notify_one();
    }

private:
    struct Day
    {
        QString channel;
        int day = 0;
        QByteArray body;
    };

    void run()
    {
        std::optional<Listings::ChannelDays> days;
        std::unique_lock lock(m_lock);
        for (;;) {
            m_added.wait(lock, [this] { return m_quit || !m_days.empty(); });
            if (m_days.empty())
                break;
            Day job = std::move(m_days.front());
            m_days.pop_front();
            lock.unlock();
            if (!days || days->channel() != Listings::storedChannelName(job.channel))
                days.emplace(job.channel);
            QBuffer file(&job.body);
            file.open(QIODevice::ReadOnly);
            DayFile::Reader reader(&file);
            Listings::StoreResult stored;
            DbError error;
            if (!days->store(job.day,
                             Listings::ChannelDays::Utf8RowSource(
                                 [&reader](DayFile::Utf8Row *row) { return reader.next(row); }),
                             false, &stored, &error)) {
                std::fprintf(stderr, "%s %d not stored: %s\n", qPrintable(job.channel), job.day,
                             qPrintable(error.text()));
                ++m_failures;
            } else if (stored.stored != kLines) {
                std::fprintf(stderr, "%s %d: %d of %d programmes stored\n",
                             qPrintable(job.channel), job.day, stored.stored, kLines);
                ++m_failures;
            }
            lock.lock();
        }
        lock.unlock();
        days.reset();
        Database::closeAll();
    }

    std::mutex m_lock;
    std::condition_variable m_added;
    std::deque<Day> m_days;
    bool m_quit = false;
    int m_failures = 0; ///< the storing thread's own until it is gone
    std::thread m_thread;
};

/** One pass of the files alone: every file of the walk fetched once, one after the other; with
 *  `stores`, each day file is handed to them as it comes. */
void filesAlone(StoresBeside *stores = nullptr)
{
    Fixture &f = fixture();
    UrlFetch fetch;
    const QString target = AppPaths::path(u"\\TempDir\\dbuff.txt");
    for (const Fixture::File &file : f.files) {
        const bool dayFile = file.day != 0;
        fetch.DownloadFallito = false;
        fetch.startCopy(file.url, target, {},
                        dayFile ? UrlFetch::SmallFile::InMemory : UrlFetch::SmallFile::ToDisk);
        fetch.finishCopy();
        std::optional<QByteArray> body = fetch.takeBody();
        if (fetch.DownloadFallito || body.has_value() != dayFile)
            ++g_failures;
        else if (stores && body)
            stores->add(file.channel, file.day, std::move(*body));
    }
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

/** The walk from empty listings, with or without the post-import processing; its time in ms. */
double timedWalk(bool postImport)
{
    fixture();
    emptyListings();
    QElapsedTimer timer;
    timer.start();
    if (postImport)
        serviceWalk();
    else
        threadWalk();
    const double ms = double(timer.nsecsElapsed()) / 1e6;
    if (ListingsFixture::programmeCount() != kRows)
        ++g_failures;
    return ms;
}

double timedFilesAlone()
{
    QElapsedTimer timer;
    timer.start();
    filesAlone();
    return double(timer.nsecsElapsed()) / 1e6;
}

/** The files alone with their days stored beside them, from empty listings, until the last day
 *  is stored; the time in ms. */
double timedFilesStored()
{
    fixture();
    emptyListings();
    QElapsedTimer timer;
    timer.start();
    {
        StoresBeside stores;
        filesAlone(&stores);
    }
    const double ms = double(timer.nsecsElapsed()) / 1e6;
    if (ListingsFixture::programmeCount() != kRows)
        ++g_failures;
    return ms;
}

/** The times of one round, in ms. */
struct Round
{
    double files = 0;
    double walk = 0;
    double walkOnly = 0; ///< without post-import
    double filesStored = 0; ///< the files alone with their stores beside them
};

/** One round: the four sides once each; backwards when `backwards`. */
Round runRound(bool backwards)
{
    Round round;
    // The server logs every request: 1,260 of them per side would grow the process by some
    // 1.5 MB each time, which is the fixture's memory, not the walk's.
    const auto clearLog = [] { fixture().server.clearLog(); };
    const std::array<std::function<void()>, 4> sides = {
        [&round] { round.files = timedFilesAlone(); },
        [&round] { round.walk = timedWalk(true); },
        [&round] { round.walkOnly = timedWalk(false); },
        [&round] { round.filesStored = timedFilesStored(); },
    };
    if (backwards) {
        for (auto side = sides.rbegin(); side != sides.rend(); ++side) {
            clearLog();
            (*side)();
        }
    } else {
        for (const auto &side : sides) {
            clearLog();
            side();
        }
    }
    return round;
}

/** Median, lowest and highest of some values. */
struct Spread
{
    explicit Spread(const std::vector<double> &values)
        : mid(median(values))
        , low(values.empty() ? 0 : *std::min_element(values.begin(), values.end()))
        , high(values.empty() ? 0 : *std::max_element(values.begin(), values.end()))
    {}
    double mid, low, high;
};

constexpr int kRounds = 7;

/** --rounds=N of the command line, removed from it; kRounds without it. */
int roundsFromArguments(int *argc, char *argv[])
{
    int rounds = kRounds;
    int kept = 0;
    for (int i = 0; i < *argc; ++i) {
        const QByteArray argument(argv[i]);
        if (argument.startsWith("--rounds=") && argument.mid(9).toInt() > 0)
            rounds = argument.mid(9).toInt();
        else
            argv[kept++] = argv[i];
    }
    *argc = kept;
    return rounds;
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

// After the rounds, on the full listings the last side left.
BENCHMARK(BM_PostImportAlone)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

} // namespace

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    TestHttpServer::clearProxyEnvironment();
    fixture();
    const int rounds = roundsFromArguments(&argc, argv);
    benchmark::Initialize(&argc, argv);

    runRound(false);
    // The warm-up round's stalls (first windows, cold caches) are not a walk's.
    g_longestStall = 0;
    std::vector<double> files, walks, walksOnly, filesStored, ratios, ratiosOnly, ratiosStored;
    for (int r = 0; r < rounds; ++r) {
        const Round round = runRound(r % 2 == 1);
        std::printf("round %d: files alone %4.0f ms, walk %4.0f ms (%.2fx), without post-import "
                    "%4.0f ms (%.2fx), files stored beside %4.0f ms, resident %.1f MB\n",
                    r + 1, round.files, round.walk, round.walk / round.files, round.walkOnly,
                    round.walkOnly / round.files, round.filesStored,
                    double(procStatusKilobytes("VmRSS:")) / 1024);
        std::fflush(stdout);
        files.push_back(round.files);
        walks.push_back(round.walk);
        walksOnly.push_back(round.walkOnly);
        filesStored.push_back(round.filesStored);
        ratios.push_back(round.walk / round.files);
        ratiosOnly.push_back(round.walkOnly / round.files);
        ratiosStored.push_back(round.walk / round.filesStored);
    }

    BenchCollector collector;
    benchmark::RunSpecifiedBenchmarks(&collector);
    const double post = BenchCollector::find(collector.realMs, "BM_PostImportAlone");
    const Spread file(files), walk(walks), walkOnly(walksOnly), fileStored(filesStored),
        ratio(ratios), ratioOnly(ratiosOnly), ratioStored(ratiosStored);
    std::printf("\n%d channels x %d days x %d programmes (%d rows, %d files), median of %d "
                "rounds (range)\n",
                kChannels, kDays, kLines, kRows, kFiles, rounds);
    std::printf("files alone:                 %8.0f ms  (%.0f-%.0f)\n", file.mid, file.low,
                file.high);
    std::printf("files stored beside them:    %8.0f ms  (%.0f-%.0f)\n", fileStored.mid,
                fileStored.low, fileStored.high);
    std::printf("walk without post-import:    %8.0f ms  (%.0f-%.0f)  %8.0f rows/s\n",
                walkOnly.mid, walkOnly.low, walkOnly.high, kRows / (walkOnly.mid / 1000));
    std::printf("walk with post-import:       %8.0f ms  (%.0f-%.0f)  %8.0f rows/s\n", walk.mid,
                walk.low, walk.high, kRows / (walk.mid / 1000));
    std::printf("post-import alone:           %8.0f ms\n", post);
    printFigure("download walk / its files alone", ratio.mid, "x", "at most 1.2x");
    std::printf("  median of the rounds' ratios; range %.2f-%.2fx\n", ratio.low, ratio.high);
    std::printf("walk without post-import / files alone: %5.2fx  (%.2f-%.2fx)\n", ratioOnly.mid,
                ratioOnly.low, ratioOnly.high);
    std::printf("walk / files stored beside them:        %5.2fx  (%.2f-%.2fx)\n",
                ratioStored.mid, ratioStored.low, ratioStored.high);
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
