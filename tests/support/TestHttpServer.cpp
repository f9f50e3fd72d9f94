/*
 * A small HTTP server on the loopback address, with a thread of its own, that serves prepared
 * routes and can misbehave on request. The test's thread changes routes, faults and proxy settings
 * in Shared under its mutex; the Worker reads them there for each request, logs the request, runs
 * the hook and then writes the answer or plays the fault. Calls that must run in the server's
 * thread go through runOnServer(), which blocks until they are done. The constructor returns once
 * listening has been tried, and the destructor stops the worker before it ends the thread.
 */
#include "TestHttpServer.h"

#include "platform/ThreadJobs.h"

#include <QHash>
#include <QHostAddress>
#include <QMutex>
#include <QMutexLocker>
#include <QTcpServer>
#include <QTcpSocket>
#include <QThread>
#include <QTimer>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>

namespace {

// Statuses outside the list still get a phrase, so a test may serve any number.
QByteArray reasonPhrase(int status)
{
    switch (status) {
    case 200:
        return "OK";
    case 206:
        return "Partial Content";
    case 201:
        return "Created";
    case 204:
        return "No Content";
    case 301:
        return "Moved Permanently";
    case 302:
        return "Found";
    case 304:
        return "Not Modified";
    case 400:
        return "Bad Request";
    case 401:
        return "Unauthorized";
    case 403:
        return "Forbidden";
    case 404:
        return "Not Found";
    case 405:
        return "Method Not Allowed";
    case 407:
        return "Proxy Authentication Required";
    case 410:
        return "Gone";
    case 429:
        return "Too Many Requests";
    case 500:
        return "Internal Server Error";
    case 502:
        return "Bad Gateway";
    case 503:
        return "Service Unavailable";
    default:
        return "Status";
    }
}

/** The origin-form path of a request target: "http://h:1/x?y" gives "/x?y". */
QByteArray originForm(const QByteArray &target)
{
    if (target.startsWith('/'))
        return target;
    // A target with no scheme, such as the "host:443" of a CONNECT, is returned as it stands.
    const qsizetype scheme = target.indexOf("://");
    if (scheme < 0)
        return target;
    const qsizetype slash = target.indexOf('/', scheme + 3);
    return slash < 0 ? QByteArrayLiteral("/") : target.mid(slash);
}

} // namespace

// Names match in any case and the first match wins. A missing header and an empty one both give an
// empty value.
QByteArray TestHttpServer::Request::header(QByteArrayView name) const
{
    for (const Header &h : headers) {
        if (h.name.compare(name, Qt::CaseInsensitive) == 0)
            return h.value;
    }
    return {};
}

QByteArray TestHttpServer::htmlPage(int status)
{
    const QByteArray code = QByteArray::number(status) + ' ' + reasonPhrase(status);
    return "<html><head><title>" + code + "</title></head>\r\n<body><h1>" + code
           + "</h1></body></html>\r\n";
}

// ---------------------------------------------------------------------------------------------

/**
 * One thread waits until another has run what it handed over. A standard mutex and condition
 * variable rather than a blocking queued call or a QSemaphore: those hand over inside Qt, where
 * the ThreadSanitizer build cannot see it, and what the server's thread wrote before would show
 * up as a race with what the waiting thread reads after. Made before the server's thread starts
 * and used one hand-over at a time, each with a ticket of its own: a late answer to a wait that
 * gave up never counts for the next one.
 */
struct TestHttpServer::Done
{
    std::mutex lock;
    std::condition_variable changed;
    quint64 issued = 0;   ///< the waiting thread's alone
    quint64 finished = 0; ///< the highest ticket run

    // Tickets start at 1 while `finished` starts at 0, so the first wait cannot pass before its
    // job has run.
    quint64 ticket() { return ++issued; }
    void set(quint64 ticket)
    {
        const std::lock_guard locker(lock);
        // Suppose the wait for ticket 1 gave up and ticket 2 is out: a late set(1) leaves
        // `finished` at 1, and the wait for 2 goes on.
        finished = std::max(finished, ticket);
        changed.notify_all();
    }
    void wait(quint64 ticket)
    {
        std::unique_lock locker(lock);
        // The condition is tested before sleeping, so a job that finished before this call is not
        // missed, and a spurious wake-up does no harm.
        changed.wait(locker, [&] { return finished >= ticket; });
    }
    /** False when `ms` milliseconds pass first. */
    bool waitFor(quint64 ticket, int ms)
    {
        std::unique_lock locker(lock);
        return changed.wait_for(locker, std::chrono::milliseconds(ms),
                                [&] { return finished >= ticket; });
    }
};

// What the test's thread and the server's thread both use. The mutex guards the fields, apart from
// `stopping`, which is atomic because runHook() polls it without the lock. The TestHttpServer and
// its Worker own it together.
struct TestHttpServer::Shared
{
    struct FaultRule
    {
        Fault fault = Fault::None;
        QSet<int> attempts; // empty: every attempt
    };

    mutable QMutex mutex;
    // The key is the origin-form path with its query, so "/x" and "/x?y" are different routes.
    QHash<QByteArray, Response> routes;
    QHash<QByteArray, FaultRule> faults;
    // Requests per path that got as far as the routes; the first is number 1, as in FaultRule.
    QHash<QByteArray, int> attempts;
    QList<Request> log;
    // Counts up for the server's whole life and gives each connection its id; clearLog() leaves it
    // alone.
    int connections = 0;
    bool proxyMode = false;
    QByteArray proxyAuthorization; // expected "Basic ..." value; empty when none is needed
    /** Runs the hook in the thread of its context; a child of the context, so gone with it. */
    QPointer<ThreadJobs> hookRunner;
    bool hookOnServerThread = false;
    RequestHook hook;
    std::atomic_bool stopping = false;
};

// The part that lives in the server's thread. Its listener and connection table are touched only
// there and need no lock; what it shares with the test goes through m_shared.
class TestHttpServer::Worker : public ThreadJobs
{
public:
    explicit Worker(std::shared_ptr<Shared> shared)
        : m_shared(std::move(shared))
    {}

    quint16 listen()
    {
        // Made here and not in the constructor, which runs in the test's thread: a socket object
        // must belong to the thread whose event loop serves it.
        m_server = new QTcpServer(this);
        connect(m_server, &QTcpServer::newConnection, this, &Worker::accept);
        // Port 0 lets the system choose a free port, so servers of parallel tests do not collide.
        // A return of 0 means that listening failed.
        if (!m_server->listen(QHostAddress::LocalHost, 0))
            return 0;
        return m_server->serverPort();
    }

    /** Closes everything; the sockets go in the thread they live in. */
    void stop()
    {
        delete m_server;
        m_server = nullptr;
        const auto sockets = findChildren<QTcpSocket *>();
        // Deleting an open socket can emit disconnected(); without this cut, the handler from
        // accept() would run in the middle of the clean-up.
        for (QTcpSocket *socket : sockets)
            socket->disconnect(this);
        m_connections.clear();
        qDeleteAll(sockets);
    }

private:
    struct Connection
    {
        int id = 0;
        QByteArray buffer;
        bool silent = false; // stalled or closing: ignore whatever else comes
    };

    void accept()
    {
        // One signal may stand for several waiting connections, so the queue is emptied.
        while (QTcpSocket *socket = m_server->nextPendingConnection()) {
            // The socket would otherwise belong to the listener and be deleted with it; as a child
            // of the worker it is found by stop().
            socket->setParent(this);
            int id = 0;
            {
                QMutexLocker lock(&m_shared->mutex);
                id = ++m_shared->connections;
            }
            m_connections.insert(socket, Connection{id, {}, false});
            connect(socket, &QTcpSocket::readyRead, this, [this, socket] { read(socket); });
            connect(socket, &QTcpSocket::disconnected, this, [this, socket] {
                m_connections.remove(socket);
                socket->deleteLater();
            });
        }
    }

    void read(QTcpSocket *socket)
    {
        auto it = m_connections.find(socket);
        if (it == m_connections.end())
            return;
        // A request may come in pieces, or several may come in one read. The buffer keeps what is
        // incomplete, and the loop answers every complete request in order.
        it->buffer += socket->readAll();
        while (!it->silent) {
            const qsizetype headEnd = it->buffer.indexOf("\r\n\r\n");
            if (headEnd < 0) {
                // A head that has not ended after 64 KB is cut off. abort() can remove this
                // connection's entry at once, so `it` must not be used afterwards.
                if (it->buffer.size() > 65536)
                    socket->abort();
                return;
            }
            Request request;
            const QList<QByteArray> lines = it->buffer.left(headEnd).split('\n');
            const QList<QByteArray> first = lines.value(0).trimmed().split(' ');
            request.method = first.value(0);
            request.target = first.value(1);
            const QByteArray version = first.value(2);
            qint64 length = 0;
            for (qsizetype i = 1; i < lines.size(); ++i) {
                const QByteArray line = lines.at(i).trimmed();
                const qsizetype colon = line.indexOf(':');
                if (colon <= 0)
                    continue;
                Header h{line.left(colon).trimmed(), line.mid(colon + 1).trimmed()};
                if (h.name.compare("Content-Length", Qt::CaseInsensitive) == 0)
                    length = h.value.toLongLong();
                request.headers.append(h);
            }
            // With the head's end found at 100 and a length of 20, 124 bytes are needed: the head,
            // the 4 bytes of the blank line and the body. Nothing is removed from the buffer yet,
            // so the next read parses the head again.
            if (it->buffer.size() < headEnd + 4 + length)
                return; // the body is still coming
            request.body = it->buffer.mid(headEnd + 4, length);
            // Only this request goes; the start of a following one stays for the next turn of the
            // loop.
            it->buffer.remove(0, headEnd + 4 + length);
            request.path = originForm(request.target);
            request.connection = it->id;
            const QByteArray connectionHeader = request.header("Connection").toLower();
            // HTTP/1.1 keeps the connection unless told to close it; with another version it
            // closes unless "keep-alive" is asked for.
            const bool keepAlive = version == "HTTP/1.1" ? connectionHeader != "close"
                                                         : connectionHeader == "keep-alive";
            // On false the disconnect may already have removed the entry, so the loop leaves
            // without looking at `it` again.
            if (!answer(socket, *it, request, keepAlive))
                return;
        }
    }

    /** Answers one request; false when the connection is now closed or silent. */
    bool answer(QTcpSocket *socket, Connection &connection, Request &request, bool keepAlive)
    {
        Response response;
        Fault fault = Fault::None;
        {
            QMutexLocker lock(&m_shared->mutex);
            // The refusals come first: a proxy-style target outside proxy mode, then CONNECT, then
            // missing or wrong proxy credentials. They are logged, but neither count as attempts
            // nor set off a fault.
            if (request.isAbsoluteForm() && !m_shared->proxyMode) {
                response = {400, htmlPage(400), "text/html", {}};
            } else if (request.method == "CONNECT") {
                response = {405, htmlPage(405), "text/html", {}};
            } else if (request.isAbsoluteForm() && !m_shared->proxyAuthorization.isEmpty()
                       && request.header("Proxy-Authorization") != m_shared->proxyAuthorization) {
                response = {407,
                            htmlPage(407),
                            "text/html",
                            {{"Proxy-Authenticate", "Basic realm=\"orvanel-test\""}}};
            } else {
                // Counted before the route is looked up, so a path without a route counts too. A
                // request answered with 407 does not use up an attempt.
                const int attempt = ++m_shared->attempts[request.path];
                const auto rule = m_shared->faults.constFind(request.path);
                // With attempts {1} only the first request for the path fails and a retry gets the
                // real route; an empty set makes every request fail.
                if (rule != m_shared->faults.constEnd()
                    && (rule->attempts.isEmpty() || rule->attempts.contains(attempt)))
                    fault = rule->fault;
                const auto route = m_shared->routes.constFind(request.path);
                if (fault == Fault::NotFoundPage || route == m_shared->routes.constEnd())
                    response = {404, htmlPage(404), "text/html", {}};
                else
                    response = *route;
            }
            // The position in the log, which begins at 0 again after clearLog().
            request.index = int(m_shared->log.size());
            request.fault = fault;
            // 0 stands for a request that never got a status line.
            request.status
                = (fault == Fault::CloseWithoutAnswer || fault == Fault::StallBeforeAnswer)
                      ? 0
                      : response.status;
            m_shared->log.append(request);
        }
        // The lock is released by now, so the hook may call the server's own methods. The response
        // is already chosen: a route the hook changes counts from the next request on. No byte of
        // the answer has been sent yet.
        runHook(request);

        switch (fault) {
        case Fault::CloseWithoutAnswer:
            // Set before the disconnect, which can remove the entry that `connection` refers to.
            connection.silent = true;
            socket->disconnectFromHost();
            return false;
        case Fault::StallBeforeAnswer:
            // The socket stays open and mute, so the client has to give up by its own timeout.
            connection.silent = true;
            return false;
        case Fault::TruncatedBody:
        case Fault::StallMidBody: {
            const QByteArray part = response.body.left(response.body.size() / 2);
            // Always more than is sent: a body of 10 bytes sends 5 and announces 10, and an empty
            // one sends 0 and announces 1. The client can therefore tell that the body is
            // incomplete.
            const qint64 announced = qMax<qint64>(response.body.size(), part.size() + 1);
            socket->write(head(response, announced, true));
            socket->write(part);
            connection.silent = true;
            // Both send the same half. One then closes, after the buffered bytes are out; the
            // other keeps the connection open and sends nothing more.
            if (fault == Fault::TruncatedBody)
                socket->disconnectFromHost();
            else
                socket->flush();
            return false;
        }
        case Fault::DripFeed: {
            socket->write(head(response, response.body.size(), false));
            connection.silent = true;
            // A child of the socket, so it stops when the connection is gone.
            auto *drip = new QTimer(socket);
            // The lambda's captures are constant copies, so the position lives behind a shared
            // pointer.
            auto sent = std::make_shared<qsizetype>(0);
            const QByteArray body = response.body;
            connect(drip, &QTimer::timeout, socket, [socket, drip, sent, body] {
                // The close comes one tick after the last byte: a body of 3 bytes takes three
                // ticks to write and a fourth to close.
                if (*sent >= body.size()) {
                    drip->stop();
                    socket->disconnectFromHost();
                    return;
                }
                socket->write(body.mid((*sent)++, 1));
            });
            // One byte every 100 ms, so a body of 50 bytes takes about 5 seconds: data keeps
            // arriving, but very slowly.
            drip->start(100);
            return false;
        }
        case Fault::EndlessBody:
        case Fault::EndlessChunkedBody: {
            const bool chunked = fault == Fault::EndlessChunkedBody;
            if (chunked)
                response.headers.append(Header{"Transfer-Encoding", "chunked"});
            // No length is announced. The plain form says "close", so only the end of the
            // connection could end the body; the chunked form never sends its final empty chunk.
            socket->write(head(response, -1, chunked));
            connection.silent = true;
            QByteArray chunk = response.body.isEmpty() ? QByteArray(16384, 'x') : response.body;
            // The size goes in front in hexadecimal: 16384 bytes become "4000", CR LF, the data,
            // CR LF.
            if (chunked)
                chunk = QByteArray::number(chunk.size(), 16) + "\r\n" + chunk + "\r\n";
            const auto more = [socket, chunk] {
                // Stops once four chunks are waiting, and bytesWritten starts it again as the
                // client reads. Without this bound the loop would fill the memory and never return
                // to the event loop.
                while (socket->state() == QAbstractSocket::ConnectedState
                       && socket->bytesToWrite() < 4 * chunk.size())
                    socket->write(chunk);
            };
            connect(socket, &QTcpSocket::bytesWritten, socket, more);
            more();
            return false;
        }
        case Fault::None:
        case Fault::NotFoundPage:
            break;
        }
        // A 400 closes the connection whatever the client asked for.
        const bool keep = keepAlive && response.status != 400;
        socket->write(head(response, response.body.size(), keep));
        // HEAD gets the headers of the full answer, with the body's real length, but no body.
        if (request.method != "HEAD")
            socket->write(response.body);
        if (!keep) {
            connection.silent = true;
            socket->disconnectFromHost();
            return false;
        }
        return true;
    }

    /** The status line and headers; a `length` below 0 announces none. */
    static QByteArray head(const Response &response, qint64 length, bool keepAlive)
    {
        QByteArray head = "HTTP/1.1 " + QByteArray::number(response.status) + ' '
                          + reasonPhrase(response.status) + "\r\n";
        if (!response.contentType.isEmpty())
            head += "Content-Type: " + response.contentType + "\r\n";
        for (const Header &h : response.headers)
            head += h.name + ": " + h.value + "\r\n";
        if (length >= 0)
            head += "Content-Length: " + QByteArray::number(length) + "\r\n";
        head += keepAlive ? "Connection: keep-alive\r\n" : "Connection: close\r\n";
        head += "\r\n";
        return head;
    }

    void runHook(const Request &request)
    {
        RequestHook hook;
        QPointer<ThreadJobs> runner;
        bool onServerThread = false;
        {
            // The hook is copied under the lock and called outside it: QMutex is not recursive
            // here, so a hook that called requests() would otherwise block for ever.
            QMutexLocker lock(&m_shared->mutex);
            hook = m_shared->hook;
            runner = m_shared->hookRunner;
            onServerThread = m_shared->hookOnServerThread;
        }
        if (!hook)
            return;
        if (onServerThread) {
            hook(request);
            return;
        }
        // The runner goes with its context object, and the hook is then skipped.
        if (!runner)
            return;
        // Shared with the job: a server that stops gives up waiting, and the job may run after
        // the server is gone.
        const std::shared_ptr<Done> done = m_hookDone;
        const quint64 ticket = done->ticket();
        runner->post([hook, request, done, ticket] {
            hook(request);
            done->set(ticket);
        });
        // The answer waits until the hook has run in its own thread, which therefore needs a
        // running event loop. The wait wakes every 20 ms to look at `stopping`: the destructor may
        // be blocking the very thread the hook needs, and neither would get on.
        while (!done->waitFor(ticket, 20)) {
            if (m_shared->stopping)
                return;
        }
    }

    std::shared_ptr<Shared> m_shared;
    QTcpServer *m_server = nullptr;
    QHash<QTcpSocket *, Connection> m_connections;
    /** The request hooks run. */
    std::shared_ptr<Done> m_hookDone = std::make_shared<Done>();
};

// ---------------------------------------------------------------------------------------------

TestHttpServer::TestHttpServer()
    : m_shared(std::make_shared<Shared>())
    , m_done(std::make_unique<Done>())
    , m_thread(new QThread)
    , m_worker(new Worker(m_shared))
{
    m_thread->setObjectName(QStringLiteral("TestHttpServer"));
    // Moved before the thread starts; Done exists by then as well, since the first job uses it.
    m_worker->moveToThread(m_thread);
    m_thread->start();
    runOnServer([this] { m_port = m_worker->listen(); });
}

TestHttpServer::~TestHttpServer()
{
    // Must come before runOnServer(): a worker waiting for a hook has to let go before it can take
    // the stop job.
    m_shared->stopping = true;
    runOnServer([this] { m_worker->stop(); });
    m_thread->quit();
    // The worker is deleted only after its thread has ended, so no event can still be on its way
    // through it.
    m_thread->wait();
    delete m_worker;
    delete m_thread;
}

// Blocks with no time limit, so Done and whatever the job refers to outlive the job. It must not
// be called from the server's thread, which would then wait for itself.
void TestHttpServer::runOnServer(const std::function<void()> &job)
{
    Done *done = m_done.get();
    const quint64 ticket = done->ticket();
    m_worker->post([job, done, ticket] {
        job();
        done->set(ticket);
    });
    done->wait(ticket);
}

bool TestHttpServer::isListening() const
{
    return m_port != 0;
}

quint16 TestHttpServer::port() const
{
    return m_port;
}

QString TestHttpServer::baseUrl() const
{
    return QStringLiteral("http://127.0.0.1:%1").arg(m_port);
}

QString TestHttpServer::url(const QString &path) const
{
    return baseUrl() + path;
}

QString TestHttpServer::hostAndPort() const
{
    return QStringLiteral("127.0.0.1:%1").arg(m_port);
}

void TestHttpServer::setRoute(const QByteArray &path, const Response &response)
{
    QMutexLocker lock(&m_shared->mutex);
    m_shared->routes.insert(path, response);
}

void TestHttpServer::setRoute(const QByteArray &path, const QByteArray &body,
                              const QByteArray &contentType)
{
    setRoute(path, Response{200, body, contentType, {}});
}

void TestHttpServer::removeRoute(const QByteArray &path)
{
    QMutexLocker lock(&m_shared->mutex);
    m_shared->routes.remove(path);
}

void TestHttpServer::clearRoutes()
{
    QMutexLocker lock(&m_shared->mutex);
    m_shared->routes.clear();
}

// Replaces an earlier rule for the path. Attempt numbers count from the server's start or the last
// clearLog(), not from this call: after two requests, a rule for attempt 1 no longer applies.
void TestHttpServer::setFault(const QByteArray &path, Fault fault, const QList<int> &attempts)
{
    QMutexLocker lock(&m_shared->mutex);
    Shared::FaultRule rule;
    rule.fault = fault;
    rule.attempts = QSet<int>(attempts.begin(), attempts.end());
    m_shared->faults.insert(path, rule);
}

void TestHttpServer::clearFaults()
{
    QMutexLocker lock(&m_shared->mutex);
    m_shared->faults.clear();
}

int TestHttpServer::attempts(const QByteArray &path) const
{
    QMutexLocker lock(&m_shared->mutex);
    return m_shared->attempts.value(path);
}

void TestHttpServer::setProxyMode(bool on)
{
    QMutexLocker lock(&m_shared->mutex);
    m_shared->proxyMode = on;
}

// The value expected in Proxy-Authorization: user "u" with password "p" gives "Basic " and the
// Base64 of "u:p", "dTpw". An empty user name turns the check off. It matters only in proxy mode.
void TestHttpServer::setProxyCredentials(const QString &userName, const QString &password)
{
    QMutexLocker lock(&m_shared->mutex);
    m_shared->proxyAuthorization
        = userName.isEmpty() ? QByteArray()
                             : "Basic " + (userName + u':' + password).toUtf8().toBase64();
}

void TestHttpServer::setRequestHook(QObject *context, RequestHook hook)
{
    ThreadJobs *runner = nullptr;
    if (context) {
        // Made without a parent, because Qt moves no object that has one, and a parent must live
        // in the same thread as its child. Hence the order: create, move, then attach.
        runner = new ThreadJobs;
        runner->moveToThread(context->thread());
        runner->setParent(context);
    }
    QMutexLocker lock(&m_shared->mutex);
    m_shared->hook = std::move(hook);
    m_shared->hookRunner = runner;
    // Without a context the hook runs directly in the server's thread, so it must guard whatever
    // it shares with the test.
    m_shared->hookOnServerThread = context == nullptr;
}

QList<TestHttpServer::Request> TestHttpServer::requests() const
{
    QMutexLocker lock(&m_shared->mutex);
    return m_shared->log;
}

QList<QByteArray> TestHttpServer::paths() const
{
    QList<QByteArray> result;
    for (const Request &r : requests())
        result.append(r.path);
    return result;
}

QList<QByteArray> TestHttpServer::targets() const
{
    QList<QByteArray> result;
    for (const Request &r : requests())
        result.append(r.target);
    return result;
}

// Counts log entries, refusals included, unlike attempts(): a request refused with 407 and then
// repeated with credentials gives 2 here and 1 there.
int TestHttpServer::requestCount(const QByteArray &path) const
{
    QMutexLocker lock(&m_shared->mutex);
    int count = 0;
    for (const Request &r : std::as_const(m_shared->log)) {
        if (r.path == path)
            ++count;
    }
    return count;
}

int TestHttpServer::connectionCount() const
{
    QMutexLocker lock(&m_shared->mutex);
    return m_shared->connections;
}

// The attempt counts go too, so fault rules that are still set begin again at attempt 1.
void TestHttpServer::clearLog()
{
    QMutexLocker lock(&m_shared->mutex);
    m_shared->log.clear();
    m_shared->attempts.clear();
}

// Changes the environment of the whole process, in both spellings, so that a proxy set on the
// machine does not catch requests meant for this server.
void TestHttpServer::clearProxyEnvironment()
{
    for (const char *name : {"http_proxy", "https_proxy", "all_proxy", "no_proxy", "HTTP_PROXY",
                             "HTTPS_PROXY", "ALL_PROXY", "NO_PROXY"})
        qunsetenv(name);
}

quint16 TestHttpServer::closedPort()
{
    QTcpServer probe;
    // The system picks a port that is free at this moment; closing the probe leaves nobody
    // listening on it.
    if (!probe.listen(QHostAddress::LocalHost, 0))
        return 9; // discard: nothing answers there on a test machine
    const quint16 port = probe.serverPort();
    probe.close();
    return port;
}
