#pragma once

#include "transfercontrol/Transfer.h"

#include <QDate>
#include <QString>
#include <QTime>

#include <functional>
#include <memory>
#include <optional>
#include <utility>

class FetchView;
class FrmProxyDown;

namespace Fetchbay {
class Session;
}

/**
 * Fetches files and texts of the download road: the download window's CopyURLToFile and the
 * page and text fetches of the page-script engine. The download window owns one and gives it its
 * labels as a FetchView; everything also runs without a view.
 *
 * With UsaProxy off a fetch goes straight to the server (or through the proxy the environment
 * names, as for other programs on this system). With UsaProxy on it goes through the proxy
 * service FrmProxyDown, which first fetches "/trash.txt" from the maker's server into the same
 * target and then the real file.
 *
 * Every fetch waits for its transfer in an event loop of the calling thread (the download's
 * worker), and ends in every case: a transfer during which nothing arrives for
 * Acquisition::TransferTimeoutMs fails, and so does one that has not ended after
 * Acquisition::TransferDeadlineMs. A fetch asked for while another one of the same UrlFetch is
 * on its way fails at once, and so does every fetch once Acquisition::Closing is set. Through
 * the proxy a fetch also fails at once while the thread's proxy service carries a transfer of
 * another UrlFetch.
 *
 * Whether a fetch succeeded: the whole body of a file arrived, with a 2xx status, or the page of
 * a 404 or 410 answer (the end of a channel's days, as the callers expect), no larger than the
 * limit of its kind (Acquisition::FileLimitBytes for files and texts, PageLimitBytes for script
 * pages and posters). It failed, on the direct and the proxy path alike, when there was no
 * answer, any other status of 400 or more came (a server or proxy that refuses, fails or
 * cannot reach the server), the connection broke before the end of the body, the body grew
 * past its limit, a time-out passed, the target could not be written or the address is not an
 * http or https address. A failed fetch never leaves a part of a body for its caller.
 */
class UrlFetch
{
public:
    explicit UrlFetch(FetchView *view = nullptr);
    ~UrlFetch();
    UrlFetch(const UrlFetch &) = delete;
    UrlFetch &operator=(const UrlFetch &) = delete;

    void setView(FetchView *view) { m_view = view; }
    FetchView *view() const { return m_view; }

    /**
     * Copies the resource at URL into FileName (a full local path; its folder is created when
     * missing). The old file is deleted first. On failure DownloadFallito is set; the file is
     * then empty (direct) or absent (proxy), never a part of the body. An empty URL or file name
     * does nothing. Updates Acquisition::BytesFile and BytesTotali and the view's labels.
     * Callers clear DownloadFallito before the call and try once more when it is set.
     */
    void CopyURLToFile(const QString &URL, const QString &FileName);
    /** Where startCopy() puts a small file. */
    enum class SmallFile {
        ToDisk,   ///< into its file, as every other
        InMemory, ///< kept for takeBody() when it came directly, whole, and is at most
                  ///< Acquisition::MemoryFileBytes; the file is then absent
    };
    /**
     * CopyURLToFile() in two halves, so that the caller can work while the file comes:
     * startCopy() starts the transfer and returns at once, finishCopy() waits for it and ends it
     * as CopyURLToFile() does. Through the proxy the whole fetch runs in finishCopy(). Every
     * startCopy() is followed by its finishCopy() before the next fetch of this object.
     * `onBody`, when given, sees each piece of the body as it comes (directly only; see
     * bodyWatched()).
     */
    void startCopy(const QString &URL, const QString &FileName,
                   std::function<void(QByteArrayView)> onBody = {},
                   SmallFile small = SmallFile::ToDisk);
    void finishCopy();
    /** The file of the last fetch, when it stayed in memory (SmallFile::InMemory); none when
     *  it is in its file or the fetch failed. Taken once. */
    std::optional<QByteArray> takeBody() { return std::exchange(m_body, std::nullopt); }
    /** The last fetch succeeded and `onBody` of its startCopy() saw its whole body. */
    bool bodyWatched() const { return m_bodyWatched; }
    /** Set when CopyURLToFile failed; cleared by the callers and by a direct fetch. */
    bool DownloadFallito = false;
    /** The HTTP status of the last file or page fetch; 0 when no answer came. */
    int httpStatus() const { return m_httpStatus; }
    /**
     * Why the last file or page fetch failed, in words, when the user can act on it: the proxy
     * refused the credentials (407, or 401 from a proxy that was given some), saying where they
     * come from (the preferences, or the environment variable that names the proxy), or the
     * target could not be written (a full disk, a folder that cannot be written), naming the
     * file. Empty otherwise.
     */
    QString failureCause() const;

    /**
     * The page-script engine's page or poster fetch: as CopyURLToFile with the larger limit of
     * pages, but returns whether it worked instead of touching DownloadFallito. An empty URL or
     * file name is a failure.
     */
    bool SCARICA_PAGINA_WEB(const QString &URL, const QString &FileName);

    /**
     * The page-script engine's text fetch: TestoWeb gets the text at URL (Windows-1252), empty
     * when the fetch failed. Directly the text is kept as it came, line breaks included;
     * through the proxy it is read line by line from the scratch file "TempDir/trash.txt" and
     * the lines are joined without their breaks, stopping early when Acquisition::InterrompiTesto
     * is set. The byte counters and labels are left alone.
     */
    void SCARICA_TESTO_WEB(const QString &URL);
    QString TestoWeb;

    /** Ends the transfer on its way at once, as a failed fetch (the program ends; see also
     *  Acquisition::Closing). */
    void abort();

    /** A fetch of this object is on its way (between the start of a fetch and its end). */
    bool isFetching() const { return m_fetching; }

private:
    enum class Result { Done, Failed, NothingToDo };
    struct Copy;

    void begin(const QString &url, const QString &fileName, qint64 maxBytes,
               std::function<void(QByteArrayView)> onBody = {},
               SmallFile small = SmallFile::ToDisk);
    Result end();
    void startDirect(Copy &copy);
    bool finishDirect(Copy &copy);
    bool copyThroughProxy(const QString &url, const QString &fileName, qint64 maxBytes);
    /** The throw-away fetch of "/trash.txt", then the real one: the real one's result. */
    static Fetchbay::TransferResult transfersThroughProxy(FrmProxyDown *proxy,
                                                          const QString &target, const QString &url,
                                                          qint64 maxBytes);
    void textDirect(const QString &url);
    void textThroughProxy(const QString &url);

    void addBytes(qint64 count);
    void showBytes();
    Fetchbay::Session *session();

    FetchView *m_view = nullptr;
    std::unique_ptr<Fetchbay::Session> m_session;
    /** The file fetch on its way between begin() and end(). */
    std::unique_ptr<Copy> m_copy;
    int m_httpStatus = 0;
    /** The run's start (Acquisition::InizioDownload) as milliseconds since the epoch, taken
     *  when a fetch begins; none when it is not set or nothing shows the speed. */
    std::optional<qint64> m_startMs;
    /** The local run start m_startMs was last worked out from. */
    QDate m_startDate;
    QTime m_startTime;
    bool m_bodyWatched = false;
    /** The last file, when it stayed in memory. */
    std::optional<QByteArray> m_body;
    /** The target of the last fetch could not be written: its path. */
    QString m_unwritten;
    /** The address of the last file or page fetch. */
    QString m_url;
    /** A fetch is on its way: one asked for meanwhile (from an event handled while this one
     *  waits) is refused instead of mixing its flags and files with it. */
    bool m_fetching = false;
};
