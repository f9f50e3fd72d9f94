// Fetch speed of the download road.
//
// 1,200 day files of 2 KB each, fetched one after the other from the local test server into a
// folder: through CopyURLToFile directly, through CopyURLToFile with the proxy service (a
// throw-away "/trash.txt" before every file, as the proxy path does), and through a plain
// QNetworkAccessManager loop that writes each body with QFile (the limit for this shape).
#include "BenchCollector.h"
#include "TestHttpServer.h"
#include "acquisition/AcquisitionState.h"
#include "acquisition/FrmProxyDown.h"
#include "acquisition/UrlFetch.h"
#include "app/Global.h"
#include "app/Server.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QFile>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QTemporaryDir>

#include <cstdio>
#include <memory>

namespace {

constexpr int kFiles = 1200;
constexpr int kFileSize = 2048;

QByteArray path(int n)
{
    return "/orvanel/database2/" + QByteArray::number(n / 20 + 1) + "/"
           + QByteArray::number(20261212 + n % 20) + ".txt";
}

struct Fixture
{
    Fixture()
    {
        for (int n = 0; n < kFiles; ++n) {
            QByteArray body(kFileSize, 'x');
            const QByteArray line = "20:30§Programma " + QByteArray::number(n) + "§\r\n";
            body.replace(0, line.size(), line);
            origin.setRoute(path(n), body);
            proxy.setRoute(path(n), body);
            urls << origin.url(QString::fromLatin1(path(n)));
        }
        origin.setRoute("/trash.txt", "trash\r\n");
        proxy.setRoute("/trash.txt", "trash\r\n");
        proxy.setProxyMode(true);
        qputenv(Server::EnvironmentVariable, origin.baseUrl().toUtf8());
    }

    QString target(int n) const { return dir.filePath(QStringLiteral("f%1.txt").arg(n % 50)); }

    TestHttpServer origin;
    TestHttpServer proxy;
    QStringList urls;
    QTemporaryDir dir;
};

/** Made on first use and ended before the application: the servers' threads need it to stop. */
std::unique_ptr<Fixture> g_fixture;

Fixture &fixture()
{
    if (!g_fixture)
        g_fixture = std::make_unique<Fixture>();
    return *g_fixture;
}

int g_failures = 0;

void BM_PlainLoop(benchmark::State &state)
{
    Fixture &f = fixture();
    QNetworkAccessManager manager;
    for (auto _ : state) {
        for (int n = 0; n < kFiles; ++n) {
            QNetworkReply *reply = manager.get(QNetworkRequest(QUrl(f.urls[n])));
            QEventLoop loop;
            QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
            loop.exec();
            // A new file, as the fetch writes one (rewriting an old one in place costs more).
            QFile::remove(f.target(n));
            QFile out(f.target(n));
            if (reply->error() != QNetworkReply::NoError || !out.open(QIODevice::WriteOnly)
                || out.write(reply->readAll()) != kFileSize)
                ++g_failures;
            delete reply;
        }
    }
    state.SetItemsProcessed(state.iterations() * kFiles);
}

void copyAll(benchmark::State &state, bool throughProxy)
{
    Fixture &f = fixture();
    Global::Config.UsaProxy = throughProxy;
    Global::Config.ProxyName = throughProxy ? f.proxy.hostAndPort() : QString();
    UrlFetch fetch;
    for (auto _ : state) {
        for (int n = 0; n < kFiles; ++n) {
            fetch.DownloadFallito = false;
            fetch.CopyURLToFile(f.urls[n], f.target(n));
            if (fetch.DownloadFallito)
                ++g_failures;
        }
    }
    state.SetItemsProcessed(state.iterations() * kFiles);
    FrmProxyDown::unload();
}

void BM_CopyDirect(benchmark::State &state)
{
    copyAll(state, false);
}

void BM_CopyThroughProxy(benchmark::State &state)
{
    copyAll(state, true);
}

// The waits are the work here, so the rates are per wall-clock second.
BENCHMARK(BM_PlainLoop)->Unit(benchmark::kMillisecond)->Iterations(5)->UseRealTime();
BENCHMARK(BM_CopyDirect)->Unit(benchmark::kMillisecond)->Iterations(5)->UseRealTime();
BENCHMARK(BM_CopyThroughProxy)->Unit(benchmark::kMillisecond)->Iterations(5)->UseRealTime();

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    TestHttpServer::clearProxyEnvironment();
    fixture();
    benchmark::Initialize(&argc, argv);
    BenchCollector collector;
    benchmark::RunSpecifiedBenchmarks(&collector);
    const auto find = [&](const char *prefix) {
        return BenchCollector::find(collector.itemsPerSecond, prefix);
    };
    const double plain = find("BM_PlainLoop");
    const double direct = find("BM_CopyDirect");
    const double proxy = find("BM_CopyThroughProxy");
    std::printf("\n%d files of %d bytes, fetched one after the other\n", kFiles, kFileSize);
    std::printf("plain QNetworkAccessManager loop: %7.0f files/s\n", plain);
    std::printf("CopyURLToFile, direct:            %7.0f files/s\n", direct);
    std::printf("CopyURLToFile, through the proxy: %7.0f files/s (two transfers per file)\n",
                proxy);
    if (direct > 0)
        printFigure("file fetch, plain loop / CopyURLToFile direct", plain / direct, "x",
                    "at most 1.50x");
    if (proxy > 0)
        std::printf("ratio plain/proxy:                %7.2fx\n", plain / proxy);
    std::printf("failed fetches: %d\n", g_failures);
    benchmark::Shutdown();
    g_fixture.reset();
    return g_failures == 0 ? 0 : 1;
}
