#pragma once

#include "transfercontrol/FetchbayExport.h"
#include "transfercontrol/ProxyAddress.h"

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QUrl>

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
    Completed, ///< the server answered and the whole body arrived, whatever the HTTP status
    Refused,   ///< never started: the address is not an http or https address
    Failed,    ///< no answer, a proxy refusal, a body cut short, or the target file not written
    TimedOut,  ///< nothing arrived for the stall time-out
    Cancelled, ///< Transfer::abort() or Session::abortAll()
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
    /** Ask every cache on the way (a proxy's too) for a fresh copy. */
    bool fresh = true;
    /** A transfer during which nothing arrives for this long fails as TimedOut. */
    int stallTimeoutMs = 60000;
};

class Session;
class TargetWriter;

/**
 * One HTTP or HTTPS request of a Session. It always ends, and finished() is emitted exactly once:
 * after an answer, a failure, the stall time-out or an abort. It is never emitted from inside
 * Session::start(); an abort() emits it before abort() returns.
 *
 * A response with an error status (404, 500, ...) that arrives whole counts as Completed: its
 * body is the content, like any other page. A file target is written to a temporary file beside
 * it and put in place only on success, so a failed transfer leaves an existing file as it was.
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
    /** The body, for BodySink::Memory (also the part received before a failure). */
    const QByteArray &body() const { return m_body; }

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
    void onStall();
    bool consume(const QByteArray &data);
    void finish(Outcome outcome, const QString &why);

    TransferRequest m_request;
    Outcome m_outcome = Outcome::Running;
    QString m_error;
    QPointer<QNetworkReply> m_reply;
    std::unique_ptr<TargetWriter> m_file;
    QByteArray m_body;
    QTimer *m_stallTimer = nullptr;
    qint64 m_received = 0;
    qint64 m_total = -1;
    int m_httpStatus = 0;
    bool m_starting = false;
    bool m_headersSeen = false;
    bool m_timedOut = false;
    bool m_cancelled = false;
};

/**
 * The network side of the download library: one connection pool, one proxy setting and the
 * credentials for it. Transfers run on the thread of the session and report through signals.
 *
 * With no proxy set, the environment's proxy variables decide (environmentProxyFor), as for
 * other programs on this system. The user name and password are given to a proxy that asks for
 * them (407), once per transfer: wrong credentials fail the transfer instead of asking again.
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
};

} // namespace Fetchbay
