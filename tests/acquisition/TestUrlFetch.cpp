/*
 * Runs UrlFetch against small HTTP servers on the local machine and checks the files, texts,
 * flags, counters and labels it leaves behind. Each test row gets a fresh program folder, an
 * origin server and a proxy server from init, and cleanup takes them down again. Many tests run
 * twice, directly and through the proxy. The proxy answers from its own routes, so a test sets its
 * route on the server that will be asked, while the address still names the origin. Settings
 * travel through shared state, Global::Config, the Acquisition variables and the environment, so
 * they must be set before the fetch starts.
 */
#include "Fakes.h"
#include "LogCapture.h"
#include "TestHttpServer.h"
#include "TestProgramFolder.h"
#include "acquisition/AcquisitionState.h"
#include "acquisition/FetchView.h"
#include "acquisition/FrmProxyDown.h"
#include "acquisition/UrlFetch.h"
#include "app/Global.h"
#include "app/Server.h"

#include <QDir>
#include <QFile>
#include <QTest>

#include <functional>
#include <utility>

namespace {

/** The download window's labels, recorded. */
class RecordingView : public FetchView
{
public:
    void showFileBytes(const QString &text) override { fileBytes = text; }
    void showTotalBytes(const QString &text) override { totalBytes = text; }
    void showSpeed(const QString &text) override { speeds << text; }
    // Counts before it calls, so the callback sees 1 at the first yield. The test on onYield is
    // needed because calling an empty std::function throws.
    void betweenSteps() override
    {
        ++yields;
        if (onYield)
            onYield(yields);
    }

    QString fileBytes;
    QString totalBytes;
    // A list rather than the last text, so that a test can tell "no speed was shown" from "the
    // same speed was shown again".
    QStringList speeds;
    // Runs on over all fetches that share this view; it is not set back between them.
    int yields = 0;
    std::function<void(int)> onYield;
};

// Gives a marker text instead of an empty array when the file cannot be opened, so the tests can
// tell a deleted target from one left empty.
QByteArray readAll(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

// Holds zero bytes, CR, LF and everything above 127, the values a text conversion on the way would
// damage. The counter is an int because a counter of 8 bits could never reach 256 and the loop
// would not end.
QByteArray everyByte()
{
    QByteArray bytes;
    for (int b = 0; b < 256; ++b)
        bytes.append(char(b));
    return bytes;
}

// init gives this path a route on both servers, so a test can fetch it on either path without
// setting anything up.
constexpr char CheckPath[] = "/orvanel/checks/1.txt";

/** One row for the direct path, one for the proxy path. */
void addPathRows()
{
    // The column name must match the name given to QFETCH in the tests that use these rows.
    QTest::addColumn<bool>("proxy");
    QTest::addRow("direct") << false;
    QTest::addRow("proxy") << true;
}

} // namespace

// Qt Test calls the private slots in the order declared here. A slot ending in _data supplies the
// rows for the slot of the same name, and init and cleanup run around every row, so no row sees
// the servers or files of the one before.
class TestUrlFetch : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void copiesByteForByte_data();
    void copiesByteForByte();
    void faults_data();
    void faults();
    void onlyAFileIsAFile_data();
    void onlyAFileIsAFile();
    void boundedTransfers_data();
    void boundedTransfers();
    void missingFolderAndUnwritableTarget_data();
    void missingFolderAndUnwritableTarget();
    void emptyArgumentsChangeNothing();
    void onlyWebAddresses_data();
    void onlyWebAddresses();

    void proxyFetchesTrashFirst();
    void proxyPrefetchFailureIsIgnored();
    void proxyCredentials_data();
    void proxyCredentials();
    void proxyNameEmptyUsesTheEnvironment();

    void labelsAndCounters_data();
    void labelsAndCounters();
    void pageFetchReportsToItsCaller();
    void bodyWatchedWhileItComes_data();
    void bodyWatchedWhileItComes();

    void textFetch_data();
    void textFetch();
    void stopWhileReadingText();
    void secondFetchWhileOneWaitsIsRefused();

private:
    void useProxy(bool on);
    // The default target of most tests. TempDir holds nothing else that these tests count on, so
    // they can list the folder to find leftovers.
    QString file(const QString &name = QStringLiteral("TempDir/out.txt")) const
    {
        return m_folder->filePath(name);
    }

    // Held by pointer because init builds a new one for every row and cleanup destroys it.
    std::unique_ptr<TestProgramFolder> m_folder;
    std::unique_ptr<TestHttpServer> m_origin; // the maker's server (ORVANEL_SERVER)
    std::unique_ptr<TestHttpServer> m_proxy;  // a proxy that serves the same files
};

void TestUrlFetch::initTestCase()
{
    // Proxy variables of the machine that runs the tests would otherwise take part; the one test
    // that wants http_proxy sets it itself.
    TestHttpServer::clearProxyEnvironment();
}

// A failed check in here returns at once, and Qt Test then does not run the test function for that
// row.
void TestUrlFetch::init()
{
    m_folder = std::make_unique<TestProgramFolder>();
    QVERIFY(m_folder->isValid());
    m_origin = std::make_unique<TestHttpServer>();
    m_proxy = std::make_unique<TestHttpServer>();
    QVERIFY(m_origin->isListening());
    QVERIFY(m_proxy->isListening());
    m_proxy->setProxyMode(true);
    // Both servers need /trash.txt because a fetch through the proxy asks for it before the file
    // itself.
    for (TestHttpServer *server : {m_origin.get(), m_proxy.get()}) {
        server->setRoute("/trash.txt", "trash\r\n");
        server->setRoute(CheckPath, "S\r\n");
    }
    // Possible only once the origin listens, since its address holds the port it was given.
    qputenv(Server::EnvironmentVariable, m_origin->baseUrl().toUtf8());
    // Comes before the timeout below, so that the reset cannot put another value in its place.
    Acquisition::reset();
    // Long enough for a loaded machine; the tests of stalls shorten it.
    Acquisition::TransferTimeoutMs = 10000;
}

void TestUrlFetch::cleanup()
{
    // The proxy service outlives the UrlFetch that loaded it, so it is dropped here, while the
    // servers still exist; the next test then starts without one.
    FrmProxyDown::unload();
    Acquisition::reset();
    qunsetenv(Server::EnvironmentVariable);
    m_proxy.reset();
    m_origin.reset();
    m_folder.reset();
}

// Switches the path by changing the shared configuration, so it must be called before the fetch.
// Turning it off also clears name and port. User and password are not touched; the tests of
// credentials set them afterwards.
void TestUrlFetch::useProxy(bool on)
{
    Global::Config.UsaProxy = on;
    Global::Config.ProxyName = on ? QStringLiteral("127.0.0.1") : QString();
    Global::Config.ProxyPort = on ? QString::number(m_proxy->port()) : QString();
}

void TestUrlFetch::copiesByteForByte_data()
{
    QTest::addColumn<bool>("proxy");
    QTest::addColumn<QByteArray>("body");
    QByteArray megabyte(1024 * 1024, Qt::Uninitialized);
    // Multiplying by 13 alone would repeat every 256 bytes, and a lost or doubled block of that
    // size could look right. Adding i / 509 shifts the pattern as it goes: byte 20 is 260 & 0xFF =
    // 4, and byte 509 is (6617 + 1) & 0xFF = 218.
    for (qsizetype i = 0; i < megabyte.size(); ++i)
        megabyte[i] = char((i * 13 + i / 509) & 0xFF);
    for (const bool proxy : {false, true}) {
        const char *path = proxy ? "proxy" : "direct";
        QTest::addRow("%s, every byte value", path) << proxy << everyByte();
        QTest::addRow("%s, 1 MB", path) << proxy << megabyte;
        // An empty body is a good download: the file exists with no bytes and the failure flag
        // stays false.
        QTest::addRow("%s, empty", path) << proxy << QByteArray();
    }
}

void TestUrlFetch::copiesByteForByte()
{
    QFETCH(bool, proxy);
    QFETCH(QByteArray, body);
    useProxy(proxy);
    (proxy ? m_proxy : m_origin)->setRoute("/f.bin", body, "application/octet-stream");
    // An older, longer file is replaced whole.
    QVERIFY(m_folder->writeFile(QStringLiteral("TempDir/out.txt"), QByteArray(2'000'000, 'o')));
    UrlFetch fetch;
    // The address names the origin on both paths; only the configuration decides which server is
    // asked.
    fetch.CopyURLToFile(m_origin->url(QStringLiteral("/f.bin")), file());
    QVERIFY(!fetch.DownloadFallito);
    QCOMPARE(readAll(file()), body);
    // Counts the bytes of the body alone, without headers and, through the proxy, without the
    // pre-fetched trash file.
    QCOMPARE(Acquisition::BytesFile, qint64(body.size()));
    // The listing must hold the target and nothing else, so a temporary name used during the
    // transfer would show up here.
    QCOMPARE(QDir(m_folder->filePath(QStringLiteral("TempDir"))).entryList(QDir::Files),
             QStringList{"out.txt"});
}

void TestUrlFetch::faults_data()
{
    QTest::addColumn<bool>("proxy");
    // Kept as text because "refused" is no fault of the server: it stands for a port where nobody
    // listens. The other rows carry the number of the enum value.
    QTest::addColumn<QString>("fault"); // "refused" or a TestHttpServer::Fault
    QTest::addColumn<bool>("failed");
    QTest::addColumn<QByteArray>("expectedFile");
    using F = TestHttpServer::Fault;
    // A 404 answer counts as a download that worked, with the error page as the file's content; it
    // is for the caller to notice what it got.
    const QByteArray page = TestHttpServer::htmlPage(404);
    for (const bool proxy : {false, true}) {
        const char *path = proxy ? "proxy" : "direct";
        // A failed fetch leaves an empty file directly; through the proxy the target was
        // deleted before the transfer and stays so.
        const QByteArray failedFile = proxy ? QByteArray("<missing>") : QByteArray();
        QTest::addRow("%s: refused", path) << proxy << "refused" << true << failedFile;
        QTest::addRow("%s: closed without answer", path)
            << proxy << QString::number(int(F::CloseWithoutAnswer)) << true << failedFile;
        QTest::addRow("%s: body cut short", path)
            << proxy << QString::number(int(F::TruncatedBody)) << true << failedFile;
        QTest::addRow("%s: stall before the answer", path)
            << proxy << QString::number(int(F::StallBeforeAnswer)) << true << failedFile;
        QTest::addRow("%s: stall in the body", path)
            << proxy << QString::number(int(F::StallMidBody)) << true << failedFile;
        QTest::addRow("%s: 404 page stored", path)
            << proxy << QString::number(int(F::NotFoundPage)) << false << page;
    }
}

void TestUrlFetch::faults()
{
    QFETCH(bool, proxy);
    QFETCH(QString, fault);
    QFETCH(bool, failed);
    QFETCH(QByteArray, expectedFile);
    useProxy(proxy);
    TestHttpServer *server = proxy ? m_proxy.get() : m_origin.get();
    server->setRoute("/day.txt", QByteArray(6000, 'd'));
    QString url = m_origin->url(QStringLiteral("/day.txt"));
    if (fault == u"refused") {
        // On the proxy path it is the proxy that cannot be reached, so the address stays as it is
        // and the port in the configuration changes. On the direct path the address itself points
        // to the closed port.
        const QString closed = QString::number(TestHttpServer::closedPort());
        if (proxy)
            Global::Config.ProxyPort = closed;
        else
            url = QStringLiteral("http://127.0.0.1:%1/day.txt").arg(closed);
    } else {
        server->setFault("/day.txt", TestHttpServer::Fault(fault.toInt()));
    }
    // The stall rows wait this long before they fail, so it is cut from the 10 seconds set in
    // init.
    Acquisition::TransferTimeoutMs = 400;
    // Yesterday's content must not survive a failed fetch, or the caller would read it as today's
    // file.
    QVERIFY(m_folder->writeFile(QStringLiteral("TempDir/out.txt"), "yesterday's day file"));

    UrlFetch fetch;
    fetch.CopyURLToFile(url, file());
    QCOMPARE(fetch.DownloadFallito, failed);
    QCOMPARE(readAll(file()), expectedFile);
    // No half-written file is left beside it.
    QCOMPARE(QDir(m_folder->filePath(QStringLiteral("TempDir"))).entryList(QDir::Files),
             expectedFile == "<missing>" ? QStringList() : QStringList{"out.txt"});
    // A fetch that failed must be free again, since the same object is used for the second try
    // below.
    QVERIFY(!fetch.isFetching());

    // The caller's second try works when only the first attempt failed. (A connection closed
    // without an answer is retried by the network layer itself, so it needs no second try.)
    if (fault != u"refused" && failed
        && TestHttpServer::Fault(fault.toInt()) != TestHttpServer::Fault::CloseWithoutAnswer) {
        // The list {1} limits the fault to the first request for this path: the first copy below
        // fails and the second gets all 6000 bytes.
        server->setFault("/day.txt", TestHttpServer::Fault(fault.toInt()), {1});
        server->clearLog();
        // Cleared by hand before each try, so that a true afterwards can come from this try alone.
        fetch.DownloadFallito = false;
        fetch.CopyURLToFile(url, file());
        QVERIFY(fetch.DownloadFallito);
        fetch.DownloadFallito = false;
        fetch.CopyURLToFile(url, file());
        QVERIFY(!fetch.DownloadFallito);
        QCOMPARE(readAll(file()), QByteArray(6000, 'd'));
    }
}

void TestUrlFetch::onlyAFileIsAFile_data()
{
    QTest::addColumn<bool>("proxy");
    QTest::addColumn<int>("status");
    QTest::addColumn<bool>("credentials"); // the proxy asks for them, and gets them
    QTest::addColumn<bool>("isFile");
    for (const bool proxy : {false, true}) {
        const char *path = proxy ? "proxy" : "direct";
        // These statuses give the caller a file. The 301 is followed to its new address, and 404
        // and 410 hand over the error page.
        for (const int status : {200, 206, 301, 404, 410})
            QTest::addRow("%s: %d", path, status) << proxy << status << false << true;
        // With these the answer speaks of the server or the proxy and not of the file, so the body
        // must not be stored as if it were the file.
        for (const int status : {401, 403, 407, 429, 500, 502, 503})
            QTest::addRow("%s: %d", path, status) << proxy << status << false << false;
    }
    QTest::addRow("proxy asking for credentials, given") << true << 200 << true << true;
}

void TestUrlFetch::onlyAFileIsAFile()
{
    QFETCH(bool, proxy);
    QFETCH(int, status);
    QFETCH(bool, credentials);
    QFETCH(bool, isFile);
    useProxy(proxy);
    TestHttpServer *server = proxy ? m_proxy.get() : m_origin.get();
    const QByteArray body = "file body " + QByteArray::number(status);
    const QByteArray page = TestHttpServer::htmlPage(status);
    // The comparison binds before the question mark: 404 and 410 expect the error page, every
    // other status expects the plain body. For 301 that is the body of /moved.txt, not the page
    // sent with the redirect.
    QByteArray expected = status == 404 || status == 410 ? page : body;
    if (status == 301) {
        server->setRoute("/f.txt", {301, page, "text/html", {{"Location", "/moved.txt"}}});
        server->setRoute("/moved.txt", body);
    } else {
        const bool error = status >= 400;
        server->setRoute("/f.txt",
                         {status, error ? page : body, error ? "text/html" : "text/plain", {}});
    }
    if (credentials) {
        // A proxy that wants credentials and gets them; without them it answers 407 (the 407
        // rows of the proxy path).
        m_proxy->setProxyCredentials(QStringLiteral("utente"), QStringLiteral("pw"));
        Global::Config.ProxyUser = QStringLiteral("utente");
        Global::Config.ProxyPass = QStringLiteral("pw");
    } else if (proxy && status == 407) {
        // The route goes back to a plain 200 body, so that the 407 comes from the proxy's own
        // demand for credentials, which this row does not supply.
        m_proxy->setRoute("/f.txt", body);
        m_proxy->setProxyCredentials(QStringLiteral("utente"), QStringLiteral("pw"));
    }
    const QString url = m_origin->url(QStringLiteral("/f.txt"));

    // Day, checks, script and list files.
    QVERIFY(m_folder->writeFile(QStringLiteral("TempDir/out.txt"), "yesterday's file"));
    UrlFetch fetch;
    fetch.CopyURLToFile(url, file());
    // The same address is fetched in three ways, as file, page and text, and all three must agree
    // on whether the answer is a file.
    QCOMPARE(fetch.DownloadFallito, !isFile);
    // A page that is not the file is never left for the caller to read.
    QCOMPARE(readAll(file()), isFile ? expected : proxy ? "<missing>" : QByteArray());
    // Pages and posters of a page script.
    QCOMPARE(fetch.SCARICA_PAGINA_WEB(url, file(QStringLiteral("TempDir/page.txt"))), isFile);
    // Texts.
    fetch.SCARICA_TESTO_WEB(url);
    // A text has no flag of its own checked here: an empty text is how the failure shows.
    QCOMPARE(fetch.TestoWeb.isEmpty(), !isFile);
    // Looks for names such as out.txt.something, left over from an unfinished transfer. The plain
    // out.txt and page.txt do not contain ".txt." and so are not caught.
    QCOMPARE(QDir(m_folder->filePath(QStringLiteral("TempDir")))
                 .entryList(QDir::Files)
                 .filter(QStringLiteral(".txt.")),
             QStringList());
}

void TestUrlFetch::boundedTransfers_data()
{
    QTest::addColumn<bool>("proxy");
    QTest::addColumn<int>("fault");
    QTest::addColumn<int>("size");
    QTest::addColumn<bool>("fileOk"); // day files, checks, scripts, lists (64 KiB here)
    QTest::addColumn<bool>("pageOk"); // script pages and posters (128 KiB here)
    using F = TestHttpServer::Fault;
    for (const bool proxy : {false, true}) {
        const char *path = proxy ? "proxy" : "direct";
        QTest::addRow("%s: one byte at a time past the deadline", path)
            << proxy << int(F::DripFeed) << 200 << false << false;
        QTest::addRow("%s: a body without end", path)
            << proxy << int(F::EndlessBody) << 0 << false << false;
        // Exactly 65536 bytes still pass: the limit is the largest size allowed, not the first one
        // refused.
        QTest::addRow("%s: at the file limit", path)
            << proxy << int(F::None) << 64 * 1024 << true << true;
        // 100 KiB lies between the two limits, so the same body is refused as a file and accepted
        // as a page. This row shows that the two limits are applied separately.
        QTest::addRow("%s: announced above the file limit", path)
            << proxy << int(F::None) << 100 * 1024 << false << true;
        QTest::addRow("%s: announced above the page limit", path)
            << proxy << int(F::None) << 200 * 1024 << false << false;
    }
}

void TestUrlFetch::boundedTransfers()
{
    QFETCH(bool, proxy);
    QFETCH(int, fault);
    QFETCH(int, size);
    QFETCH(bool, fileOk);
    QFETCH(bool, pageOk);
    useProxy(proxy);
    Acquisition::TransferTimeoutMs = 800; // a drip every 100 ms never stalls
    // Longer than the stall timeout above, and far shorter than the 20 seconds the drip needs: at
    // a byte every 100 ms about 15 of the 200 bytes arrive before the deadline.
    Acquisition::TransferDeadlineMs = 1500;
    Acquisition::FileLimitBytes = 64 * 1024;
    Acquisition::PageLimitBytes = 128 * 1024;
    TestHttpServer *server = proxy ? m_proxy.get() : m_origin.get();
    const QByteArray body(size, 'p');
    server->setRoute("/big.txt", body);
    server->setFault("/big.txt", TestHttpServer::Fault(fault));
    const QString url = m_origin->url(QStringLiteral("/big.txt"));

    // Must exist before the fetch, since the messages checked at the end are logged while it runs.
    const LogCapture log;
    UrlFetch fetch;
    fetch.CopyURLToFile(url, file());
    QCOMPARE(fetch.DownloadFallito, !fileOk);
    QCOMPARE(readAll(file()), fileOk ? body : proxy ? "<missing>" : QByteArray());
    QCOMPARE(fetch.SCARICA_PAGINA_WEB(url, file(QStringLiteral("TempDir/page.txt"))), pageOk);
    QCOMPARE(readAll(file(QStringLiteral("TempDir/page.txt"))), pageOk  ? body
                                                                : proxy ? "<missing>"
                                                                        : QByteArray());
    fetch.SCARICA_TESTO_WEB(url);
    // Texts obey the smaller file limit, not the page limit: the 100 KiB row gives a page but an
    // empty text.
    QCOMPARE(fetch.TestoWeb.size(), fileOk ? size : 0);
    // No clock here: a dripped body that ran its 20 s would have come whole and succeeded, and a
    // body without end would keep the test from ending.
    if (fault == int(TestHttpServer::Fault::DripFeed)) {
        // The drip never stalls: the deadline ends it, and the log says which limit it was.
        QVERIFY2(log.joined().contains(QLatin1String("not finished within")),
                 qPrintable(log.joined()));
        // The stall message would mean that the wrong limit ended the transfer.
        QVERIFY2(!log.joined().contains(QLatin1String("nothing received")),
                 qPrintable(log.joined()));
    }
}

void TestUrlFetch::missingFolderAndUnwritableTarget_data()
{
    addPathRows();
}

void TestUrlFetch::missingFolderAndUnwritableTarget()
{
    QFETCH(bool, proxy);
    useProxy(proxy);
    UrlFetch fetch;
    // The folders on the way to the target are created by the fetch, so a caller need not make
    // them first.
    const QString deep = file(QStringLiteral("highlights/new/sub/1.txt"));
    fetch.CopyURLToFile(m_origin->url(QString::fromLatin1(CheckPath)), deep);
    QVERIFY(!fetch.DownloadFallito);
    QCOMPARE(readAll(deep), QByteArray("S\r\n"));

    // A plain file stands where the folder should be, so the folder cannot be created. The fetch
    // must report failure and leave that file as it was.
    QVERIFY(m_folder->writeFile(QStringLiteral("TempDir/blocker"), "a file, not a folder"));
    fetch.CopyURLToFile(m_origin->url(QString::fromLatin1(CheckPath)),
                        file(QStringLiteral("TempDir/blocker/1.txt")));
    QVERIFY(fetch.DownloadFallito);
    QCOMPARE(readAll(file(QStringLiteral("TempDir/blocker"))), QByteArray("a file, not a folder"));
}

void TestUrlFetch::emptyArgumentsChangeNothing()
{
    // Both paths run in one pass of init, so the request logs checked after the loop cover all the
    // calls above them.
    for (const bool proxy : {false, true}) {
        useProxy(proxy);
        QVERIFY(m_folder->writeFile(QStringLiteral("TempDir/out.txt"), "kept"));
        UrlFetch fetch;
        // An empty address or an empty target is a quiet no-op: no failure flag, no request, and
        // the old file stays. An address of the wrong kind, by contrast, does set the flag.
        fetch.CopyURLToFile(QString(), file());
        fetch.CopyURLToFile(m_origin->url(QString::fromLatin1(CheckPath)), QString());
        QVERIFY(!fetch.DownloadFallito);
        QCOMPARE(readAll(file()), QByteArray("kept"));
        // The page fetch has no neutral result, so it answers false here although nothing was
        // tried.
        QVERIFY(!fetch.SCARICA_PAGINA_WEB(QString(), file()));
        QCOMPARE(readAll(file()), QByteArray("kept"));
    }
    QVERIFY(m_origin->requests().isEmpty());
    QVERIFY(m_proxy->requests().isEmpty());
}

void TestUrlFetch::onlyWebAddresses_data()
{
    QTest::addColumn<bool>("proxy");
    QTest::addColumn<QString>("url");
    for (const bool proxy : {false, true}) {
        const char *path = proxy ? "proxy" : "direct";
        QTest::addRow("%s: ftp", path) << proxy << "ftp://127.0.0.1/a.txt";
        QTest::addRow("%s: file", path) << proxy << "file:///etc/hostname";
        QTest::addRow("%s: javascript", path) << proxy << "javascript:alert(1)";
        // Without a scheme it is no web address, even though the same path exists on the server.
        QTest::addRow("%s: relative", path) << proxy << "orvanel/checks/1.txt";
    }
}

// The address is refused before anything is touched. That is why the old file survives here,
// whereas a transfer that fails leaves it empty or deleted.
void TestUrlFetch::onlyWebAddresses()
{
    QFETCH(bool, proxy);
    QFETCH(QString, url);
    useProxy(proxy);
    QVERIFY(m_folder->writeFile(QStringLiteral("TempDir/out.txt"), "kept"));
    UrlFetch fetch;
    fetch.CopyURLToFile(url, file());
    QVERIFY(fetch.DownloadFallito);
    QVERIFY(!fetch.SCARICA_PAGINA_WEB(url, file()));
    // An old text must not remain after a refusal, or the caller would take it for the answer.
    fetch.TestoWeb = QStringLiteral("old");
    fetch.SCARICA_TESTO_WEB(url);
    QVERIFY(fetch.TestoWeb.isEmpty());
    QCOMPARE(readAll(file()), QByteArray("kept"));
    QVERIFY(m_origin->requests().isEmpty());
    QVERIFY(m_proxy->requests().isEmpty());
    // The scheme is compared without regard to case.
    QVERIFY(Server::isWebAddress(QStringLiteral("HTTPS://example.org/x")));
}

void TestUrlFetch::proxyFetchesTrashFirst()
{
    useProxy(true);
    UrlFetch fetch;
    fetch.CopyURLToFile(m_origin->url(QString::fromLatin1(CheckPath)), file());
    QVERIFY(!fetch.DownloadFallito);
    QCOMPARE(readAll(file()), QByteArray("S\r\n"));
    // A client sends a proxy the full address in the request line, so the targets hold the
    // origin's host and port and not just the path.
    QCOMPARE(m_proxy->targets(),
             (QList<QByteArray>{m_origin->url(QStringLiteral("/trash.txt")).toLatin1(),
                                m_origin->url(QString::fromLatin1(CheckPath)).toLatin1()}));
    QVERIFY(m_origin->requests().isEmpty());
    // The proxied fetch leaves the service loaded, and its fields describe the file that was asked
    // for, not the trash file fetched before it.
    FrmProxyDown *proxy = FrmProxyDown::ifLoaded();
    QVERIFY(proxy);
    QCOMPARE(proxy->TxtURL, m_origin->url(QString::fromLatin1(CheckPath)));
    QCOMPARE(proxy->TxtFile, file());
}

void TestUrlFetch::proxyPrefetchFailureIsIgnored()
{
    useProxy(true);
    m_proxy->setFault("/trash.txt", TestHttpServer::Fault::CloseWithoutAnswer);
    UrlFetch fetch;
    fetch.CopyURLToFile(m_origin->url(QString::fromLatin1(CheckPath)), file());
    QVERIFY(!fetch.DownloadFallito);
    QCOMPARE(readAll(file()), QByteArray("S\r\n"));
    // How often /trash.txt is asked for is left open, because the network layer may repeat a
    // request whose connection closed without an answer. The file must come last, with at least
    // one pre-fetch before it.
    QList<QByteArray> paths = m_proxy->paths();
    QCOMPARE(paths.takeLast(), QByteArray(CheckPath));
    QVERIFY(!paths.isEmpty());
    for (const QByteArray &path : paths)
        QCOMPARE(path, QByteArray("/trash.txt"));
}

void TestUrlFetch::proxyCredentials_data()
{
    QTest::addColumn<QString>("password");
    QTest::addColumn<bool>("failed");
    QTest::addColumn<int>("requests");
    // Right credentials are remembered after the first challenge: 407, then two requests.
    QTest::addRow("right") << "pw" << false << 3;
    // Wrong ones are given once per transfer (pre-fetch and file): 407 and a second 407 each.
    QTest::addRow("wrong: each transfer asks once") << "bad" << true << 4;
}

void TestUrlFetch::proxyCredentials()
{
    QFETCH(QString, password);
    QFETCH(bool, failed);
    QFETCH(int, requests);
    useProxy(true);
    m_proxy->setProxyCredentials(QStringLiteral("utente"), QStringLiteral("pw"));
    Global::Config.ProxyUser = QStringLiteral("utente");
    Global::Config.ProxyPass = password;
    UrlFetch fetch;
    fetch.CopyURLToFile(m_origin->url(QString::fromLatin1(CheckPath)), file());
    QCOMPARE(fetch.DownloadFallito, failed);
    // With the right password: trash refused, trash again, file, which makes 3. With the wrong
    // one: trash twice and file twice, which makes 4; more would mean that the same bad password
    // is offered over and over.
    QCOMPARE(m_proxy->requests().size(), requests);
    // Basic credentials are the Base64 form of user, colon and password together, hence the
    // brackets around the sum before it is encoded.
    QCOMPARE(m_proxy->requests().last().header("Proxy-Authorization"),
             "Basic " + ("utente:" + password.toLatin1()).toBase64());
}

void TestUrlFetch::proxyNameEmptyUsesTheEnvironment()
{
    useProxy(true);
    // The proxy stays switched on and the port stays filled in; the empty name alone sends the
    // fetch to the environment.
    Global::Config.ProxyName.clear();
    qputenv("http_proxy", m_proxy->hostAndPort().toLatin1());
    UrlFetch fetch;
    fetch.CopyURLToFile(m_origin->url(QString::fromLatin1(CheckPath)), file());
    // Removed before the first check, because a failed check returns from the function and would
    // leave the variable set for the tests that follow.
    qunsetenv("http_proxy");
    QVERIFY(!fetch.DownloadFallito);
    QCOMPARE(m_proxy->paths(), (QList<QByteArray>{"/trash.txt", CheckPath}));
    QVERIFY(m_origin->requests().isEmpty());
}

void TestUrlFetch::labelsAndCounters_data()
{
    addPathRows();
}

void TestUrlFetch::bodyWatchedWhileItComes_data()
{
    addPathRows();
}

void TestUrlFetch::bodyWatchedWhileItComes()
{
    QFETCH(bool, proxy);
    useProxy(proxy);
    TestHttpServer *server = proxy ? m_proxy.get() : m_origin.get();
    QByteArray body;
    // Numbered lines make every stretch of the body different, so a piece that is lost, doubled or
    // out of order changes the comparison. The size is meant to need more than one piece.
    for (int i = 0; body.size() < 200000; ++i)
        body += QByteArray::number(i) + "\r\n";
    server->setRoute("/w.txt", body);
    UrlFetch fetch;
    QByteArray seen;
    // The watcher writes into a local by reference, so that local must live until finishCopy has
    // returned.
    fetch.startCopy(m_origin->url(QStringLiteral("/w.txt")), file(),
                    [&seen](QByteArrayView piece) { seen += piece; });
    // Ends the transfer begun by startCopy; the flag, the file and bodyWatched are looked at only
    // after it.
    fetch.finishCopy();
    QVERIFY(!fetch.DownloadFallito);
    QFile copy(file());
    QVERIFY(copy.open(QIODevice::ReadOnly));
    // Watching must not alter the file: on both paths it is complete, whether or not the pieces
    // passed by the watcher.
    QCOMPARE(copy.readAll(), body);
    // Directly every piece passes by on its way into the file; through the proxy none does.
    QCOMPARE(fetch.bodyWatched(), !proxy);
    QCOMPARE(seen, proxy ? QByteArray() : body);

    // A fetch that fails is not watched whole, whatever passed by.
    server->setFault("/w.txt", TestHttpServer::Fault::TruncatedBody);
    fetch.DownloadFallito = false;
    fetch.startCopy(m_origin->url(QStringLiteral("/w.txt")), file(),
                    [&seen](QByteArrayView piece) { seen += piece; });
    fetch.finishCopy();
    QVERIFY(fetch.DownloadFallito);
    QVERIFY(!fetch.bodyWatched());
    // Nor one without a watcher.
    server->setFault("/w.txt", TestHttpServer::Fault::None);
    fetch.DownloadFallito = false;
    fetch.CopyURLToFile(m_origin->url(QStringLiteral("/w.txt")), file());
    QVERIFY(!fetch.DownloadFallito);
    QVERIFY(!fetch.bodyWatched());
}

void TestUrlFetch::labelsAndCounters()
{
    QFETCH(bool, proxy);
    useProxy(proxy);
    // Time moves only when the test advances it, which makes the speeds below exact.
    FakeClock clock;
    TestHttpServer *server = proxy ? m_proxy.get() : m_origin.get();
    server->setRoute("/a.txt", QByteArray(2500, 'a'));
    server->setRoute("/b.txt", QByteArray(3500, 'b'));
    server->setRoute("/c.txt", QByteArray(19000, 'c'));
    RecordingView view;
    // Puts a text in the list beforehand, so an unchanged list proves that no speed was shown.
    view.speeds << QStringLiteral("kept");
    UrlFetch fetch(&view);
    Acquisition::InizioDownload = clock.now();

    // Within the first second the speed keeps its text.
    fetch.CopyURLToFile(m_origin->url(QStringLiteral("/a.txt")), file());
    // A KByte is 1000 bytes here and a half goes to the even number: 2500 bytes show as 2 and the
    // 3500 of the next file as 4. With 1024 bytes the second would show as 3.
    QCOMPARE(view.fileBytes, QStringLiteral("2 KBytes"));
    QCOMPARE(view.totalBytes, QStringLiteral("2 KBytes"));
    QCOMPARE(view.speeds, QStringList{"kept"});

    fetch.CopyURLToFile(m_origin->url(QStringLiteral("/b.txt")), file());
    QCOMPARE(Acquisition::BytesFile, qint64(3500));
    // 2500 + 3500. The sum is the same on both paths, so the trash file fetched first through the
    // proxy is not counted.
    QCOMPARE(Acquisition::BytesTotali, qint64(6000));
    QCOMPARE(view.fileBytes, QStringLiteral("4 KBytes"));
    QCOMPARE(view.totalBytes, QStringLiteral("6 KBytes"));

    clock.advance(10);
    fetch.CopyURLToFile(m_origin->url(QStringLiteral("/c.txt")), file());
    QCOMPARE(Acquisition::BytesTotali, qint64(25000));
    // 25,000 bytes since the start, divided by 10 seconds, give 2500 bytes a second. The speed is
    // an average over the whole run, not that of the last file.
    QCOMPARE(view.speeds.last(), QStringLiteral("2.50 KByte/Sec"));

    // A failed fetch shows what it got.
    server->setRoute("/d.txt", QByteArray(5000, 'd'));
    server->setFault("/d.txt", TestHttpServer::Fault::TruncatedBody);
    fetch.CopyURLToFile(m_origin->url(QStringLiteral("/d.txt")), file());
    QVERIFY(fetch.DownloadFallito);
    QCOMPARE(view.fileBytes, QStringLiteral("2 KBytes"));
    // The cut body brought 2500 of its 5000 bytes, and bytes received count towards the total even
    // when the fetch fails: 25,000 + 2500.
    QCOMPARE(Acquisition::BytesTotali, qint64(27500));

    // A later run's speed counts from its own start, with the same fetcher: 31,000 bytes in
    // 4 seconds, not in the 10 since the first start.
    Acquisition::InizioDownload = clock.now().addSecs(-4);
    fetch.CopyURLToFile(m_origin->url(QStringLiteral("/b.txt")), file());
    // 27,500 + 3500 bytes are 31,000, and 31,000 / 4 is 7750 bytes a second.
    QCOMPARE(view.speeds.last(), QStringLiteral("7.75 KByte/Sec"));
}

void TestUrlFetch::pageFetchReportsToItsCaller()
{
    for (const bool proxy : {false, true}) {
        useProxy(proxy);
        TestHttpServer *server = proxy ? m_proxy.get() : m_origin.get();
        server->setRoute("/page.html", "<html>guida</html>");
        RecordingView view;
        UrlFetch fetch(&view);
        // Set to true first and to false further down, to show that the page fetch neither clears
        // the flag when it works nor sets it when it fails. Its return value is the only report.
        fetch.DownloadFallito = true;
        QVERIFY(fetch.SCARICA_PAGINA_WEB(m_origin->url(QStringLiteral("/page.html")),
                                         file(QStringLiteral("TempDir/html.txt"))));
        QVERIFY(fetch.DownloadFallito); // not its flag
        QCOMPARE(readAll(file(QStringLiteral("TempDir/html.txt"))),
                 QByteArray("<html>guida</html>"));
        // The page has 18 bytes, which round down to 0; the label is still written.
        QCOMPARE(view.fileBytes, QStringLiteral("0 KBytes"));
        fetch.DownloadFallito = false;
        server->setFault("/page.html", TestHttpServer::Fault::TruncatedBody);
        QVERIFY(!fetch.SCARICA_PAGINA_WEB(m_origin->url(QStringLiteral("/page.html")),
                                          file(QStringLiteral("TempDir/html.txt"))));
        QVERIFY(!fetch.DownloadFallito);
    }
}

void TestUrlFetch::textFetch_data()
{
    QTest::addColumn<bool>("proxy");
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<int>("fault");
    QTest::addColumn<QString>("expected");
    using F = TestHttpServer::Fault;
    const QByteArray three("82\r\nseconda riga\r\nterza\r\n");
    QTest::addRow("direct keeps line breaks")
        << false << three << int(F::None) << "82\r\nseconda riga\r\nterza\r\n";
    // Through the proxy the text is read back line by line and the lines are put together without
    // their CR LF, so "82", "seconda riga" and "terza" run into one another.
    QTest::addRow("proxy joins the lines")
        << true << three << int(F::None) << "82seconda rigaterza";
    // Byte 0xE0 is the same letter in Latin-1, but 0x80 is the euro sign only in Windows-1252, so
    // this row tells the two decodings apart.
    QTest::addRow("direct, Windows-1252")
        << false << QByteArray("citt\xe0 \x80") << int(F::None) << QString::fromUtf8("città €");
    QTest::addRow("proxy, bare LF stays in the line")
        << true << QByteArray("a\nb\r\nc") << int(F::None) << "a\nbc";
    QTest::addRow("direct, cut short gives nothing")
        << false << three << int(F::TruncatedBody) << "";
    QTest::addRow("proxy, cut short gives nothing") << true << three << int(F::TruncatedBody) << "";
    QTest::addRow("direct, stalled gives nothing") << false << three << int(F::StallMidBody) << "";
    QTest::addRow("proxy, dropped gives nothing")
        << true << three << int(F::CloseWithoutAnswer) << "";
}

void TestUrlFetch::textFetch()
{
    QFETCH(bool, proxy);
    QFETCH(QByteArray, body);
    QFETCH(int, fault);
    QFETCH(QString, expected);
    useProxy(proxy);
    TestHttpServer *server = proxy ? m_proxy.get() : m_origin.get();
    server->setRoute("/orvanel/codes/release.txt", body);
    server->setFault("/orvanel/codes/release.txt", TestHttpServer::Fault(fault));
    Acquisition::TransferTimeoutMs = 400;
    // A value no fetch in this test would give, to show that texts are left out of the run's
    // total.
    Acquisition::BytesTotali = 7;
    UrlFetch fetch;
    // Must be gone afterwards in every row, also where the fetch fails and the expected text is
    // empty.
    fetch.TestoWeb = QStringLiteral("previous");
    fetch.SCARICA_TESTO_WEB(m_origin->url(QStringLiteral("/orvanel/codes/release.txt")));
    QCOMPARE(fetch.TestoWeb, expected);
    QCOMPARE(Acquisition::BytesTotali, qint64(7));
    // The text may pass through a temporary file on its way; none may remain, whether the fetch
    // worked or not.
    QVERIFY(!QFile::exists(file(QStringLiteral("TempDir/trash.txt"))));
    if (proxy)
        QCOMPARE(m_proxy->paths().first(), QByteArray("/trash.txt"));
}

void TestUrlFetch::stopWhileReadingText()
{
    useProxy(true);
    m_proxy->setRoute("/lines.txt", "1\r\n2\r\n3\r\n4\r\n5\r\n");
    RecordingView view;
    UrlFetch fetch(&view);

    // A stop pressed before the reading starts is forgotten.
    Acquisition::InterrompiTesto = true;
    fetch.SCARICA_TESTO_WEB(m_origin->url(QStringLiteral("/lines.txt")));
    QCOMPARE(fetch.TestoWeb, QStringLiteral("12345"));

    // Pressed while the file is read: the lines read so far stay.
    int stopAt = view.yields + 2;
    // The flag has to be raised from inside the fetch, since one raised earlier is forgotten, as
    // shown above.
    view.onYield = [stopAt](int n) {
        if (n == stopAt)
            Acquisition::InterrompiTesto = true;
    };
    fetch.SCARICA_TESTO_WEB(m_origin->url(QStringLiteral("/lines.txt")));
    // Three of the five lines: a stop keeps what was read, unlike a failed transfer, which gives
    // an empty text.
    QCOMPARE(fetch.TestoWeb, QStringLiteral("123"));
    QVERIFY(!QFile::exists(file(QStringLiteral("TempDir/trash.txt"))));
}

void TestUrlFetch::secondFetchWhileOneWaitsIsRefused()
{
    // A second download asked of the same fetch from an event handled during the wait (the
    // server's hook runs in this thread while the first fetch waits) fails at once; the first
    // one goes on. Another fetch is not held back by it, except through the proxy: the
    // thread's one proxy service carries one transfer at a time.
    TestHttpServer elsewhere;
    // A server of its own, so that the second fetcher's request on the direct path does not run
    // into the hook or the log of the server under test.
    elsewhere.setRoute("/other.txt", "other");
    for (const bool proxy : {false, true}) {
        useProxy(proxy);
        TestHttpServer *server = proxy ? m_proxy.get() : m_origin.get();
        server->clearLog();
        server->setRoute("/first.txt", "first");
        UrlFetch first;
        // Both fetchers live outside the hook, which uses them by reference while the first one is
        // still waiting.
        UrlFetch other;
        bool secondFailed = false;
        QString secondText = QStringLiteral("unset");
        QObject context;
        // The hook makes requests of its own, so it lets every path but /first.txt pass; otherwise
        // they could set it off again.
        server->setRequestHook(&context, [&](const TestHttpServer::Request &request) {
            if (request.path != "/first.txt")
                return;
            first.CopyURLToFile(m_origin->url(QString::fromLatin1(CheckPath)),
                                file(QStringLiteral("TempDir/second.txt")));
            // Reads the failure of the refused call and clears the flag in one step. Left set, it
            // would look like a failure of the first fetch, which is still under way and shares
            // the flag.
            secondFailed = std::exchange(first.DownloadFallito, false);
            first.SCARICA_TESTO_WEB(m_origin->url(QString::fromLatin1(CheckPath)));
            secondText = first.TestoWeb;
            other.CopyURLToFile(elsewhere.url(QStringLiteral("/other.txt")),
                                file(QStringLiteral("TempDir/other.txt")));
        });
        first.CopyURLToFile(m_origin->url(QStringLiteral("/first.txt")), file());
        // Taken out before the checks: a failed check returns, and the hook refers to variables of
        // this pass.
        server->setRequestHook(nullptr, {});
        QVERIFY(!first.DownloadFallito);
        QCOMPARE(readAll(file()), QByteArray("first"));
        QVERIFY(secondFailed);
        QVERIFY(secondText.isEmpty());
        // The refused calls failed without asking the server for anything.
        QCOMPARE(server->requestCount(CheckPath), 0);
        // The second fetcher succeeds on the direct path and fails through the proxy, where its
        // target file is not created either.
        QCOMPARE(other.DownloadFallito, proxy);
        QCOMPARE(readAll(file(QStringLiteral("TempDir/other.txt"))),
                 proxy ? QByteArray("<missing>") : QByteArray("other"));
        QVERIFY(!first.isFetching());
        QVERIFY(!other.isFetching());
    }
}

// Runs the tests with a QCoreApplication, so there is an event loop for the network but no need of
// a display. The moc file is included below because the class with Q_OBJECT is declared in a
// source file and not in a header.
QTEST_GUILESS_MAIN(TestUrlFetch)
#include "TestUrlFetch.moc"
