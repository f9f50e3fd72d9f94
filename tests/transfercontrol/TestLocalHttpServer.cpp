#include "TestHttpServer.h"

#include <QTcpSocket>
#include <QTest>
#include <QThread>

namespace {

/** A raw client: what it sends and receives is byte for byte. */
class RawClient
{
public:
    explicit RawClient(quint16 port) { m_socket.connectToHost(QStringLiteral("127.0.0.1"), port); }

    /** Sends `request` and reads until `expectedBytes` arrived, the server closed, or
     *  `timeoutMs` passed. */
    QByteArray exchange(const QByteArray &request, qsizetype expectedBytes, int timeoutMs = 5000)
    {
        m_socket.write(request);
        QByteArray received;
        // Running out of time is an answer too: what came so far.
        (void)QTest::qWaitFor(
            [&] {
                received += m_socket.readAll();
                return received.size() >= expectedBytes
                       || m_socket.state() == QAbstractSocket::UnconnectedState;
            },
            timeoutMs);
        return received + m_socket.readAll();
    }

    bool connected() const { return m_socket.state() == QAbstractSocket::ConnectedState; }

    bool closedByServer()
    {
        return QTest::qWaitFor(
            [&] { return m_socket.state() == QAbstractSocket::UnconnectedState; }, 5000);
    }

private:
    QTcpSocket m_socket;
};

const QByteArray Ok3 = "HTTP/1.1 200 OK\r\nContent-Type: text/plain\r\nContent-Length: 3\r\n"
                       "Connection: keep-alive\r\n\r\nabc";

} // namespace

class TestLocalHttpServer : public QObject
{
    Q_OBJECT

private slots:
    void answersExactBytesAndKeepsTheConnection();
    void logsRequestsAsSent();
    void faultsPerAttempt();
    void truncatedBodyAnnouncesMore();
    void proxyModeAndCredentials();
    void hookRunsBeforeTheAnswer();
};

void TestLocalHttpServer::answersExactBytesAndKeepsTheConnection()
{
    TestHttpServer server;
    QVERIFY(server.isListening());
    server.setRoute("/a.txt", "abc");
    RawClient client(server.port());
    QCOMPARE(client.exchange("GET /a.txt HTTP/1.1\r\nHost: x\r\n\r\n", Ok3.size()), Ok3);
    QCOMPARE(client.exchange("GET /a.txt HTTP/1.1\r\nHost: x\r\n\r\n", Ok3.size()), Ok3);
    const QByteArray notFound = client.exchange("GET /none HTTP/1.1\r\nHost: x\r\n\r\n", 100);
    QVERIFY(notFound.startsWith("HTTP/1.1 404 Not Found\r\nContent-Type: text/html\r\n"));
    QVERIFY(notFound.endsWith(TestHttpServer::htmlPage(404)));
    QCOMPARE(server.connectionCount(), 1);
    QCOMPARE(server.requests().last().connection, 1);

    // An absolute-form request to a server that is no proxy: 400, and the connection closes.
    const QByteArray refused = client.exchange("GET http://h/a.txt HTTP/1.1\r\n\r\n", 1000);
    QVERIFY(refused.startsWith("HTTP/1.1 400 Bad Request\r\n"));
    QVERIFY(client.closedByServer());
}

void TestLocalHttpServer::logsRequestsAsSent()
{
    TestHttpServer server;
    server.setRoute("/form?x=1", "abc");
    RawClient client(server.port());
    client.exchange("POST /form?x=1 HTTP/1.1\r\nHost: h\r\nX-B: 2\r\nx-a: 1\r\nContent-Length: 4"
                    "\r\n\r\nbody",
                    Ok3.size());
    const auto log = server.requests();
    QCOMPARE(log.size(), 1);
    const TestHttpServer::Request &r = log.first();
    QCOMPARE(r.index, 0);
    QCOMPARE(r.method, QByteArray("POST"));
    QCOMPARE(r.target, QByteArray("/form?x=1"));
    QCOMPARE(r.path, QByteArray("/form?x=1"));
    QCOMPARE(r.body, QByteArray("body"));
    QCOMPARE(r.status, 200);
    QCOMPARE(r.headers.size(), 4);
    QCOMPARE(r.headers.at(1).name, QByteArray("X-B"));
    QCOMPARE(r.header("X-A"), QByteArray("1"));
    QVERIFY(r.header("Missing").isNull());
    server.clearLog();
    QVERIFY(server.requests().isEmpty());
    QCOMPARE(server.attempts("/form?x=1"), 0);
}

void TestLocalHttpServer::faultsPerAttempt()
{
    TestHttpServer server;
    server.setRoute("/a.txt", "abc");
    server.setFault("/a.txt", TestHttpServer::Fault::CloseWithoutAnswer, {2});
    for (int attempt = 1; attempt <= 3; ++attempt) {
        RawClient client(server.port());
        const QByteArray answer = client.exchange("GET /a.txt HTTP/1.1\r\n\r\n", Ok3.size());
        QCOMPARE(answer, attempt == 2 ? QByteArray() : Ok3);
    }
    QCOMPARE(server.attempts("/a.txt"), 3);
    QCOMPARE(server.requests().at(1).status, 0);
    QCOMPARE(server.requests().at(1).fault, TestHttpServer::Fault::CloseWithoutAnswer);

    server.setFault("/a.txt", TestHttpServer::Fault::StallBeforeAnswer);
    RawClient stalled(server.port());
    QCOMPARE(stalled.exchange("GET /a.txt HTTP/1.1\r\n\r\n", 1, 300), QByteArray());
    QVERIFY(stalled.connected());
}

void TestLocalHttpServer::truncatedBodyAnnouncesMore()
{
    TestHttpServer server;
    server.setRoute("/a.txt", "0123456789");
    server.setFault("/a.txt", TestHttpServer::Fault::TruncatedBody);
    RawClient client(server.port());
    const QByteArray answer = client.exchange("GET /a.txt HTTP/1.1\r\n\r\n", 1000);
    QVERIFY(answer.contains("Content-Length: 10\r\n"));
    QVERIFY(answer.endsWith("\r\n\r\n01234"));
    QVERIFY(client.closedByServer());
}

void TestLocalHttpServer::proxyModeAndCredentials()
{
    TestHttpServer proxy;
    proxy.setProxyMode(true);
    proxy.setProxyCredentials(QStringLiteral("u"), QStringLiteral("p"));
    proxy.setRoute("/a.txt", "abc");
    RawClient client(proxy.port());
    const QByteArray challenge
        = client.exchange("GET http://elsewhere:81/a.txt HTTP/1.1\r\n\r\n", 100);
    QVERIFY(challenge.startsWith("HTTP/1.1 407 Proxy Authentication Required\r\n"));
    QVERIFY(challenge.contains("Proxy-Authenticate: Basic realm=\"orvanel-test\"\r\n"));
    QCOMPARE(client.exchange("GET http://elsewhere:81/a.txt HTTP/1.1\r\nProxy-Authorization: "
                             "Basic dTpw\r\n\r\n",
                             Ok3.size()),
             Ok3);
    QCOMPARE(proxy.targets(),
             (QList<QByteArray>{"http://elsewhere:81/a.txt", "http://elsewhere:81/a.txt"}));
    QCOMPARE(proxy.paths().last(), QByteArray("/a.txt"));
    QVERIFY(proxy.requests().last().isAbsoluteForm());
    QCOMPARE(proxy.attempts("/a.txt"), 1); // the refused one does not count
}

void TestLocalHttpServer::hookRunsBeforeTheAnswer()
{
    TestHttpServer server;
    server.setRoute("/a.txt", "abc");
    QThread *hookThread = nullptr;
    int logSizeInHook = -1;
    QObject context;
    server.setRequestHook(&context, [&](const TestHttpServer::Request &) {
        hookThread = QThread::currentThread();
        logSizeInHook = int(server.requests().size());
        server.setRoute("/a.txt", "xyz"); // for the next request: this answer is chosen
    });
    RawClient client(server.port());
    const QByteArray answer = client.exchange("GET /a.txt HTTP/1.1\r\n\r\n", Ok3.size());
    QCOMPARE(hookThread, QThread::currentThread());
    QCOMPARE(logSizeInHook, 1);
    QCOMPARE(answer, Ok3);

    server.setRequestHook(
        nullptr, [&](const TestHttpServer::Request &) { hookThread = QThread::currentThread(); });
    client.exchange("GET /a.txt HTTP/1.1\r\n\r\n", Ok3.size());
    QVERIFY(hookThread != QThread::currentThread());
}

QTEST_GUILESS_MAIN(TestLocalHttpServer)
#include "TestLocalHttpServer.moc"
