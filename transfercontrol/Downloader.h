#pragma once

#include "transfercontrol/FetchbayExport.h"
#include "transfercontrol/Transfer.h"

#include <QMetaType>
#include <QObject>
#include <QString>
#include <QVariant>
#include <QVariantMap>

#include <memory>

/**
 * What a progress report of Downloader carries: which read it belongs to and how far it got.
 */
struct FETCHBAY_EXPORT AsyncProperty
{
    QString PropertyName; ///< the name the read was started under ("TESTER" for DownloadFile)
    qint32 AsyncType = 0; ///< Downloader::AsyncTypeConstants
    QString Target;       ///< the address being read
    qint64 BytesRead = 0;
    qint64 BytesMax = 0;   ///< the announced size; 0 while unknown
    qint32 StatusCode = 0; ///< the stage, a Fetchbay::BindStatus
    QString Status;        ///< the address again, as progress displays show it
};
Q_DECLARE_METATYPE(AsyncProperty)

class DownloaderPrivate;

/**
 * The download control of the library: fetches one address into a file and reports progress,
 * connection state, completion and errors as signals.
 *
 * The caller sets URL, TargetFile and, for a proxy, Proxy, UserName and Password, then calls
 * DownloadFile(). DownloadFile() returns at once. Exactly one DownloadComplete() or
 * DownloadError() follows each call, always from the event loop and never from inside the call:
 * also when the address is refused, the target cannot be written, the transfer is cancelled or
 * nothing arrives for RequestTimeout seconds, the transfer has not ended after TransferTimeLimit
 * seconds or the body grows past MaxFileSize. The target is replaced, whole and cut to its new
 * length, only when the transfer succeeded; after an error it is as it was (its folder is
 * created when missing). Only a file is a file: an answer with a 2xx status, or the page of a
 * 404 or 410 answer, is written; any other status of 400 or more (a server or proxy that
 * refuses, fails or cannot reach the server) ends in DownloadError() like a refused connection.
 * LastResult() tells how the last read ended.
 *
 * Proxy is "host" or "host:port" (8080 when no port is given); an empty Proxy uses the
 * environment's proxy settings. UserName and Password answer the proxy when it asks for
 * credentials, once per transfer; they are never sent to the server that holds the file.
 *
 * Protocol, RemoteHost, RemotePort, SourceURL and FileSize are kept for the caller and do not
 * change a transfer. Nothing here yields to the event loop: events arrive while the caller waits.
 */
class FETCHBAY_EXPORT Downloader : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QString URL READ URL WRITE setURL)
    Q_PROPERTY(QString Proxy READ Proxy WRITE setProxy)
    Q_PROPERTY(QString UserName READ UserName WRITE setUserName)
    Q_PROPERTY(QString Password READ Password WRITE setPassword)
    Q_PROPERTY(int Protocol READ Protocol WRITE setProtocol)
    Q_PROPERTY(QString RemoteHost READ RemoteHost WRITE setRemoteHost)
    Q_PROPERTY(qint16 RemotePort READ RemotePort WRITE setRemotePort)
    Q_PROPERTY(qint32 RequestTimeout READ RequestTimeout WRITE setRequestTimeout)
    Q_PROPERTY(qint32 TransferTimeLimit READ TransferTimeLimit WRITE setTransferTimeLimit)
    Q_PROPERTY(qint64 MaxFileSize READ MaxFileSize WRITE setMaxFileSize)
    Q_PROPERTY(QVariant TargetFile READ TargetFile WRITE setTargetFile)
    Q_PROPERTY(QVariant SourceURL READ SourceURL WRITE setSourceURL)
    Q_PROPERTY(QVariant FileSize READ FileSize WRITE setFileSize)
    Q_PROPERTY(bool StillExecuting READ StillExecuting)

public:
    enum ProtocolConstants {
        icUnknown = 0,
        icDefault = 1,
        icFTP = 2,
        icReserved = 3,
        icHTTP = 4,
        icHTTPS = 5,
    };
    Q_ENUM(ProtocolConstants)

    /** What AsyncRead() does with the body: only a byte array is written to the target. */
    enum AsyncTypeConstants {
        vbAsyncTypePicture = 0,
        vbAsyncTypeFile = 1,
        vbAsyncTypeByteArray = 2
    };
    Q_ENUM(AsyncTypeConstants)

    /** Read options; ForceUpdate asks every cache on the way for a fresh copy. */
    enum AsyncReadConstants { vbAsyncReadForceUpdate = 16 };

    /** The name DownloadFile() starts its read under. */
    static inline const QString DownloadReadName = QStringLiteral("TESTER");

    /** DownloadError() text: the address was refused (not http or https, or empty). */
    static inline const QString ErrorInAsyncRead = QStringLiteral("Error : In AsyncRead");
    /** DownloadError() text: no answer, a body cut short, a time-out, a cancel, or the target
     *  could not be written. */
    static inline const QString ErrorNotConnected = QStringLiteral("Not Connected");

    explicit Downloader(QObject *parent = nullptr);
    /** A transfer still running is dropped without any further signal. */
    ~Downloader() override;

    /** The address DownloadFile() fetches. */
    QString URL() const;
    void setURL(const QString &value);
    QString Proxy() const;
    void setProxy(const QString &value);
    QString UserName() const;
    void setUserName(const QString &value);
    QString Password() const;
    void setPassword(const QString &value);
    /** A ProtocolConstants value; DownloadFile() sets it from GetProtocol(URL). Default 1. */
    int Protocol() const;
    void setProtocol(int value);
    QString RemoteHost() const;
    void setRemoteHost(const QString &value);
    /** Default 80. */
    qint16 RemotePort() const;
    void setRemotePort(qint16 value);
    /** Seconds without any data after which a transfer fails; 60 by default, and for 0 or less. */
    qint32 RequestTimeout() const;
    void setRequestTimeout(qint32 seconds);
    /** Seconds after its start by which a transfer must have ended, however steadily its bytes
     *  come; 600 by default, and for 0 or less. */
    qint32 TransferTimeLimit() const;
    void setTransferTimeLimit(qint32 seconds);
    /** Bytes a body may have; a larger one fails the transfer. 0 (the default): no limit. */
    qint64 MaxFileSize() const;
    void setMaxFileSize(qint64 bytes);
    /** The file DownloadFile() writes, as text. A new control holds the number 0, which names
     *  no file: a read into it fails with "Not Connected". */
    QVariant TargetFile() const;
    void setTargetFile(const QVariant &value);
    QVariant SourceURL() const;
    void setSourceURL(const QVariant &value);
    QVariant FileSize() const;
    void setFileSize(const QVariant &value);
    /** True while a read or an Execute() request is running. */
    bool StillExecuting() const;
    /** How the read that ended last ended (outcome, bytes, error); Running before any did.
     *  Valid in the slots of DownloadComplete() and DownloadError(). */
    Fetchbay::TransferResult LastResult() const;

    /** "2" (FTP) when the address, without outer blanks and in capitals, contains "FTP://" or
     *  "FTP." anywhere; otherwise "4" (HTTP). */
    static QString GetProtocol(const QString &sUrl);

    /**
     * Sets Protocol from GetProtocol(URL) and starts a read of URL into TargetFile under the
     * name "TESTER", asking for a fresh copy. Returns at once; see the class comment.
     */
    void DownloadFile();

    /**
     * Starts a read of Target under PropertyName. A byte-array read (AsyncType 2) writes the
     * body to TargetFile; other types read it and drop it. Ends with DownloadComplete() or
     * DownloadError() like DownloadFile(); an address that is not http or https gives
     * "Error : In AsyncRead".
     */
    void AsyncRead(const QString &Target, qint32 AsyncType, const QString &PropertyName = {},
                   qint32 AsyncReadOptions = 0);

    /** Cancels the reads started under Property (every read when it is empty). Each ends with
     *  DownloadError("Not Connected"), emitted before this returns. */
    void CancelAsyncRead(const QString &Property = {});

    /** Cancels everything running: reads as CancelAsyncRead() does, and an Execute() request. */
    void Cancel();

    /**
     * Sends one request (Operation "GET" when empty, or "HEAD", "POST", "PUT", ...) to URL, or
     * to the URL property when URL is empty, with InputData as its body and InputHdrs as extra
     * header lines ("Name: value", separated by line breaks). The answer is read and dropped;
     * only StateChanged() reports it, ending with icResponseCompleted (12) or icError (11).
     * Returns false, and sends nothing, while an earlier Execute() request is still running.
     */
    bool Execute(const QString &URL = {}, const QString &Operation = {},
                 const QByteArray &InputData = {}, const QString &InputHdrs = {});

    /** The stored properties by name, without those that hold their default. */
    QVariantMap WriteProperties() const;
    /**
     * Takes stored properties (absent names get their default). A stored "URL" is shown by
     * URL() but not fetched: DownloadFile() fetches only an address set through setURL().
     */
    void ReadProperties(const QVariantMap &bag);

signals:
    /** Declared for callers that handle it; never emitted. */
    void AsyncReadComplete(const AsyncProperty &AsyncProp);
    void AsyncReadProgress(const AsyncProperty &AsyncProp);
    void DownloadError(const QString &sError);
    void DownloadComplete();
    /** A Fetchbay::InetState value. */
    void StateChanged(qint16 State);

private:
    friend class DownloaderPrivate;
    std::unique_ptr<DownloaderPrivate> d;
};
