/*
 * Offers downloads through properties, methods and signals on top of a Fetchbay::Session. The
 * setters only store values; AsyncRead() and Execute() pass them on, through configure() and a
 * TransferRequest, when a transfer starts. Reads may run side by side, each with an entry in
 * `reads` until onReadFinished() removes it, stores the result and emits the closing signal.
 * Execute() has a single slot of its own and reports through StateChanged alone. WriteProperties()
 * and ReadProperties() carry the settings to and from a map.
 */
#include "transfercontrol/Downloader.h"

#include "transfercontrol/Transfer.h"

#include <QList>
#include <QPointer>
#include <QRegularExpression>
#include <QUrl>

namespace {

// The value of a variant property that was never set: a 16-bit 0, neither text nor bytes.
// targetFileName() tells it from a file name by its type, and WriteProperties() leaves it out.
QVariant emptyKept()
{
    return QVariant::fromValue<qint16>(0);
}

// Removes only the space character at both ends, where QString::trimmed() would also take tabs and
// line breaks. For "  a b " `first` stops at 2 and `last` at 5, which gives "a b"; text of blanks
// alone gives an empty string.
QString trimBlanks(const QString &text)
{
    qsizetype first = 0;
    qsizetype last = text.size();
    while (first < last && text.at(first) == u' ')
        ++first;
    while (last > first && text.at(last - 1) == u' ')
        --last;
    return text.mid(first, last - first);
}

constexpr int DefaultProtocol = Downloader::icDefault;
constexpr qint16 DefaultRemotePort = 80;
constexpr qint32 DefaultRequestTimeout = 60;
// In whole seconds, since the property is in seconds; deadlineMs() multiplies it back.
constexpr qint32 DefaultTransferTimeLimit = Fetchbay::TransferRequest::DefaultDeadlineMs / 1000;

} // namespace

// State behind Downloader, plus the handlers that turn a transfer's signals into the control's
// own.
class DownloaderPrivate
{
public:
    // One running AsyncRead(): the transfer together with the caller's name, type and target,
    // which the progress signal repeats.
    struct Read
    {
        // Becomes null when the transfer is deleted elsewhere, so it is tested before use.
        QPointer<Fetchbay::Transfer> transfer;
        QString propertyName;
        qint32 asyncType = 0;
        QString target;
    };

    explicit DownloaderPrivate(Downloader *q)
        : q(q)
        , session(new Fetchbay::Session(q))
    {}

    // Must run before each start: a proxy or login changed by a setter reaches the session only
    // here.
    void configure()
    {
        session->setProxy(proxy);
        session->setCredentials(userName, password);
    }

    /** The target as a file name. A control whose TargetFile was never set holds the number 0,
     *  which names no file (rather than a file called "0" in the current folder). */
    QString targetFileName() const
    {
        const int type = targetFile.typeId();
        if (type != QMetaType::QString && type != QMetaType::QByteArray)
            return {};
        return targetFile.toString();
    }

    // Zero or a negative value stands for the default, so 0 gives 60000 ms. The property itself
    // keeps what the caller set.
    int stallTimeoutMs() const
    {
        return (requestTimeout > 0 ? requestTimeout : DefaultRequestTimeout) * 1000;
    }

    int deadlineMs() const
    {
        return (transferTimeLimit > 0 ? transferTimeLimit : DefaultTransferTimeLimit) * 1000;
    }

    void onProgress(const Read &read, qint64 received, qint64 total, int stage)
    {
        AsyncProperty prop;
        prop.PropertyName = read.propertyName;
        prop.AsyncType = read.asyncType;
        prop.Target = read.target;
        prop.BytesRead = received;
        // A total that is not positive is passed on as 0, so a receiver must check BytesMax before
        // dividing by it.
        prop.BytesMax = total > 0 ? total : 0;
        prop.StatusCode = stage;
        prop.Status = read.target;
        emit q->AsyncReadProgress(prop);
    }

    // Order matters: a slot of the closing signal may ask StillExecuting() or LastResult(), or
    // start the next read. So the entry is removed and the result stored first, and the signal
    // comes last.
    void onReadFinished(Fetchbay::Transfer *transfer)
    {
        reads.removeIf([transfer](const Read &r) { return r.transfer == transfer; });
        lastResult = transfer->result();
        const Fetchbay::Outcome outcome = transfer->outcome();
        // The transfer is still emitting finished() at this point, so it is deleted later, from
        // the event loop, and not here.
        transfer->deleteLater();
        if (outcome == Fetchbay::Outcome::Completed)
            emit q->DownloadComplete();
        else if (outcome == Fetchbay::Outcome::Refused)
            emit q->DownloadError(Downloader::ErrorInAsyncRead);
        else
            emit q->DownloadError(Downloader::ErrorNotConnected);
    }

    Downloader *q;
    Fetchbay::Session *session;
    QList<Read> reads;
    // The one Execute() transfer, kept out of `reads`; it becomes null once the finished transfer
    // has deleted itself.
    QPointer<Fetchbay::Transfer> execute;

    QString url;          // what URL() shows
    QString fetchAddress; // what DownloadFile() fetches: only set through setURL()
    QString proxy;
    QString userName;
    QString password;
    int protocol = DefaultProtocol;
    QString remoteHost;
    qint16 remotePort = DefaultRemotePort;
    qint32 requestTimeout = DefaultRequestTimeout;
    qint32 transferTimeLimit = DefaultTransferTimeLimit;
    qint64 maxFileSize = 0;
    Fetchbay::TransferResult lastResult;
    QVariant targetFile = emptyKept();
    QVariant sourceUrl = emptyKept();
    QVariant fileSize = emptyKept();
};

Downloader::Downloader(QObject *parent)
    : QObject(parent)
    , d(std::make_unique<DownloaderPrivate>(this))
{
    // Lets the structure travel in queued signals and in a QVariant.
    qRegisterMetaType<AsyncProperty>();
}

Downloader::~Downloader()
{
    // No signal may reach the caller from a control that is going away.
    d->session->disconnect(this);
    // An entry's transfer may already be gone, hence the test of the pointer.
    for (const auto &read : std::as_const(d->reads)) {
        if (read.transfer)
            read.transfer->disconnect();
    }
    if (d->execute)
        d->execute->disconnect();
    // Deleted here while `d` still exists. Left to QObject's clean-up of children, the session
    // would outlive `d`, which is destroyed earlier as a member.
    delete d->session;
}

QString Downloader::URL() const
{
    return d->url;
}
// The only place that changes both addresses; DownloadFile() uses the second one.
void Downloader::setURL(const QString &value)
{
    d->url = value;
    d->fetchAddress = value;
}
QString Downloader::Proxy() const
{
    return d->proxy;
}
void Downloader::setProxy(const QString &value)
{
    d->proxy = value;
}
QString Downloader::UserName() const
{
    return d->userName;
}
void Downloader::setUserName(const QString &value)
{
    d->userName = value;
}
QString Downloader::Password() const
{
    return d->password;
}
void Downloader::setPassword(const QString &value)
{
    d->password = value;
}
int Downloader::Protocol() const
{
    return d->protocol;
}
// Holds until the next DownloadFile(), which sets the protocol anew from the address.
void Downloader::setProtocol(int value)
{
    d->protocol = value;
}
QString Downloader::RemoteHost() const
{
    return d->remoteHost;
}
void Downloader::setRemoteHost(const QString &value)
{
    d->remoteHost = value;
}
qint16 Downloader::RemotePort() const
{
    return d->remotePort;
}
void Downloader::setRemotePort(qint16 value)
{
    d->remotePort = value;
}
qint32 Downloader::RequestTimeout() const
{
    return d->requestTimeout;
}
void Downloader::setRequestTimeout(qint32 seconds)
{
    d->requestTimeout = seconds;
}
qint32 Downloader::TransferTimeLimit() const
{
    return d->transferTimeLimit;
}
void Downloader::setTransferTimeLimit(qint32 seconds)
{
    d->transferTimeLimit = seconds;
}
qint64 Downloader::MaxFileSize() const
{
    return d->maxFileSize;
}
void Downloader::setMaxFileSize(qint64 bytes)
{
    d->maxFileSize = bytes;
}
QVariant Downloader::TargetFile() const
{
    return d->targetFile;
}
// Any type is stored, but only a string or a byte array counts as a file name when a read starts.
void Downloader::setTargetFile(const QVariant &value)
{
    d->targetFile = value;
}
QVariant Downloader::SourceURL() const
{
    return d->sourceUrl;
}
void Downloader::setSourceURL(const QVariant &value)
{
    d->sourceUrl = value;
}
QVariant Downloader::FileSize() const
{
    return d->fileSize;
}
void Downloader::setFileSize(const QVariant &value)
{
    d->fileSize = value;
}

// A read counts until its end has been handled. The Execute() transfer is asked itself, because it
// exists for a moment after its end until the event loop deletes it.
bool Downloader::StillExecuting() const
{
    return !d->reads.isEmpty() || (d->execute && d->execute->isRunning());
}

// Result of the AsyncRead() or DownloadFile() that finished last; Execute() does not change it.
Fetchbay::TransferResult Downloader::LastResult() const
{
    return d->lastResult;
}

// Gives "2" for FTP and "4" for everything else, an empty address included. The search covers the
// whole text in upper case, so a web address whose host begins with "ftp." also gives "2".
QString Downloader::GetProtocol(const QString &sUrl)
{
    const QString upper = trimBlanks(sUrl).toUpper();
    if (upper.contains(u"FTP://") || upper.contains(u"FTP."))
        return QStringLiteral("2");
    return QStringLiteral("4");
}

void Downloader::DownloadFile()
{
    d->protocol = GetProtocol(d->fetchAddress).toInt();
    // The byte-array type sends the body to TargetFile, and the force-update option asks for a
    // fresh copy.
    AsyncRead(d->fetchAddress, vbAsyncTypeByteArray, DownloadReadName, vbAsyncReadForceUpdate);
}

// Starts a read and returns at once; the outcome arrives by signal. Several reads may run
// together, even under the same name.
void Downloader::AsyncRead(const QString &Target, qint32 AsyncType, const QString &PropertyName,
                           qint32 AsyncReadOptions)
{
    d->configure();
    Fetchbay::TransferRequest request;
    request.url = QUrl(Target.trimmed());
    request.fresh = (AsyncReadOptions & vbAsyncReadForceUpdate) != 0;
    request.stallTimeoutMs = d->stallTimeoutMs();
    request.deadlineMs = d->deadlineMs();
    request.maxBytes = d->maxFileSize;
    // Only this type gets a file sink; for the others the request keeps its default sink and
    // TargetFile is ignored.
    if (AsyncType == vbAsyncTypeByteArray) {
        request.sink = Fetchbay::BodySink::File;
        request.fileName = d->targetFileName();
    }
    Fetchbay::Transfer *transfer = d->session->start(request);
    // The list and the progress handler each get a copy, so progress signals keep their name and
    // target whatever happens to the list.
    const DownloaderPrivate::Read read{transfer, PropertyName, AsyncType, Target};
    d->reads.append(read);
    connect(transfer, &Fetchbay::Transfer::progress, this,
            [this, read](qint64 received, qint64 total, int stage) {
                d->onProgress(read, received, total, stage);
            });
    connect(transfer, &Fetchbay::Transfer::stateChanged, this,
            [this](int state) { emit StateChanged(qint16(state)); });
    // Connected after start(), so this relies on finished() coming later. Were it missed, the
    // entry would stay in `reads` and StillExecuting() would remain true.
    connect(transfer, &Fetchbay::Transfer::finished, this,
            [this, transfer] { d->onReadFinished(transfer); });
}

// Aborts each read whose name matches, upper and lower case being equal; an empty name matches
// them all.
void Downloader::CancelAsyncRead(const QString &Property)
{
    // Loops over a copy, because an abort that finishes its transfer at once would make
    // onReadFinished() remove entries from `d->reads` during the loop.
    const QList<DownloaderPrivate::Read> reads = d->reads;
    for (const auto &read : reads) {
        if (read.transfer
            && (Property.isEmpty()
                || read.propertyName.compare(Property, Qt::CaseInsensitive) == 0))
            read.transfer->abort();
    }
}

void Downloader::Cancel()
{
    CancelAsyncRead();
    if (d->execute)
        d->execute->abort();
}

// Sends a request with any method, body and headers. True means only that it was started; false,
// that the previous one is still running.
bool Downloader::Execute(const QString &URL, const QString &Operation, const QByteArray &InputData,
                         const QString &InputHdrs)
{
    if (d->execute && d->execute->isRunning())
        return false;
    d->configure();
    Fetchbay::TransferRequest request;
    // An empty URL falls back to the one URL() shows, not to the address DownloadFile() fetches.
    request.url = QUrl((URL.isEmpty() ? d->url : URL).trimmed());
    const QString operation = Operation.trimmed().toUpper();
    request.method = operation.isEmpty() ? QByteArrayLiteral("GET") : operation.toLatin1();
    request.body = InputData;
    request.stallTimeoutMs = d->stallTimeoutMs();
    request.deadlineMs = d->deadlineMs();
    // Splits at runs of CR and LF, so either line ending works and blank lines vanish.
    const QStringList lines
        = InputHdrs.split(QRegularExpression(QStringLiteral("[\r\n]+")), Qt::SkipEmptyParts);
    for (const QString &line : lines) {
        // Only the first colon divides name from value: "Host: a:80" gives "Host" and "a:80". A
        // line with no colon, or with nothing before it, is skipped.
        const qsizetype colon = line.indexOf(u':');
        if (colon > 0)
            request.headers.append(
                {line.left(colon).trimmed().toLatin1(), line.mid(colon + 1).trimmed().toLatin1()});
    }
    Fetchbay::Transfer *transfer = d->session->start(request);
    d->execute = transfer;
    connect(transfer, &Fetchbay::Transfer::stateChanged, this,
            [this](int state) { emit StateChanged(qint16(state)); });
    // The transfer is its own receiver and cleans up after itself, as onReadFinished() does not
    // handle this one.
    connect(transfer, &Fetchbay::Transfer::finished, transfer, &QObject::deleteLater);
    return true;
}

// Stores only what differs from its default: a RequestTimeout of 60 is left out. The defaults here
// must match those in ReadProperties(), or a value left out would come back as another.
QVariantMap Downloader::WriteProperties() const
{
    QVariantMap bag;
    const auto keep = [&bag](const char *name, const QVariant &value, const QVariant &fallback) {
        if (value != fallback)
            bag.insert(QLatin1String(name), value);
    };
    keep("TargetFile", d->targetFile, emptyKept());
    keep("SourceURL", d->sourceUrl, emptyKept());
    keep("FileSize", d->fileSize, emptyKept());
    keep("Password", d->password, QString());
    keep("Protocol", d->protocol, DefaultProtocol);
    keep("Proxy", d->proxy, QString());
    keep("RemoteHost", d->remoteHost, QString());
    keep("RemotePort", d->remotePort, DefaultRemotePort);
    keep("RequestTimeout", d->requestTimeout, DefaultRequestTimeout);
    keep("TransferTimeLimit", d->transferTimeLimit, DefaultTransferTimeLimit);
    keep("MaxFileSize", d->maxFileSize, qint64(0));
    keep("UserName", d->userName, QString());
    keep("URL", d->url, QString());
    return bag;
}

// A missing key restores the default, so no earlier setting survives, whatever the map holds.
void Downloader::ReadProperties(const QVariantMap &bag)
{
    d->targetFile = bag.value(QStringLiteral("TargetFile"), emptyKept());
    d->sourceUrl = bag.value(QStringLiteral("SourceURL"), emptyKept());
    d->fileSize = bag.value(QStringLiteral("FileSize"), emptyKept());
    d->password = bag.value(QStringLiteral("Password")).toString();
    d->protocol = bag.value(QStringLiteral("Protocol"), DefaultProtocol).toInt();
    d->proxy = bag.value(QStringLiteral("Proxy")).toString();
    d->remoteHost = bag.value(QStringLiteral("RemoteHost")).toString();
    d->remotePort = qint16(bag.value(QStringLiteral("RemotePort"), DefaultRemotePort).toInt());
    d->requestTimeout = bag.value(QStringLiteral("RequestTimeout"), DefaultRequestTimeout).toInt();
    d->transferTimeLimit
        = bag.value(QStringLiteral("TransferTimeLimit"), DefaultTransferTimeLimit).toInt();
    d->maxFileSize = bag.value(QStringLiteral("MaxFileSize"), qint64(0)).toLongLong();
    d->userName = bag.value(QStringLiteral("UserName")).toString();
    // Written directly and not through setURL(): URL() shows the restored address, while
    // DownloadFile() stays with the one last given to setURL().
    d->url = bag.value(QStringLiteral("URL")).toString();
}
