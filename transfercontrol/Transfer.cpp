#include "transfercontrol/Transfer.h"

#include "transfercontrol/BodyInflater.h"

#include <QAuthenticator>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QNetworkAccessManager>
#include <QNetworkProxy>
#include <QNetworkProxyFactory>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QSaveFile>
#include <QTemporaryFile>
#include <QTimer>

#include <algorithm>
#include <filesystem>
#include <system_error>

namespace Fetchbay {

namespace {

/** An error that Qt reports for an answer the server did send whole: its body is the content. */
bool isAnsweredStatus(QNetworkReply::NetworkError error)
{
    switch (error) {
    case QNetworkReply::NoError:
    case QNetworkReply::ProtocolInvalidOperationError: // 400
        return true;
    default:
        return (error >= QNetworkReply::ContentAccessDenied
                && error <= QNetworkReply::UnknownContentError)
               || (error >= QNetworkReply::InternalServerError
                   && error <= QNetworkReply::UnknownServerError);
    }
}

/**
 * The body length the answer announced, or -1. After a redirect Qt can keep the first answer's
 * length and add the final one's after a comma ("109, 13"); the last one is the body's.
 */
qint64 announcedLength(const QNetworkReply *reply)
{
    const QByteArray value = reply->rawHeader("Content-Length");
    bool known = false;
    const qint64 length = value.mid(value.lastIndexOf(',') + 1).trimmed().toLongLong(&known);
    return known && length >= 0 ? length : -1;
}

QNetworkProxy toQt(const std::optional<ProxyAddress> &proxy)
{
    if (!proxy)
        return QNetworkProxy(QNetworkProxy::NoProxy);
    return QNetworkProxy(proxy->kind == ProxyAddress::Socks5 ? QNetworkProxy::Socks5Proxy
                                                             : QNetworkProxy::HttpProxy,
                         proxy->host, proxy->port);
}

/** Asks the session for every request, so a change of proxy needs no new connection pool. */
class SessionProxyFactory : public QNetworkProxyFactory
{
public:
    explicit SessionProxyFactory(const Session *session)
        : m_session(session)
    {}

    QList<QNetworkProxy> queryProxy(const QNetworkProxyQuery &query) override
    {
        return {toQt(m_session->proxyFor(query.url()))};
    }

private:
    const Session *m_session;
};

/** What Qt may hold of a body before it is read. */
constexpr qint64 ReadBufferBytes = 1024 * 1024;

/**
 * The content codings a transfer asks for and unpacks itself. Left to Qt, a gzip or deflate
 * body cut before the end of its stream came back as its first part without an error, and a
 * file was stored half. Qt also offered "br" and "zstd"; no longer offered, they are refused.
 */
constexpr char AcceptedCodings[] = "gzip, deflate";

bool hasHeader(const QList<std::pair<QByteArray, QByteArray>> &headers, QByteArrayView name)
{
    return std::any_of(headers.begin(), headers.end(), [name](const auto &header) {
        return header.first.trimmed().compare(name, Qt::CaseInsensitive) == 0;
    });
}

} // namespace

bool isFileStatus(int httpStatus)
{
    return (httpStatus >= 200 && httpStatus <= 299) || httpStatus == 404 || httpStatus == 410;
}

// ---------------------------------------------------------------------------------------------

/**
 * Writes a body beside its target and puts it in place only when it is whole: through QSaveFile
 * (synced to the disk first), or through a temporary file renamed over the target.
 */
class TargetWriter
{
public:
    TargetWriter(const QString &target, bool syncToDisk)
        : m_target(target)
    {
        if (syncToDisk) {
            m_saveFile = std::make_unique<QSaveFile>(target);
        } else {
            m_tempFile = std::make_unique<QTemporaryFile>(target + QStringLiteral(".XXXXXX"));
            m_tempFile->setAutoRemove(true);
        }
    }

    bool open()
    {
        if (m_saveFile)
            return m_saveFile->open(QIODevice::WriteOnly);
        if (!m_tempFile->open())
            return false;
        // A temporary file is private to its owner; the target gets the usual rights.
        m_tempFile->setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner
                                   | QFileDevice::ReadGroup | QFileDevice::ReadOther);
        return true;
    }

    bool write(QByteArrayView data)
    {
        return device()->write(data.data(), data.size()) == data.size();
    }

    bool commit()
    {
        if (m_saveFile)
            return m_saveFile->commit();
        if (!m_tempFile->flush())
            return false;
        const QString temporary = m_tempFile->fileName();
        m_tempFile->close();
        std::error_code error;
        std::filesystem::rename(QFile::encodeName(temporary).toStdString(),
                                QFile::encodeName(m_target).toStdString(), error);
        if (error) {
            m_renameError = QString::fromStdString(error.message());
            return false;
        }
        m_tempFile->setAutoRemove(false);
        return true;
    }

    void cancel()
    {
        if (m_saveFile)
            m_saveFile->cancelWriting();
        else
            m_tempFile->close(); // removed with the writer
    }

    QString errorString() const
    {
        return m_renameError.isEmpty() ? device()->errorString() : m_renameError;
    }

private:
    QFileDevice *device() const
    {
        return m_saveFile ? static_cast<QFileDevice *>(m_saveFile.get()) : m_tempFile.get();
    }

    QString m_target;
    std::unique_ptr<QSaveFile> m_saveFile;
    std::unique_ptr<QTemporaryFile> m_tempFile;
    QString m_renameError;
};

// ---------------------------------------------------------------------------------------------

Transfer::Transfer(Session *session, TransferRequest request)
    : QObject(session)
    , m_request(std::move(request))
    , m_stallTimer(new QTimer(this))
    , m_deadlineTimer(new QTimer(this))
{
    m_stallTimer->setSingleShot(true);
    m_stallTimer->setInterval(qMax(1, m_request.stallTimeoutMs));
    connect(m_stallTimer, &QTimer::timeout, this, &Transfer::onStall);
    m_deadlineTimer->setSingleShot(true);
    m_deadlineTimer->setInterval(qMax(1, m_request.deadlineMs));
    connect(m_deadlineTimer, &QTimer::timeout, this, &Transfer::onDeadline);
}

Transfer::~Transfer()
{
    if (m_reply) {
        disconnect(m_reply, nullptr, this, nullptr);
        m_reply->abort();
        delete m_reply;
    }
}

void Transfer::failLater(Outcome outcome, const QString &why)
{
    QMetaObject::invokeMethod(
        this, [this, outcome, why] { finish(outcome, why); }, Qt::QueuedConnection);
}

void Transfer::begin(QNetworkAccessManager *manager)
{
    const QUrl &url = m_request.url;
    const QString scheme = url.scheme().toLower();
    if (!url.isValid() || (scheme != u"http" && scheme != u"https") || url.host().isEmpty()) {
        failLater(Outcome::Refused,
                  QStringLiteral("address not accepted: %1").arg(url.toDisplayString()));
        return;
    }
    auto *session = static_cast<Session *>(parent());
    if (!session->proxy().trimmed().isEmpty() && !parseProxy(session->proxy())) {
        failLater(Outcome::Failed,
                  QStringLiteral("proxy address not valid: %1").arg(session->proxy()));
        return;
    }
    if (m_request.sink == BodySink::File) {
        if (m_request.fileName.isEmpty()) {
            failLater(Outcome::Failed, QStringLiteral("no target file"));
            return;
        }
        // A body that may stay in memory opens the file only once it passes the size.
        if (m_request.memoryUpToBytes <= 0) {
            if (QString why; !openTarget(&why)) {
                failLater(Outcome::Failed, why);
                return;
            }
        }
    }

    QNetworkRequest request(url);
    if (m_request.fresh) {
        request.setAttribute(QNetworkRequest::CacheLoadControlAttribute,
                             QNetworkRequest::AlwaysNetwork);
    }
    if (!session->m_userAgent.isEmpty())
        request.setRawHeader("User-Agent", session->m_userAgent);
    for (const auto &[name, value] : m_request.headers)
        request.setRawHeader(name, value);
    // A caller that names its codings gets the body as it comes, as from Qt.
    if (!hasHeader(m_request.headers, "Accept-Encoding")) {
        request.setRawHeader("Accept-Encoding", AcceptedCodings);
        m_unpackCoding = true;
    }

    m_starting = true;
    if (m_request.method == "GET" && m_request.body.isEmpty())
        m_reply = manager->get(request);
    else
        m_reply = manager->sendCustomRequest(request, m_request.method, m_request.body);
    // Unbounded, Qt reads a chunked body as fast as it comes and hands nothing over until the
    // sender pauses: an endless one fills the memory before the limit is ever checked.
    m_reply->setReadBufferSize(ReadBufferBytes);
    connect(m_reply, &QNetworkReply::metaDataChanged, this, &Transfer::onMetaDataChanged);
    connect(m_reply, &QNetworkReply::readyRead, this, &Transfer::onReadyRead);
    connect(m_reply, &QNetworkReply::errorOccurred, this, &Transfer::onReplyError);
    connect(m_reply, &QNetworkReply::finished, this, &Transfer::onReplyFinished);
    connect(m_reply, &QNetworkReply::uploadProgress, m_stallTimer, qOverload<>(&QTimer::start));
    m_stallTimer->start();
    if (m_request.deadlineMs > 0)
        m_deadlineTimer->start();
    m_starting = false;

    // The first state, delivered like every later signal: from the event loop.
    QMetaObject::invokeMethod(
        this,
        [this] {
            if (!isRunning())
                return;
            emit stateChanged(icConnecting);
            emit progress(0, -1, Connecting);
        },
        Qt::QueuedConnection);
}

void Transfer::onMetaDataChanged()
{
    if (!m_reply || !isRunning())
        return;
    m_stallTimer->start();
    m_total = announcedLength(m_reply);
    // A body announced larger than the limit is not waited for.
    if (m_total > 0 && !withinLimit(m_total))
        return;
    if (!m_headersSeen) {
        m_headersSeen = true;
        emit stateChanged(icReceivingResponse);
        emit progress(m_received, m_total, BeginDownloadData);
    }
}

void Transfer::onReadyRead()
{
    if (m_reply && isRunning())
        receive(m_reply->readAll());
}

void Transfer::onReplyError()
{
    if (!m_reply || !isRunning() || m_cancelled)
        return;
    // An error in the body of an answer whose status says success ends the transfer at once:
    // Qt ends the reply only once the server has sent everything, which for an endless body is
    // never. The body is not the file.
    const int status = m_reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    if (status >= 200 && status <= 299) {
        m_httpStatus = status;
        finish(Outcome::Failed, m_reply->errorString());
    }
}

void Transfer::chooseCoding()
{
    m_codingChosen = true;
    if (!m_unpackCoding)
        return;
    // Qt took a single coding, named in any case; a body in another it left as it came.
    const QByteArray coding = m_reply->rawHeader("Content-Encoding").trimmed().toLower();
    if (coding == "gzip")
        m_inflater = std::make_unique<BodyInflater>(BodyInflater::Coding::Gzip);
    else if (coding == "deflate")
        m_inflater = std::make_unique<BodyInflater>(BodyInflater::Coding::Deflate);
    else if (coding == "br" || coding == "zstd")
        finish(Outcome::Failed, QStringLiteral("body in a content coding not asked for: %1")
                                    .arg(QString::fromLatin1(coding)));
}

bool Transfer::openTarget(QString *why)
{
    const QString &target = m_request.fileName;
    const QString folder = QFileInfo(target).absolutePath();
    if (!QDir().mkpath(folder)) {
        m_targetNotWritten = true;
        *why = QStringLiteral("cannot create folder %1").arg(folder);
        return false;
    }
    m_file = std::make_unique<TargetWriter>(target, m_request.syncToDisk);
    if (!m_file->open()) {
        *why = QStringLiteral("cannot write %1: %2").arg(target, m_file->errorString());
        m_file.reset();
        m_targetNotWritten = true;
        return false;
    }
    return true;
}

bool Transfer::writeTarget(QByteArrayView data)
{
    if (m_file->write(data))
        return true;
    m_targetNotWritten = true;
    finish(Outcome::Failed, QStringLiteral("cannot write %1: %2")
                                .arg(m_request.fileName, m_file->errorString()));
    return false;
}

bool Transfer::receive(const QByteArray &data)
{
    if (data.isEmpty())
        return true;
    if (!m_codingChosen)
        chooseCoding();
    if (!isRunning())
        return false;
    m_codedReceived += data.size();
    if (!m_inflater)
        return consume(data);
    // Coded bytes keep the transfer alive even while they unpack to nothing yet.
    m_stallTimer->start();
    if (!m_inflater->feed(data, [this](QByteArrayView text) { return consume(text); })) {
        if (isRunning())
            finish(Outcome::Failed, m_inflater->errorString());
        return false;
    }
    return true;
}

bool Transfer::consume(QByteArrayView data)
{
    if (data.isEmpty())
        return true;
    m_stallTimer->start();
    m_received += data.size();
    if (!withinLimit(m_received))
        return false;
    switch (m_request.sink) {
    case BodySink::File:
        if (!m_file) {
            if (m_received <= m_request.memoryUpToBytes) {
                m_body.append(data);
                break;
            }
            // Too large to keep: the file gets what came so far, and the rest.
            if (QString why; !openTarget(&why)) {
                finish(Outcome::Failed, why);
                return false;
            }
            if (!writeTarget(std::exchange(m_body, QByteArray())))
                return false;
        }
        if (!writeTarget(data))
            return false;
        break;
    case BodySink::Memory:
        m_body.append(data);
        break;
    case BodySink::Discard:
        break;
    }
    if (m_request.onBody)
        m_request.onBody(data);
    emit progress(m_received, m_total, DownloadingData);
    return true;
}

void Transfer::onReplyFinished()
{
    if (!m_reply || !isRunning())
        return;
    if (m_starting) {
        // Qt finished the reply inside get(): report it from the event loop like the rest.
        QMetaObject::invokeMethod(this, &Transfer::onReplyFinished, Qt::QueuedConnection);
        return;
    }
    // An aborted reply is closed and has nothing left to read.
    if (m_reply->isOpen() && !receive(m_reply->readAll()))
        return;
    const QVariant status = m_reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    m_httpStatus = status.toInt();
    // A proxy that refused the credentials it was given ends the reply without a status.
    if (m_httpStatus == 0 && m_reply->error() == QNetworkReply::ProxyAuthenticationRequiredError)
        m_httpStatus = 407;
    const bool answered
        = status.isValid() && m_httpStatus > 0 && isAnsweredStatus(m_reply->error());
    if (m_cancelled) {
        finish(Outcome::Cancelled, QStringLiteral("cancelled"));
    } else if (answered && isFileStatus(m_httpStatus) && bodyCutShort()) {
        // Qt can report a connection closed mid-body as a normal end; the part is not the file.
        finish(Outcome::Failed, QStringLiteral("body cut short: %1 of %2 bytes")
                                    .arg(m_codedReceived)
                                    .arg(announcedLength(m_reply)));
    } else if (answered && isFileStatus(m_httpStatus) && m_inflater && m_inflater->codedBytes() > 0
               && !m_inflater->atEnd()) {
        // All the bytes the server announced, but its compressed stream stops before its end.
        finish(Outcome::Failed,
               QStringLiteral("compressed body cut short: its stream ends after %1 bytes")
                   .arg(m_codedReceived));
    } else if (answered && isFileStatus(m_httpStatus)) {
        finish(Outcome::Completed, {});
    } else if (answered) {
        // An error page of a server or proxy that refuses, fails or cannot reach the server is
        // not the file: it fails like a refused connection.
        const QString reason
            = m_reply->attribute(QNetworkRequest::HttpReasonPhraseAttribute).toString();
        finish(Outcome::Failed, QStringLiteral("HTTP %1 %2").arg(m_httpStatus).arg(reason));
    } else {
        finish(Outcome::Failed, m_reply->errorString());
    }
}

bool Transfer::bodyCutShort() const
{
    // The length is read again from the answer that ended: after a redirect the length seen
    // first may be the redirect page's. With a content coding the announced length counts the
    // coded bytes, as they came.
    const qint64 announced = announcedLength(m_reply);
    return announced > 0 && m_codedReceived < announced;
}

bool Transfer::withinLimit(qint64 bytes)
{
    if (m_request.maxBytes <= 0 || bytes <= m_request.maxBytes)
        return true;
    finish(Outcome::Failed, QStringLiteral("body larger than %1 bytes").arg(m_request.maxBytes));
    return false;
}

void Transfer::onDeadline()
{
    timeOut(QStringLiteral("not finished within %1 ms").arg(m_deadlineTimer->interval()));
}

void Transfer::onStall()
{
    timeOut(QStringLiteral("nothing received for %1 ms").arg(m_stallTimer->interval()));
}

void Transfer::timeOut(const QString &why)
{
    if (!isRunning())
        return;
    // finish() lets the reply go before aborting it: an abort here would end the reply through
    // its finished signal, which named every time-out a stall.
    finish(Outcome::TimedOut, why);
}

void Transfer::abort()
{
    if (!isRunning())
        return;
    m_cancelled = true;
    if (m_reply)
        m_reply->abort();
    finish(Outcome::Cancelled, QStringLiteral("cancelled"));
}

void Transfer::finish(Outcome outcome, const QString &why)
{
    if (!isRunning())
        return;
    m_stallTimer->stop();
    m_deadlineTimer->stop();
    if (m_reply) {
        disconnect(m_reply, nullptr, this, nullptr);
        if (m_reply->isRunning())
            m_reply->abort();
        m_reply->deleteLater();
        m_reply = nullptr;
    }
    QString error = why;
    if (m_file) {
        if (outcome == Outcome::Completed && !m_file->commit()) {
            outcome = Outcome::Failed;
            m_targetNotWritten = true;
            error = QStringLiteral("cannot write %1: %2")
                        .arg(m_request.fileName, m_file->errorString());
        } else if (outcome != Outcome::Completed) {
            m_file->cancel();
        }
        m_file.reset();
    } else if (m_request.sink == BodySink::File) {
        // Kept in memory: the body is the file when it came whole, and nothing otherwise.
        m_bodyInMemory = outcome == Outcome::Completed;
        if (!m_bodyInMemory)
            m_body.clear();
    }
    m_outcome = outcome;
    m_error = outcome == Outcome::Completed ? QString() : error;
    if (outcome == Outcome::Completed)
        emit progress(m_received, m_total, EndDownloadData);
    emit stateChanged(outcome == Outcome::Completed ? icResponseCompleted : icError);
    emit finished();
}

// ---------------------------------------------------------------------------------------------

Session::Session(QObject *parent)
    : QObject(parent)
    , m_manager(new QNetworkAccessManager(this))
    , m_userAgent(QCoreApplication::applicationName().toUtf8())
{
    m_manager->setProxyFactory(new SessionProxyFactory(this));
    connect(m_manager, &QNetworkAccessManager::proxyAuthenticationRequired, this,
            &Session::onProxyAuthenticationRequired);
}

Session::~Session()
{
    // Replies go before the manager that made them.
    qDeleteAll(findChildren<Transfer *>(Qt::FindDirectChildrenOnly));
}

void Session::setProxy(const QString &proxyText)
{
    m_proxyText = proxyText.trimmed();
}

void Session::setCredentials(const QString &userName, const QString &password)
{
    if (userName == m_userName && password == m_password)
        return;
    m_userName = userName;
    m_password = password;
    // The manager keeps the credentials a proxy accepted or refused, and its open connections
    // send them again unasked; after a correction they would be the old, wrong ones.
    m_manager->clearAccessCache();
}

std::optional<ProxyAddress> Session::proxyFor(const QUrl &url) const
{
    const std::optional<ProxyAddress> proxy
        = m_proxyText.isEmpty() ? environmentProxyFor(url) : parseProxy(m_proxyText);
    if (proxy && !proxy->user.isEmpty())
        m_addressCredentials.insert(proxy->host + u' ' + QString::number(proxy->port),
                                    {proxy->user, proxy->password});
    return proxy;
}

Transfer *Session::start(const TransferRequest &request)
{
    auto *transfer = new Transfer(this, request);
    m_proxyCredentialsGiven = false;
    transfer->begin(m_manager);
    return transfer;
}

void Session::abortAll()
{
    const auto transfers = findChildren<Transfer *>(Qt::FindDirectChildrenOnly);
    for (Transfer *transfer : transfers)
        transfer->abort();
}

void Session::onProxyAuthenticationRequired(const QNetworkProxy &proxy,
                                            QAuthenticator *authenticator)
{
    // Answer once per transfer: if the proxy asks again, the credentials were wrong and the
    // transfer fails instead of asking forever.
    if (m_proxyCredentialsGiven)
        return;
    // The user name set for the session wins over one written into the proxy's address.
    std::pair<QString, QString> credentials{m_userName, m_password};
    if (credentials.first.isEmpty())
        credentials
            = m_addressCredentials.value(proxy.hostName() + u' ' + QString::number(proxy.port()));
    if (credentials.first.isEmpty())
        return;
    m_proxyCredentialsGiven = true;
    authenticator->setUser(credentials.first);
    authenticator->setPassword(credentials.second);
}

} // namespace Fetchbay
