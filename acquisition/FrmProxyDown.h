#pragma once

#include "transfercontrol/Transfer.h"

#include <QDateTime>
#include <QObject>
#include <QString>

#include <array>

struct AsyncProperty;
class Downloader;

/**
 * The proxy download service: the program's one Downloader, DownCTL. With UsaProxy on, every
 * fetch hands its transfers to it (download(), or StartDownload() and waitWhileBusy()) and gets
 * back how each ended: outcome, bytes received and error, as a Fetchbay::TransferResult.
 *
 * It has no window: nobody ever saw it. Its labels and text boxes are kept as data members of
 * the same names: the progress display, and TxtURL and TxtFile, which the fetches write.
 *
 * It is created by the first proxy fetch of a thread (instance()) and stays until the process
 * ends or unload() is called on that thread: each thread that fetches has its own, since its
 * transfers belong to it.
 */
class FrmProxyDown : public QObject
{
    Q_OBJECT

public:
    /** The calling thread's service, created and loaded on first use. */
    static FrmProxyDown *instance();
    /** The calling thread's service when it exists; never creates it. */
    static FrmProxyDown *ifLoaded();
    /** Ends the calling thread's service: its unload steps run, a running transfer is cancelled
     *  (and so ends with its error), and the service is deleted. */
    static void unload();

    ~FrmProxyDown() override;

    /**
     * Starts the download of URL into FileName through DownCTL with the configured proxy and
     * credentials, and returns without waiting: the service is busy until the transfer ends.
     * The stall time-out and the deadline are Acquisition's.
     */
    void StartDownload(const QString &FileName, const QString &URL);

    /**
     * Waits in an event loop of the calling thread until the transfer started last has ended, and returns how it
     * ended (at once when none is running). A wait during which nothing arrives for
     * Acquisition::TransferTimeoutMs ends the transfer: it is cancelled and counts as TimedOut.
     */
    Fetchbay::TransferResult waitWhileBusy();

    /** StartDownload() and waitWhileBusy() for a body of at most `maxBytes` (0: no limit).
     *  While a transfer runs (asked for from an event handled while another fetch waits for
     *  it) this one fails at once, and the running one goes on. */
    Fetchbay::TransferResult download(const QString &FileName, const QString &URL, qint64 maxBytes);

    bool isBusy() const { return m_busy; }

    /** Updates the progress display: lblHeader, lblBYTES, lblTime and the bar. Returns empty. */
    QString Progress(qint64 Value, qint64 MaxValue, const QString &Header, qint32 &Colour,
                     qint64 Delta);

    /** Reads the server's start page through Inet1 with the proxy of txtProxy[0], to see that
     *  the proxy answers; a failure is shown in a message box. */
    void INIZIALIZZA();
    /** "Inizializza". */
    void Command1_Click();
    /** "Download": fetches TxtURL into TxtFile (deleted first). */
    void Command2_Click();

    /** The proxy as DownCTL takes it: ProxyName when it names a port ("host:port"), else
     *  ProxyName with ProxyPort, else with 8080. Empty when ProxyName is empty (the
     *  environment's proxy settings apply then). */
    static QString effectiveProxy(const QString &proxyName, const QString &proxyPort);

    // Controls, kept as data (captions as they were designed).
    Downloader *DownCTL = nullptr;
    QString lblHeader = QStringLiteral("Loading ...");
    /** Bytes received so far as decimal digits, for the display; emptied by every
     *  StartDownload. */
    QString lblBYTES = QStringLiteral("Timer");
    QString lblTime = QStringLiteral("Timer");
    struct ProgressBox
    {
        bool visible = false;
        QString caption;
        int width = 0; ///< the whole percent
    } chkPrg;
    QString Label2 = QStringLiteral("Label2"); ///< outcome: "Error : ...", "Completed", "Stopped"
    QString Label3 = QStringLiteral("Label3");
    QString lblPerc = QStringLiteral("0% Completed");
    /** Proxy address, port, user name, password; only [0] is read (by INIZIALIZZA). */
    std::array<QString, 4> txtProxy;
    QString TxtURL;
    QString TxtFile;
    bool ChkProxy = false;
    QString Text1;
    bool Timer1 = false;
    /** The reader of INIZIALIZZA; created when that runs. */
    Downloader *Inet1 = nullptr;

    // State of the service.
    QString DownloadFileName;
    bool DownloadCompleted = false;
    QString DownloadErrorText;
    qint64 LastBytesRead = 0;
    bool TimingStarted = false;
    QDateTime StartTime;
    qint64 ElapsedTime = 0;   ///< milliseconds
    qint64 TotalTime = 0;     ///< milliseconds
    qint64 RemainingTime = 0; ///< milliseconds
    bool FtpMode = false;
    qint16 FtpCounter = 0;

    /** The unload steps (unload() runs them): the outcome into Label2, a running transfer
     *  cancelled (it ends with its error). */
    void Form_QueryUnload();
    void Form_Unload();

private:
    FrmProxyDown();

    void Form_Load();

    void DownCTL_AsyncReadComplete(const AsyncProperty &AsyncProp);
    void DownCTL_AsyncReadProgress(const AsyncProperty &AsyncProp);
    void DownCTL_DownloadError(const QString &sError);
    void DownCTL_DownloadComplete();
    void DownCTL_StateChanged(qint16 State);
    /** The transfer ended: the result kept, the wait over. */
    void ended(const Fetchbay::TransferResult &result);

    /** A transfer started by StartDownload has not ended yet. */
    bool m_busy = false;
    Fetchbay::TransferResult m_result;
};
