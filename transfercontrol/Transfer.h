#pragma once

#include "transfercontrol/FetchbayExport.h"
#include "transfercontrol/ProxyAddress.h"

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QUrl>

#include <functional>
#include <memory>
#include <optional>
#include <utility>

class QAuthenticator;
class QNetworkAccessManager;
class QNetworkProxy;
class QNetworkReply;
class QTimer;

namespace Fetchbay {

/** Stages of a read, numbered as the binding status codes that progress displays know. */
enum BindStatus : int {
    FindingResource = 1,
    Connecting = 2,
    Redirecting = 3,
    BeginDownloadData = 4,
    DownloadingData = 5,
    EndDownloadData = 6,
    SendingRequest = 11,
    MimeTypeAvailable = 13,
};

/** Connection states, numbered as the transfer control states that status displays know. */
enum InetState : int {
    icNone = 0,
    icHostResolvingHost = 1,
    icHostResolved = 2,
    icConnecting = 3,
    icConnected = 4,
    icRequesting = 5,
    icRequestSent = 6,
    icReceivingResponse = 7,
    icResponseReceived = 8,
    icDisconnecting = 9,
    icDisconnected = 10,
    icError = 11,
    icResponseCompleted = 12,
};

/** Where the body of a response goes. */
enum class BodySink {
    Discard, ///< read and dropped
    Memory,  ///< kept, see Transfer::body()
    File, ///< written to TransferRequest::fileName, which changes only when the transfer succeeds
};

/** How a transfer ended. */
enum class Outcome {
    Running,
    /** The whole body of a file arrived: an answer with a 2xx status, or the page of a 404 or
     *  410 answer (a file that is not there, told by its server). */
    Completed,
    Refused, ///< never started: the address is not an http or https address
    /** No answer; any other status of 400 or more (a server or proxy that refuses, fails or
     *  cannot reach the server); a body cut short or larger than the limit; the target file
     *  not written. */
    Failed,
    TimedOut,  ///< nothing arrived for the stall time-out, or the deadline passed
    Cancelled, ///< Transfer::abort() or Session::abortAll()
};

/** Whether an answer with this HTTP status is the file asked for (see Outcome::Completed). */
FETCHBAY_EXPORT bool isFileStatus(int httpStatus);

/** How one transfer ended, as a value that outlives the transfer. */
struct TransferResult
{
    Outcome outcome = Outcome::Running;
    qint64 bytes = 0;   ///< bytes of the body received, also before a failure
    QString error;      ///< why it failed, in English; empty on success
    int httpStatus = 0; ///< 0 when no answer came
    /** It failed because the target file or its folder could not be written (a full disk, a
     *  folder without the right to write). */
    bool targetNotWritten = false;

    bool succeeded() const { return outcome == Outcome::Completed; }
};

struct TransferRequest
{
    QUrl url;
    QByteArray method = QByteArrayLiteral("GET");
    QByteArray body; ///< sent with the request (POST, PUT)
    QList<std::pair<QByteArray, QByteArray>> headers;
    BodySink sink = BodySink::Discard;
    QString fileName; ///< BodySink::File: the target; its folder is created when missing
    /**
     * BodySink::File: make the file durable before it replaces the target (QSaveFile, which
     * syncs it to the disk). A scratch file that is read at once and fetched again after a
     * crash does not need that; without it the replacement is just as whole, and twice as fast
     * for small files.
     */
    bool syncToDisk = true;
    /**
     * BodySink::File: a body of at most this many bytes is kept in memory instead (body(),
     * Transfer::bodyInMemory()), and the target is not touched; a larger one goes to the file
     * from its first byte on. For the many small files a caller reads at once, which then need
     * no file created, written and renamed. 0 or less: always the file.
     */
    qint64 memoryUpToBytes = 0;
    /** Ask every cache on the way (a proxy's too) for a fresh copy. */
    bool fresh = true;
    /** A transfer during which nothing arrives for this long fails as TimedOut. */
    int stallTimeoutMs = 60000;
    /** A transfer that has not ended this long after its start fails as TimedOut, however
     *  steadily its bytes come (a server that drips them). 0 or less: no deadline. */
    int deadlineMs = DefaultDeadlineMs;
    /** A body larger than this many bytes (announced or received) fails the transfer, so an
     *  endless answer cannot fill the memory or the disk. 0 or less: no limit. */
    qint64 maxBytes = 0;
    /** Each piece of the body once it is kept (written or held), in order and unpacked, on the
     *  session's thread: a caller can look at a file while it comes instead of reading it
     *  afterwards. Pieces of a transfer that fails later come too. */
    std::function<void(QByteArrayView)> onBody;

    static constexpr int DefaultDeadlineMs = 10 * 60 * 1000;
};

class BodyInflater;
class Session;
class TargetWriter;

/**
 * One HTTP or HTTPS request of a Session. It always ends, and finished() is emitted exactly once:
 * after an answer, a failure, the stall time-out or an abort. It is never emitted from inside
 * Session::start(); an abort() emits it before abort() returns.
 *
 * Only a file is a file: an answer with a 2xx status, or the page of a 404 or 410 answer, that
 * arrives whole counts as Completed. Any other status of 400 or more (401, 403, 407, 429, 5xx)
 * fails the transfer like a refused connection, and so does an answer the client could not
 * follow (a redirect that leads nowhere). A file target is written to a temporary file beside it
 * and put in place only on success, so a failed transfer leaves an existing file as it was.
 */
class FETCHBAY_EXPORT Transfer : public QObject
{
    Q_OBJECT

public:
    ~Transfer() override;

    const TransferRequest &request() const { return m_request; }
    Outcome outcome() const { return m_outcome; }
    bool isRunning() const { return m_outcome == Outcome::Running; }
    bool succeeded() const { return m_outcome == Outcome::Completed; }
    /** Why it failed, in English; empty on success. */
    QString errorString() const { return m_error; }
    /** The HTTP status of the answer; 0 when none came. */
    int httpStatus() const { return m_httpStatus; }
    qint64 bytesReceived() const { return m_received; }
    /** The announced length of the body; -1 while unknown. */
    qint64 bytesTotal() const { return m_total; }
    /** The body, for BodySink::Memory (also the part received before a failure), and for a
     *  file kept in memory (bodyInMemory()). */
    const QByteArray &body() const { return m_body; }
    /** A BodySink::File transfer completed with its body in body(), small enough to stay in
     *  memory (TransferRequest::memoryUpToBytes): the target was not touched. */
    bool bodyInMemory() const { return m_bodyInMemory; }
    /** Outcome, bytes received, error and status together. */
    TransferResult result() const
    {
        return {m_outcome, m_received, m_error, m_httpStatus, m_targetNotWritten};
    }
    /** See TransferResult::targetNotWritten. */
    bool targetNotWritten() const { return m_targetNotWritten; }

    /** Ends a running transfer as Cancelled; finished() comes before this returns. */
    void abort();

signals:
    /** `received` bytes so far of `total` (-1 unknown); `stage` is a BindStatus. */
    void progress(qint64 received, qint64 total, int stage);
    /** An InetState. */
    void stateChanged(int state);
    void finished();

private:
    friend class Session;
    Transfer(Session *session, TransferRequest request);

    void begin(QNetworkAccessManager *manager);
    void failLater(Outcome outcome, const QString &why);
    void onMetaDataChanged();
    void onReadyRead();
    void onReplyFinished();
    void onReplyError();
    void onStall();
    void onDeadline();
    void timeOut(const QString &why);
    bool bodyCutShort() const;
    bool withinLimit(qint64 bytes);
    bool receive(const QByteArray &data);
    /** Opens the target of a file transfer; false, with why, when it cannot. */
    bool openTarget(QString *why);
    /** Writes to the opened target; false (and the transfer failed) when it cannot. */
    bool writeTarget(QByteArrayView data);
    void chooseCoding();
    bool consume(QByteArrayView data);
    void finish(Outcome outcome, const QString &why);

    TransferRequest m_request;
    Outcome m_outcome = Outcome::Running;
    QString m_error;
    QPointer<QNetworkReply> m_reply;
    std::unique_ptr<TargetWriter> m_file;
    /** Unpacks a gzip or deflate body; none for a body taken as it comes. */
    std::unique_ptr<BodyInflater> m_inflater;
    QByteArray m_body;
    QTimer *m_stallTimer = nullptr;
    QTimer *m_deadlineTimer = nullptr;
    qint64 m_received = 0;      ///< bytes of the body, unpacked
    qint64 m_codedReceived = 0; ///< bytes of the body as they came over the connection
    qint64 m_total = -1;
    int m_httpStatus = 0;
    bool m_targetNotWritten = false;
    bool m_bodyInMemory = false;
    bool m_starting = false;
    bool m_headersSeen = false;
    /** We asked for gzip or deflate ourselves, so the body comes as the server coded it. */
    bool m_unpackCoding = false;
    bool m_codingChosen = false;
    bool m_cancelled = false;
};

/**
 * The network side of the download library: one connection pool, one proxy setting and the
 * credentials for it. Transfers run on the thread of the session and report through signals.
 *
 * With no proxy set, the environment's proxy variables decide (environmentProxyFor), as for
 * other programs on this system. The user name and password are given to a proxy that asks for
 * them (407), once per transfer: wrong credentials fail the transfer instead of asking again.
 * Without a user name set, the credentials written into the proxy's address
 * ("http://user:password@host:port", from the setting or the environment) are given instead.
 * They are never sent to the server that holds the file.
 */
class FETCHBAY_EXPORT Session : public QObject
{
    Q_OBJECT

public:
    explicit Session(QObject *parent = nullptr);
    ~Session() override;

    /** "host", "host:port" (port 8080 when none is given), "" for the environment's proxy. */
    void setProxy(const QString &proxyText);
    QString proxy() const { return m_proxyText; }
    void setCredentials(const QString &userName, const QString &password);
    void setUserAgent(const QByteArray &userAgent) { m_userAgent = userAgent; }

    /**
     * Starts a request. The transfer is a child of the session; the caller deletes it (with
     * deleteLater() from a slot) once it has finished, or leaves it to the session.
     */
    Transfer *start(const TransferRequest &request);

    /** Aborts every running transfer; each emits finished() before this returns. */
    void abortAll();

    /** The proxy a request for `url` goes through; nothing for a direct connection. */
    std::optional<ProxyAddress> proxyFor(const QUrl &url) const;

private:
    friend class Transfer;
    void onProxyAuthenticationRequired(const QNetworkProxy &proxy, QAuthenticator *authenticator);

    QNetworkAccessManager *m_manager = nullptr;
    QString m_proxyText;
    QString m_userName;
    QString m_password;
    QByteArray m_userAgent;
    bool m_proxyCredentialsGiven = false;
    /** The credentials in the address of each proxy handed out, by "host port": the question
     *  of a proxy names the proxy only, not the address it came from. */
    mutable QHash<QString, std::pair<QString, QString>> m_addressCredentials;
};

} // namespace Fetchbay
