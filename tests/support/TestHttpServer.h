#pragma once

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QString>

#include <functional>
#include <memory>
#include <utility>

class QThread;

/**
 * A small HTTP/1.1 server on 127.0.0.1 for tests, on an ephemeral port and its own thread, so
 * that the code under test can wait for it in an event loop or block on it.
 *
 * It answers from a route table (exact bytes and status per path), logs every request in order,
 * can misbehave per path and per attempt (close without answer, cut the body short, stall, send
 * a 404 page, drip the body byte by byte, send a body without end, plain or in chunks), can act as an HTTP proxy that
 * serves absolute-form requests ("GET http://host:port/x HTTP/1.1") from the same routes,
 * optionally insisting on Basic credentials, and calls a hook at the moment a request arrives,
 * before it answers.
 *
 *     TestHttpServer server;
 *     server.setRoute("/orvanel/checks/1.txt", "S\r\n");
 *     server.setFault("/orvanel/checks/1.txt", TestHttpServer::Fault::CloseWithoutAnswer, {1});
 *     ... fetch server.url("/orvanel/checks/1.txt") twice: the first try fails, the second works
 *     QCOMPARE(server.requestCount("/orvanel/checks/1.txt"), 2);
 *
 * A path without a route gets a 404 with an HTML page. Connections are kept alive as the
 * client asks. All methods may be called from the test's thread while the server runs.
 */
class TestHttpServer
{
public:
    struct Header
    {
        QByteArray name;
        QByteArray value;
    };

    /** What a route answers. */
    struct Response
    {
        int status = 200;
        QByteArray body;
        QByteArray contentType = QByteArrayLiteral("text/plain");
        /** Further header lines; Content-Length and Connection are written by the server. */
        QList<Header> headers;
    };

    enum class Fault {
        None,
        /** Read the request and close the connection without sending a byte. */
        CloseWithoutAnswer,
        /** Announce the whole body in Content-Length, send only its first half, close. */
        TruncatedBody,
        /** Read the request and send nothing, keeping the connection open. */
        StallBeforeAnswer,
        /** Send the headers and the first half of the body, then nothing (connection open). */
        StallMidBody,
        /** Answer 404 with an HTML page instead of the route. */
        NotFoundPage,
        /** Announce the whole body, then send it one byte every 100 ms (a stall time-out above
         *  that never passes). */
        DripFeed,
        /** Send the headers without a length, then the body over and over without end, as fast
         *  as the client reads. */
        EndlessBody,
        /** As EndlessBody, framed as chunks ("Transfer-Encoding: chunked") on a connection that
         *  stays open. */
        EndlessChunkedBody,
    };

    /** One request as it arrived. */
    struct Request
    {
        int index = 0;      ///< order of arrival since the last clearLog(), from 0
        int connection = 0; ///< the connection it came on, from 1 (reuse shows keep-alive)
        QByteArray method;
        QByteArray target; ///< as sent: "/x.txt" or "http://127.0.0.1:80/x.txt"
        QByteArray path;   ///< in origin form ("/x.txt?a=1"), also for an absolute target
        QList<Header> headers;
        QByteArray body;
        int status = 0;            ///< the status answered; 0 when no status line was sent
        Fault fault = Fault::None; ///< the fault applied to it

        bool isAbsoluteForm() const { return !target.startsWith('/'); }
        /** The first header of that name, compared without regard to case; null when absent. */
        QByteArray header(QByteArrayView name) const;
    };

    /** Called with each request before it is answered; see setRequestHook(). */
    using RequestHook = std::function<void(const Request &)>;

    /** Starts listening at once; isListening() tells whether it could. */
    TestHttpServer();
    ~TestHttpServer();
    TestHttpServer(const TestHttpServer &) = delete;
    TestHttpServer &operator=(const TestHttpServer &) = delete;

    bool isListening() const;
    quint16 port() const;
    /** "http://127.0.0.1:<port>", no trailing "/". */
    QString baseUrl() const;
    /** baseUrl() followed by `path` ("/x.txt"). */
    QString url(const QString &path) const;
    /** "127.0.0.1:<port>", as a proxy setting names it. */
    QString hostAndPort() const;

    // Routes. Paths are in origin form, query included, compared exactly.
    void setRoute(const QByteArray &path, const Response &response);
    void setRoute(const QByteArray &path, const QByteArray &body,
                  const QByteArray &contentType = QByteArrayLiteral("text/plain"));
    void removeRoute(const QByteArray &path);
    void clearRoutes();

    /**
     * Misbehaves for `path` on the listed attempts (1 for the first request of that path, 2 for
     * the second...), or on every attempt when the list is empty. A later call for the same path
     * replaces the earlier one. Requests refused with 407 are not attempts.
     */
    void setFault(const QByteArray &path, Fault fault, const QList<int> &attempts = {});
    void clearFaults();
    /** Requests of `path` that were answered or faulted so far. */
    int attempts(const QByteArray &path) const;

    /**
     * Proxy mode: absolute-form requests are served from the routes, whatever host they name.
     * Without it they get 400, so a client that goes through a proxy by mistake shows up.
     */
    void setProxyMode(bool on);
    /**
     * In proxy mode, absolute-form requests without "Proxy-Authorization: Basic" for these
     * credentials get 407 with "Proxy-Authenticate: Basic". An empty user name asks for none.
     */
    void setProxyCredentials(const QString &userName, const QString &password);

    /**
     * Runs `hook` for every request after it was logged and its answer chosen, before a byte of
     * the answer is sent (a route changed in the hook is for the next request), in the thread
     * of `context` (the test's thread for a QObject made there), while the server waits for it:
     * a test can act at that exact moment, for instance press a stop button. The thread of
     * `context` must be running an event loop then (the code under test waiting in one), or the
     * server waits until it does. A null `context` runs the hook on the server's thread.
     * An empty hook removes it.
     */
    void setRequestHook(QObject *context, RequestHook hook);

    /** Every request so far, in order of arrival. */
    QList<Request> requests() const;
    /** The origin-form paths of requests(), in order. */
    QList<QByteArray> paths() const;
    /** The raw targets of requests(), in order. */
    QList<QByteArray> targets() const;
    int requestCount(const QByteArray &path) const;
    /** Number of connections accepted so far. */
    int connectionCount() const;
    void clearLog();

    /** Removes the proxy variables of the environment (http_proxy, no_proxy, ...), so that the
     *  machine's settings send no test request anywhere but here. */
    static void clearProxyEnvironment();

    /** A port on 127.0.0.1 on which nothing listens (a refused connection). */
    static quint16 closedPort();

    /** An HTML error page like the one the server sends for 404. */
    static QByteArray htmlPage(int status);

private:
    struct Done;
    struct Shared;
    class Worker;

    /** Runs `job` on the server's thread and waits until it has run. */
    void runOnServer(const std::function<void()> &job);

    std::shared_ptr<Shared> m_shared;
    std::unique_ptr<Done> m_done;
    QThread *m_thread = nullptr;
    Worker *m_worker = nullptr;
    quint16 m_port = 0;
};
