/*
 * Drives a Downloader against a local HTTP server that can redirect, stall, cut a body short or
 * act as a proxy, and checks the signals, the target file and the requests received. A Recorder,
 * connected before the transfer starts, keeps the signals in order; download() starts a transfer
 * and endsOnce() runs the event loop until it has ended. Every test and data row works in a
 * temporary folder of its own. The proxy variables of the environment steer a Downloader too, so
 * they are cleared once at the start, and tests that set them unset them again.
 */
#include "TestHttpServer.h"
#include "transfercontrol/Downloader.h"
#include "transfercontrol/Transfer.h"

#include <QDir>
#include <QFile>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

namespace {

/** Everything a Downloader reports, in order. */
class Recorder : public QObject
{
public:
    // The recorder is the context object of every connection, so they all end with it. Tests
    // declare it after the Downloader, which means it is destroyed first.
    explicit Recorder(Downloader *control)
    {
        connect(control, &Downloader::DownloadComplete, this,
                [this] { events << QStringLiteral("complete"); });
        connect(control, &Downloader::DownloadError, this,
                [this](const QString &error) { events << QStringLiteral("error:") + error; });
        connect(control, &Downloader::AsyncReadProgress, this,
                [this](const AsyncProperty &prop) { progress << prop; });
        connect(control, &Downloader::StateChanged, this,
                [this](qint16 state) { states << state; });
        // This is recorded as an event as well, so a download that also raised this signal would
        // have two events and fail endsOnce().
        connect(control, &Downloader::AsyncReadComplete, this,
                [this](const AsyncProperty &) { events << QStringLiteral("asyncReadComplete"); });
    }

    // Progress and states go to lists of their own and do not count: the first entry in events is
    // what ends a download.
    bool ended() const { return !events.isEmpty(); }

    // Must be cleared before the same control is used again, since download() and endsOnce() count
    // from an empty list.
    QStringList events;
    QList<AsyncProperty> progress;
    QList<int> states;
};

// An unreadable file gives a marker instead of an empty array, so a missing file cannot pass for
// the empty one that an empty body leaves.
QByteArray readAll(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

// QVERIFY returns from this helper only: the test is marked as failed, but the caller runs on. The
// file is closed, and its bytes written out, when the function returns.
void writeAll(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
}

/** Waits for the one ending event, then a little more to see that no second one follows. */
bool endsOnce(const Recorder &recorder)
{
    // Returns at once if the event is already there, as after a cancel. The 10 seconds are only
    // the limit for a transfer that never ends.
    if (!QTest::qWaitFor([&] { return recorder.ended(); }, 10000))
        return false;
    QTest::qWait(60);
    return recorder.events.size() == 1;
}

/** DownloadFile() of `url` into `file`: true when exactly one ending event followed. */
bool download(Downloader &control, const Recorder &recorder, const QString &url,
              const QString &file)
{
    // The address and the target are set anew each time, because an address that was merely loaded
    // from stored properties is not fetched.
    control.setURL(url);
    control.setTargetFile(file);
    control.DownloadFile();
    return recorder.events.isEmpty() && endsOnce(recorder); // never from inside the call
}

} // namespace

// The class is declared in a .cpp file, so its meta-object code has to be included at the end of
// this file.
class TestDownloader : public QObject
{
    Q_OBJECT

private slots:
    // Runs once before all tests, while init() runs before each test and each data row.
    void initTestCase();
    void init();

    void getProtocol_data();
    void getProtocol();
    void defaultsAndStoredProperties();

    void writesTheBodyByteForByte_data();
    void writesTheBodyByteForByte();
    void createsAMissingTargetFolder();
    void followsRedirects();
    void reportsProgressAndStates();

    void faults_data();
    void faults();
    void startFailuresAreReportedLater_data();
    void startFailuresAreReportedLater();
    void cancelEndsTheReadWithOneError();
    void destroyedWhileRunning();

    void proxyCredentials_data();
    void proxyCredentials();
    void correctedProxyPassword();
    void environmentProxy();
    void environmentProxyCredentials_data();
    void environmentProxyCredentials();

    void nonByteArrayReadWritesNothing();
    void executeSendsARequest();

private:
    QString target(const QString &name = QStringLiteral("out.txt")) const
    {
        return m_dir->filePath(name);
    }

    // Replacing the pointer in init() destroys the previous folder object, which removes that
    // folder and its files from the disk.
    std::unique_ptr<QTemporaryDir> m_dir;
};

void TestDownloader::initTestCase()
{
    // A proxy configured on the machine would otherwise receive the requests meant for the local
    // server.
    TestHttpServer::clearProxyEnvironment();
}

void TestDownloader::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
}

void TestDownloader::getProtocol_data()
{
    QTest::addColumn<QString>("url");
    QTest::addColumn<QString>("expected");
    QTest::addRow("ftp scheme") << "ftp://files.example.org/a.txt"
                                << "2";
    QTest::addRow("ftp scheme in capitals") << "FTP://files.example.org/a.txt"
                                            << "2";
    QTest::addRow("ftp scheme mixed case, blanks") << "   fTp://x/a.txt  "
                                                   << "2";
    QTest::addRow("http host starting ftp.") << "http://ftp.example.org/a.txt"
                                             << "2";
    // The match is in the file name "FTP.txt", although the address is plain http.
    QTest::addRow("file name starting ftp.") << "http://example.org/FTP.txt"
                                             << "2";
    QTest::addRow("sftp contains ftp://") << "sftp://example.org/a"
                                          << "2";
    QTest::addRow("plain http") << "http://example.org/a.txt"
                                << "4";
    // "myftp/a" has neither the point nor "://" after "ftp", so it does not count.
    QTest::addRow("ftp without point or slashes") << "http://example.org/myftp/a"
                                                  << "4";
    QTest::addRow("empty") << ""
                           << "4";
}

void TestDownloader::getProtocol()
{
    QFETCH(QString, url);
    QFETCH(QString, expected);
    QCOMPARE(Downloader::GetProtocol(url), expected);
}

void TestDownloader::defaultsAndStoredProperties()
{
    TestHttpServer server;
    Downloader control;
    // The protocol is 1 before any download; writesTheBodyByteForByte() finds 4 after one over
    // http.
    QCOMPARE(control.Protocol(), 1);
    QCOMPARE(control.RemotePort(), qint16(80));
    QCOMPARE(control.RequestTimeout(), 60);
    // The unset target is the number 0 in a 16-bit integer, not an empty string.
    // startFailuresAreReportedLater() checks that it never turns into a file named "0".
    QCOMPARE(control.TargetFile(), QVariant::fromValue<qint16>(0));
    QVERIFY(control.URL().isEmpty());
    // Properties still at their defaults are not stored, so a new control stores nothing.
    QVERIFY(control.WriteProperties().isEmpty());
    QVERIFY(!control.StillExecuting());

    control.setProxy(QStringLiteral("proxy.local:3128"));
    control.setRemotePort(8080);
    control.setTargetFile(target());
    control.setURL(server.url(QStringLiteral("/a.txt")));
    const QVariantMap stored = control.WriteProperties();
    // A QVariantMap sorts its keys, so the list is alphabetical whatever the order of the setters.
    // RequestTimeout was not changed and is therefore absent.
    QCOMPARE(stored.keys(), QStringList({"Proxy", "RemotePort", "TargetFile", "URL"}));

    // A loaded address is shown but not fetched until it is set again.
    Downloader loaded;
    Recorder recorder(&loaded);
    loaded.ReadProperties(stored);
    QCOMPARE(loaded.URL(), server.url(QStringLiteral("/a.txt")));
    QCOMPARE(loaded.Proxy(), QStringLiteral("proxy.local:3128"));
    QCOMPARE(loaded.RemotePort(), qint16(8080));
    QCOMPARE(loaded.RequestTimeout(), 60);
    // The stored proxy does not exist. With it removed, the error can come only from the address
    // that was not set again.
    loaded.setProxy(QString());
    loaded.DownloadFile();
    QVERIFY(endsOnce(recorder));
    QCOMPARE(recorder.events, QStringList{"error:Error : In AsyncRead"});
    // The failure happens before any connection: the server has seen nothing.
    QCOMPARE(server.requests().size(), 0);
}

void TestDownloader::writesTheBodyByteForByte_data()
{
    QTest::addColumn<QByteArray>("body");
    QByteArray everyByte;
    for (int b = 0; b < 256; ++b)
        everyByte.append(char(b));
    QByteArray megabyte(1024 * 1024, Qt::Uninitialized);
    // The term i / 251 shifts the pattern, so that neighbouring blocks of 256 bytes differ: byte 0
    // is 0, while byte 256 is 1792 + 1 = 1793, which leaves 1. A plain i * 7 would repeat every
    // 256 bytes and hide a lost or doubled block.
    for (qsizetype i = 0; i < megabyte.size(); ++i)
        megabyte[i] = char((i * 7 + i / 251) & 0xFF);
    QTest::addRow("every byte value") << everyByte;
    QTest::addRow("1 MB") << megabyte;
    QTest::addRow("empty body") << QByteArray();
    // The literal is split because "\x1Ae" would be read as one longer hexadecimal escape. The
    // length of 10 counts each CR, LF and Ctrl-Z as one byte.
    QTest::addRow("CR LF and Ctrl-Z kept") << QByteArray("a\r\nb\nc\rd\x1A"
                                                         "e",
                                                         10);
}

void TestDownloader::writesTheBodyByteForByte()
{
    QFETCH(QByteArray, body);
    TestHttpServer server;
    server.setRoute("/file.bin", body, "application/octet-stream");
    // Two million bytes are more than the largest body of 1,048,576, so a tail left over from the
    // old file would show in every row.
    writeAll(target(), QByteArray(2'000'000, 'o')); // an older, longer file is replaced whole
    Downloader control;
    Recorder recorder(&control);
    QVERIFY(download(control, recorder, server.url(QStringLiteral("/file.bin")), target()));
    QCOMPARE(recorder.events, QStringList{"complete"});
    QCOMPARE(readAll(target()), body);
    // Even the empty body must report progress, and last() on the next line needs a list that is
    // not empty.
    QVERIFY(!recorder.progress.isEmpty());
    QCOMPARE(recorder.progress.last().BytesRead, qint64(body.size()));
    QCOMPARE(control.Protocol(), 4);
    // Only the finished file, no temporary one, is left in the folder.
    QCOMPARE(QDir(m_dir->path()).entryList(QDir::Files), QStringList{"out.txt"});
}

void TestDownloader::createsAMissingTargetFolder()
{
    TestHttpServer server;
    server.setRoute("/a.txt", "abc");
    Downloader control;
    Recorder recorder(&control);
    // Two levels of folders are missing here, not just one.
    const QString deep = m_dir->filePath(QStringLiteral("TempDir/sub/a.txt"));
    QVERIFY(download(control, recorder, server.url(QStringLiteral("/a.txt")), deep));
    QCOMPARE(recorder.events, QStringList{"complete"});
    QCOMPARE(readAll(deep), QByteArray("abc"));
}

void TestDownloader::followsRedirects()
{
    TestHttpServer server;
    server.setRoute("/new.txt", "moved here");
    // The redirect has a body of its own, which must not end up in the target file.
    server.setRoute("/old.txt",
                    {301,
                     "see /new.txt",
                     "text/plain",
                     {{"Location", server.url(QStringLiteral("/new.txt")).toLatin1()}}});
    Downloader control;
    Recorder recorder(&control);
    QVERIFY(download(control, recorder, server.url(QStringLiteral("/old.txt")), target()));
    QCOMPARE(recorder.events, QStringList{"complete"});
    QCOMPARE(readAll(target()), QByteArray("moved here"));
    // One request for each address, in this order: the redirect is followed once and nothing is
    // asked twice.
    QCOMPARE(server.paths(), (QList<QByteArray>{"/old.txt", "/new.txt"}));
}

void TestDownloader::reportsProgressAndStates()
{
    TestHttpServer server;
    server.setRoute("/a.txt", QByteArray(3000, 'a'));
    Downloader control;
    Recorder recorder(&control);
    QVERIFY(download(control, recorder, server.url(QStringLiteral("/a.txt")), target()));

    const AsyncProperty &last = recorder.progress.last();
    // This is the name DownloadFile() gives its read. cancelEndsTheReadWithOneError() uses it, in
    // other capitals, to cancel one.
    QCOMPARE(last.PropertyName, QStringLiteral("TESTER"));
    QCOMPARE(last.AsyncType, 2);
    QCOMPARE(last.Target, server.url(QStringLiteral("/a.txt")));
    QCOMPARE(last.StatusCode, int(Fetchbay::EndDownloadData));
    QCOMPARE(last.BytesRead, qint64(3000));
    // The total is known here, so at the end the bytes read equal the maximum.
    QCOMPARE(last.BytesMax, qint64(3000));
    QCOMPARE(recorder.progress.first().StatusCode, int(Fetchbay::Connecting));
    qint64 previous = 0;
    for (const AsyncProperty &p : std::as_const(recorder.progress)) {
        // The count of bytes may stand still between two reports but must not go back.
        QVERIFY(p.BytesRead >= previous);
        previous = p.BytesRead;
    }
    QCOMPARE(recorder.states.first(), int(Fetchbay::icConnecting));
    QVERIFY(recorder.states.contains(Fetchbay::icReceivingResponse));
    QCOMPARE(recorder.states.last(), int(Fetchbay::icResponseCompleted));
}

// Each row names a server fault, the status of the route, whether to use a port where nobody
// listens, the single event expected and what the target file holds afterwards. The file starts as
// "old content", and every error must leave it so.
void TestDownloader::faults_data()
{
    QTest::addColumn<int>("fault");
    QTest::addColumn<int>("status");
    QTest::addColumn<bool>("refused");
    QTest::addColumn<QString>("expected");
    QTest::addColumn<QByteArray>("expectedFile");
    using F = TestHttpServer::Fault;
    const QByteArray old("old content");
    QTest::addRow("refused connection")
        << int(F::None) << 200 << true << "error:Not Connected" << old;
    QTest::addRow("closed without answer")
        << int(F::CloseWithoutAnswer) << 200 << false << "error:Not Connected" << old;
    QTest::addRow("body cut short")
        << int(F::TruncatedBody) << 200 << false << "error:Not Connected" << old;
    QTest::addRow("stall before the answer")
        << int(F::StallBeforeAnswer) << 200 << false << "error:Not Connected" << old;
    QTest::addRow("stall in the body")
        << int(F::StallMidBody) << 200 << false << "error:Not Connected" << old;
    // Here bytes keep arriving, slowly, so the server is never silent for good as it is in the two
    // stall rows.
    QTest::addRow("dripped past the time limit")
        << int(F::DripFeed) << 200 << false << "error:Not Connected" << old;
    QTest::addRow("body without end")
        << int(F::EndlessBody) << 200 << false << "error:Not Connected" << old;
    // A 404 or 410 counts as a finished download, and its page replaces the old file.
    QTest::addRow("404 page is stored")
        << int(F::NotFoundPage) << 404 << false << "complete" << TestHttpServer::htmlPage(404);
    QTest::addRow("410 page is stored")
        << int(F::None) << 410 << false << "complete" << TestHttpServer::htmlPage(410);
    // These statuses have a page too, but it is dropped: the event is an error and the old file
    // stays.
    for (const int status : {401, 403, 429, 500, 502, 503})
        QTest::addRow("%d page is an error", status)
            << int(F::None) << status << false << "error:Not Connected" << old;
}

void TestDownloader::faults()
{
    QFETCH(int, fault);
    QFETCH(int, status);
    QFETCH(bool, refused);
    QFETCH(QString, expected);
    QFETCH(QByteArray, expectedFile);
    TestHttpServer server;
    if (status == 200)
        server.setRoute("/day.txt", QByteArray(4000, 'd'));
    else
        server.setRoute("/day.txt", {status, TestHttpServer::htmlPage(status), "text/html", {}});
    // F::None leaves the route answering normally, so the same line serves the rows without a
    // fault.
    server.setFault("/day.txt", TestHttpServer::Fault(fault));
    writeAll(target(), "old content");

    Downloader control;
    // Low limits let the stalled, dripping and endless rows end well within the 10 seconds that
    // endsOnce() waits. The size limit of 65,536 bytes is far above the ordinary body of 4,000, so
    // only the endless one can reach it.
    control.setRequestTimeout(1);
    control.setTransferTimeLimit(1);
    control.setMaxFileSize(64 * 1024);
    Recorder recorder(&control);
    const QString url
        = refused ? QStringLiteral("http://127.0.0.1:%1/day.txt").arg(TestHttpServer::closedPort())
                  : server.url(QStringLiteral("/day.txt"));
    QVERIFY(download(control, recorder, url, target()));
    QCOMPARE(recorder.events, QStringList{expected});
    QCOMPARE(control.LastResult().succeeded(), expected == u"complete");
    // The status is compared only where the server answered without a fault. A refused connection
    // has no answer to take one from.
    if (!refused && fault == int(TestHttpServer::Fault::None))
        QCOMPARE(control.LastResult().httpStatus, status);
    QCOMPARE(readAll(target()), expectedFile);
    // Whatever went wrong, no partial or temporary file stays beside the target.
    QCOMPARE(QDir(m_dir->path()).entryList(QDir::Files), QStringList{"out.txt"});
    QCOMPARE(recorder.states.last(),
             int(expected == u"complete" ? Fetchbay::icResponseCompleted : Fetchbay::icError));
    QVERIFY(!control.StillExecuting());
}

// Each of these downloads fails before it can store anything. An address that cannot be fetched
// gives "Error : In AsyncRead", while a target that cannot be written gives "Not Connected".
void TestDownloader::startFailuresAreReportedLater_data()
{
    QTest::addColumn<QString>("url");
    QTest::addColumn<QString>("targetName"); // "" leaves TargetFile at its default
    QTest::addColumn<QString>("expected");
    QTest::addRow("empty address") << ""
                                   << "out.txt"
                                   << "error:Error : In AsyncRead";
    QTest::addRow("ftp address") << "ftp://127.0.0.1/a.txt"
                                 << "out.txt"
                                 << "error:Error : In AsyncRead";
    QTest::addRow("file address") << "file:///etc/hostname"
                                  << "out.txt"
                                  << "error:Error : In AsyncRead";
    QTest::addRow("no scheme") << "127.0.0.1/a.txt"
                               << "out.txt"
                               << "error:Error : In AsyncRead";
    // SERVER stands for the base address of the test server, whose port is known only when the row
    // runs.
    QTest::addRow("target never set") << "SERVER/a.txt"
                                      << ""
                                      << "error:Not Connected";
    QTest::addRow("target folder is a file") << "SERVER/a.txt"
                                             << "blocker/a.txt"
                                             << "error:Not Connected";
}

void TestDownloader::startFailuresAreReportedLater()
{
    QFETCH(QString, url);
    QFETCH(QString, targetName);
    QFETCH(QString, expected);
    TestHttpServer server;
    server.setRoute("/a.txt", "abc");
    // This plain file takes the place of a folder, so "blocker/a.txt" can be neither created nor
    // opened.
    writeAll(m_dir->filePath(QStringLiteral("blocker")), "a file where a folder should be");
    Downloader control;
    Recorder recorder(&control);
    control.setURL(url.replace(QStringLiteral("SERVER"), server.baseUrl()));
    if (!targetName.isEmpty())
        control.setTargetFile(target(targetName));
    control.DownloadFile();
    // Even a failure known at once is reported from the event loop, so no handler runs inside
    // DownloadFile().
    QVERIFY(recorder.events.isEmpty());
    QVERIFY(endsOnce(recorder));
    QCOMPARE(recorder.events, QStringList{expected});
    // The default target is the number 0; taken as a relative path it would leave a file "0" in
    // the working directory.
    QVERIFY(!QFile::exists(QDir::current().filePath(QStringLiteral("0"))));
}

void TestDownloader::cancelEndsTheReadWithOneError()
{
    TestHttpServer server;
    server.setRoute("/slow.txt", "never");
    server.setFault("/slow.txt", TestHttpServer::Fault::StallBeforeAnswer);
    writeAll(target(), "old");
    Downloader control;
    Recorder recorder(&control);
    control.setURL(server.url(QStringLiteral("/slow.txt")));
    control.setTargetFile(target());
    control.DownloadFile();
    // Waits until the request has reached the server, so that the cancel meets a read in progress
    // and not one about to start.
    QTRY_COMPARE(server.requestCount("/slow.txt"), 1);
    QVERIFY(control.StillExecuting());

    // A name that belongs to no running read changes nothing, and the download goes on.
    control.CancelAsyncRead(QStringLiteral("other"));
    QVERIFY(recorder.events.isEmpty());
    // Names match without regard to case: the read is called "TESTER". Unlike the start failures,
    // a cancel reports its error inside the call.
    control.CancelAsyncRead(QStringLiteral("tester"));
    QCOMPARE(recorder.events, QStringList{"error:Not Connected"}); // before the call returned
    QVERIFY(!control.StillExecuting());
    // The event is already recorded, so this only waits the short extra time in which a late
    // network error could add a second one.
    QVERIFY(endsOnce(recorder));
    QCOMPARE(readAll(target()), QByteArray("old"));

    // Cancel() stops a read too.
    recorder.events.clear();
    // The control can be used again after a cancel without setting the address anew. The server's
    // count goes to 2 because it includes the first request.
    control.DownloadFile();
    QTRY_COMPARE(server.requestCount("/slow.txt"), 2);
    control.Cancel();
    QCOMPARE(recorder.events, QStringList{"error:Not Connected"});
}

void TestDownloader::destroyedWhileRunning()
{
    TestHttpServer server;
    server.setRoute("/slow.txt", "never");
    server.setFault("/slow.txt", TestHttpServer::Fault::StallMidBody);
    // The receiver and the counter outlive the control, so an event sent during or after its
    // destruction would still be counted.
    QObject receiver;
    int events = 0;
    {
        Downloader control;
        connect(&control, &Downloader::DownloadComplete, &receiver, [&] { ++events; });
        connect(&control, &Downloader::DownloadError, &receiver, [&] { ++events; });
        control.setURL(server.url(QStringLiteral("/slow.txt")));
        control.setTargetFile(target());
        control.DownloadFile();
        // The request must have arrived before the block ends, or the control would be destroyed
        // before its transfer was under way.
        QTRY_COMPARE(server.requestCount("/slow.txt"), 1);
    }
    // Gives events still queued at the destruction time to arrive.
    QTest::qWait(50);
    QCOMPARE(events, 0);
    QVERIFY(!QFile::exists(target()));
}

// The last column counts what reaches the proxy. With credentials there are two requests: one
// without them, which the proxy refuses, and one that answers the refusal. A wrong password is not
// tried a second time, and without credentials there is nothing to answer with, so one request is
// all.
void TestDownloader::proxyCredentials_data()
{
    QTest::addColumn<QString>("user");
    QTest::addColumn<QString>("password");
    QTest::addColumn<QString>("expected");
    QTest::addColumn<int>("proxyRequests");
    QTest::addRow("right credentials") << "mario"
                                       << "s3gret0"
                                       << "complete" << 2;
    QTest::addRow("wrong password fails once") << "mario"
                                               << "wrong"
                                               << "error:Not Connected" << 2;
    QTest::addRow("no credentials") << ""
                                    << ""
                                    << "error:Not Connected" << 1;
}

void TestDownloader::proxyCredentials()
{
    QFETCH(QString, user);
    QFETCH(QString, password);
    QFETCH(QString, expected);
    QFETCH(int, proxyRequests);
    TestHttpServer origin; // the proxy must answer for it: it sees nothing
    TestHttpServer proxy;
    proxy.setProxyMode(true);
    proxy.setProxyCredentials(QStringLiteral("mario"), QStringLiteral("s3gret0"));
    // The proxy answers from its own routes, found by the path, so nothing has to be forwarded to
    // the origin.
    proxy.setRoute("/orvanel/checks/1.txt", "D\r\n");

    Downloader control;
    Recorder recorder(&control);
    control.setProxy(proxy.hostAndPort());
    control.setUserName(user);
    control.setPassword(password);
    QVERIFY(
        download(control, recorder, origin.url(QStringLiteral("/orvanel/checks/1.txt")), target()));
    QCOMPARE(recorder.events, QStringList{expected});
    QCOMPARE(origin.requests().size(), 0);

    const auto log = proxy.requests();
    QCOMPARE(log.size(), proxyRequests);
    for (const auto &request : log) {
        // A request to a proxy names the whole address, not just the path.
        QCOMPARE(request.target, origin.url(QStringLiteral("/orvanel/checks/1.txt")).toLatin1());
        // DownloadFile() asks for a fresh copy, also when it repeats the request with credentials.
        QCOMPARE(request.header("Cache-Control"), QByteArray("no-cache"));
    }
    // Credentials are sent only once the proxy has asked for them.
    QVERIFY(log.first().header("Proxy-Authorization").isNull());
    if (expected == u"complete") {
        QCOMPARE(readAll(target()), QByteArray("D\r\n"));
        // Basic authentication is the user, a colon and the password, together in Base64.
        QCOMPARE(log.last().header("Proxy-Authorization"),
                 "Basic " + QByteArray("mario:s3gret0").toBase64());
    } else {
        QVERIFY(!QFile::exists(target()));
    }
}

void TestDownloader::correctedProxyPassword()
{
    // The user mistypes the proxy password, sees the download fail, corrects it: the same
    // control then gets through, and the wrong password never goes out again.
    TestHttpServer origin;
    TestHttpServer proxy;
    proxy.setProxyMode(true);
    proxy.setProxyCredentials(QStringLiteral("mario"), QStringLiteral("s3gret0"));
    proxy.setRoute("/orvanel/checks/1.txt", "D\r\n");
    const QString url = origin.url(QStringLiteral("/orvanel/checks/1.txt"));

    Downloader control;
    Recorder recorder(&control);
    control.setProxy(proxy.hostAndPort());
    control.setUserName(QStringLiteral("mario"));
    control.setPassword(QStringLiteral("wrong"));
    QVERIFY(download(control, recorder, url, target()));
    QCOMPARE(recorder.events, QStringList{QStringLiteral("error:Not Connected")});

    // Requests up to here belong to the failed attempt and rightly carry the wrong password. Only
    // those from this index on are checked.
    const qsizetype before = proxy.requests().size();
    // download() requires an empty list, so the error of the first attempt has to go.
    recorder.events.clear();
    control.setPassword(QStringLiteral("s3gret0"));
    QVERIFY(download(control, recorder, url, target()));
    QCOMPARE(recorder.events, QStringList{QStringLiteral("complete")});
    QCOMPARE(readAll(target()), QByteArray("D\r\n"));
    const QByteArray wrong = "Basic " + QByteArray("mario:wrong").toBase64();
    const auto log = proxy.requests();
    // Looks at every request of the second attempt, including the first one, where a password kept
    // from before would show.
    for (qsizetype i = before; i < log.size(); ++i)
        QVERIFY2(log.at(i).header("Proxy-Authorization") != wrong, "the old password went out");
}

void TestDownloader::environmentProxy()
{
    TestHttpServer origin;
    TestHttpServer proxy;
    proxy.setProxyMode(true);
    proxy.setRoute("/a.txt", "via proxy");
    origin.setRoute("/a.txt", "direct");

    Downloader control;
    Recorder recorder(&control);
    // The address and the target are set once for both downloads, so only the environment differs
    // between them.
    control.setURL(origin.url(QStringLiteral("/a.txt")));
    control.setTargetFile(target());

    qputenv("http_proxy", ("http://" + proxy.hostAndPort()).toLatin1());
    // The variable was set after the control was made and still counts, so the environment is read
    // when a download starts.
    control.DownloadFile();
    QVERIFY(endsOnce(recorder));
    QCOMPARE(readAll(target()), QByteArray("via proxy"));

    // The proxy variable stays set. The server's host is in this list of exceptions, so the second
    // download goes straight to it.
    qputenv("no_proxy", "localhost,127.0.0.1");
    recorder.events.clear();
    control.DownloadFile();
    QVERIFY(endsOnce(recorder));
    QCOMPARE(readAll(target()), QByteArray("direct"));
    qunsetenv("http_proxy");
    qunsetenv("no_proxy");

    // One request each: the first download did not touch the origin, and the second did not touch
    // the proxy.
    QCOMPARE(proxy.requests().size(), 1);
    QCOMPARE(origin.requests().size(), 1);
}

// The user information carries its own closing "@", so an empty value leaves a plain proxy
// address. Credentials set on the control replace those of the environment, also when they are the
// wrong ones: the last row fails although the environment has the right password.
void TestDownloader::environmentProxyCredentials_data()
{
    QTest::addColumn<QString>("userInfo"); ///< in http_proxy, before the proxy's address
    QTest::addColumn<QString>("user");     ///< the control's own
    QTest::addColumn<QString>("password");
    QTest::addColumn<QString>("expected");
    // Inside an address an "@" in the password must be written as %40, or it would end the user
    // information too early. It has to be decoded before it is sent.
    QTest::addRow("from the environment, escaped") << "mario:s3gr%40t0@"
                                                   << ""
                                                   << ""
                                                   << "complete";
    QTest::addRow("none anywhere") << ""
                                   << ""
                                   << ""
                                   << "error:Not Connected";
    QTest::addRow("wrong in the environment") << "mario:sbagliata@"
                                              << ""
                                              << ""
                                              << "error:Not Connected";
    QTest::addRow("the control's own win") << "mario:sbagliata@"
                                           << "mario"
                                           << "s3gr@t0"
                                           << "complete";
    QTest::addRow("the control's own win, wrong") << "mario:s3gr%40t0@"
                                                  << "mario"
                                                  << "sbagliata"
                                                  << "error:Not Connected";
}

void TestDownloader::environmentProxyCredentials()
{
    QFETCH(QString, userInfo);
    QFETCH(QString, user);
    QFETCH(QString, password);
    QFETCH(QString, expected);
    TestHttpServer origin;
    TestHttpServer proxy;
    proxy.setProxyMode(true);
    proxy.setProxyCredentials(QStringLiteral("mario"), QStringLiteral("s3gr@t0"));
    proxy.setRoute("/a.txt", "via proxy");

    Downloader control;
    Recorder recorder(&control);
    control.setUserName(user);
    control.setPassword(password);
    qputenv("http_proxy", ("http://" + userInfo + proxy.hostAndPort()).toUtf8());
    // Unsets the variable on every way out, including the return of a failed check. The guard
    // needs a name: a temporary would run its function at once, before the download.
    const auto unset = qScopeGuard([] { qunsetenv("http_proxy"); });
    QVERIFY(download(control, recorder, origin.url(QStringLiteral("/a.txt")), target()));
    QCOMPARE(recorder.events, QStringList{expected});
    QCOMPARE(origin.requests().size(), 0);
    if (expected == u"complete") {
        QCOMPARE(readAll(target()), QByteArray("via proxy"));
        // The header must hold the decoded password with its "@", whether it came from the
        // environment or from the control.
        QCOMPARE(proxy.requests().last().header("Proxy-Authorization"),
                 "Basic " + QByteArray("mario:s3gr@t0").toBase64());
    } else {
        QVERIFY(!QFile::exists(target()));
    }
}

void TestDownloader::nonByteArrayReadWritesNothing()
{
    TestHttpServer server;
    server.setRoute("/a.txt", "abc");
    Downloader control;
    Recorder recorder(&control);
    control.setTargetFile(target());
    // AsyncRead() is called directly with another type and another name than DownloadFile() uses.
    // The read still ends with "complete", but the body is not written, although a target is set.
    control.AsyncRead(server.url(QStringLiteral("/a.txt")), Downloader::vbAsyncTypeFile,
                      QStringLiteral("X"));
    QVERIFY(endsOnce(recorder));
    QCOMPARE(recorder.events, QStringList{"complete"});
    QCOMPARE(recorder.progress.last().PropertyName, QStringLiteral("X"));
    QVERIFY(!QFile::exists(target()));
    // Cache-Control is absent here, while the requests of DownloadFile() carry "no-cache" in
    // proxyCredentials().
    QCOMPARE(server.requests().first().header("Cache-Control"), QByteArray()); // no refresh asked
}

void TestDownloader::executeSendsARequest()
{
    TestHttpServer server;
    server.setRoute("/form", "ok");
    server.setRoute("/slow", "never");
    server.setFault("/slow", TestHttpServer::Fault::StallBeforeAnswer);
    Downloader control;
    Recorder recorder(&control);

    // The method may be given in small letters and is sent in capitals. The extra headers come as
    // one string, separated by CR LF.
    QVERIFY(control.Execute(server.url(QStringLiteral("/form")), QStringLiteral("post"), "a=1",
                            QStringLiteral("X-Orvanel: 1\r\nX-Other: two")));
    QVERIFY(control.StillExecuting());
    // The list may still be empty at the first try. value() then gets the index -1 and returns 0,
    // where last() would be invalid.
    QTRY_COMPARE(recorder.states.value(recorder.states.size() - 1),
                 int(Fetchbay::icResponseCompleted));
    QVERIFY(!control.StillExecuting());
    const auto request = server.requests().first();
    QCOMPARE(request.method, QByteArray("POST"));
    QCOMPARE(request.body, QByteArray("a=1"));
    QCOMPARE(request.header("X-Orvanel"), QByteArray("1"));
    QCOMPARE(request.header("X-Other"), QByteArray("two"));

    // One request at a time; the URL property is the default address.
    control.setURL(server.url(QStringLiteral("/slow")));
    // Without arguments, Execute() takes the address from the URL property and sends a GET.
    QVERIFY(control.Execute());
    // The second call returns false and is not queued either: the last request the server has seen
    // is still the GET, as checked below.
    QVERIFY(!control.Execute(server.url(QStringLiteral("/form"))));
    QTRY_COMPARE(server.requestCount("/slow"), 1);
    control.Cancel();
    // Cancelling shows in the states alone; no error event is raised for a request of Execute().
    QCOMPARE(recorder.states.last(), int(Fetchbay::icError));
    QCOMPARE(server.requests().last().method, QByteArray("GET"));
    QVERIFY(recorder.events.isEmpty()); // requests of Execute are not downloads
}

// The transfers need an event loop but no window system, so the test can run without a display.
QTEST_GUILESS_MAIN(TestDownloader)
#include "TestDownloader.moc"
