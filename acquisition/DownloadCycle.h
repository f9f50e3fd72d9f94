#pragma once

#include "acquisition/AcquisitionState.h"
#include "acquisition/DayFile.h"
#include "acquisition/FetchView.h"
#include "acquisition/Listings.h"
#include "acquisition/MissingDays.h"
#include "acquisition/PostImport.h"
#include "acquisition/ScriptDays.h"
#include "acquisition/ScriptHost.h"
#include "acquisition/UrlFetch.h"
#include "app/ChannelCode.h"

#include <QDate>
#include <QHash>
#include <QList>
#include <QSet>
#include <QString>

#include <array>
#include <atomic>
#include <functional>
#include <memory>
#include <optional>

namespace Acquisition {
/** What a fetch takes as the file. */
enum class Answer {
    FileOrErrorPage, ///< the page of a 404 or 410 too (a day file's end of the channel's days)
    FileOnly,        ///< a 404 or 410 page fails the fetch, and is not kept
};
/** Whether the fetch that just ended brought the file. With Answer::FileOnly the page of a 404
 *  or 410 answer fails it (DownloadFallito is set) and is removed. */
bool fetched(UrlFetch &fetch, const QString &url, const QString &target, Answer answer);
/** A server file into a local file, tried once more at once when the first fetch fails, unless
 *  `stop` is set by then; false when the second fails too. */
bool fetchWithRetry(UrlFetch &fetch, const QString &url, const QString &target,
                    Answer answer = Answer::FileOrErrorPage,
                    const std::atomic<bool> *stop = nullptr);
/** A 404 or 410 answer: the server has no such file. */
bool isNotOnServer(int httpStatus);
} // namespace Acquisition

/** What the download shows while it walks: the download window FrmDownload. */
class DownloadCycleView : public FetchView
{
public:
    /** The status line (Label1). */
    virtual void setStatusLine(const QString &text) = 0;
    /** The channel's logo (Image1); a file that cannot be read leaves the previous logo. */
    virtual void showLogo(const QString &path) = 0;
    /** The day being fetched, dd/mm/yyyy (Label9). */
    virtual void setDayLabel(const QString &text) = 0;
    /** The stop button "Interrompi Download" (Command1). */
    virtual void setStopButtonVisible(bool visible) = 0;
    /** While a walk runs the window says so ("Download In Corso... Attendere !", Label8) and
     *  shows the day in work; after it both are cleared. */
    virtual void setWalkRunning(bool running) = 0;

    enum class Bar {
        Channels, ///< the upper bar, ProgressBar2
        Days,     ///< the lower bar, ProgressBar1
    };
    /** A range with fewer than two values still shows a bar, never a busy indicator. */
    virtual void setBarRange(Bar bar, int minimum, int maximum) = 0;
    /** A value outside the range is refused. */
    virtual void setBarValue(Bar bar, int value) = 0;
    /** The value to the range's maximum. */
    virtual void fillBar(Bar bar) = 0;
};

/**
 * The schedule download of all active channels, the road of the download window:
 *
 *  - CICLO_TELEVISIONI walks the active channels in display order and hands each to GATEWAY_TV;
 *  - GATEWAY_TV finds the channel's code, shows its logo and fetches its checks file, whose first
 *    item says "S" for a page-script channel (CICLO_GIORNI_SCRIPT over 7 days) or anything else
 *    for day files (CICLO_GIORNI_DATABASE over 20 days);
 *  - a day already in the listings is not fetched again, except the first GIORNI days of a
 *    channel with Ricarica, which are replaced on every download;
 *  - SCARICA_TV_DATABASE fetches one day file and stores its programmes.
 *
 * At the end, whatever ended the walk, the post-import processing, then the listings are
 * announced as replaced. The status line tells how the walk ended: "Importazione Completata."
 * when every channel-day it set out to fetch came or was there already, "Importazione
 * Interrotta." after the stop button, "Importazione Non Completata." otherwise: a failure that
 * ended it (messages (1) and (3), a day the listings could not take) or days that did not come;
 * then the status bar and the log name what is missing (missingSummary()). Only a complete walk
 * fills the bars.
 *
 * The stop button (stop(), from any thread) is one request for the whole object: set once, never
 * cleared, read by every loop of the walk and by the list synchronisations after it
 * (stopRequest()). The file on its way still comes (a day file is stored, a script day runs to
 * its end); nothing is asked for after it, not even the second try of a file that failed. It
 * also sets Acquisition::InterrompiCiclo, which ends the post-import loops, and
 * Acquisition::InterrompiTesto, which ends the text fetch's reading. InterrompiCanali ends the
 * walk over the channels after a failure.
 *
 * A plain class that runs on the calling thread and waits there for its fetches: the program
 * runs it on the download's worker (DownloadService), tests and benchmarks also directly.
 * Without a view it runs headless.
 */
class DownloadCycle
{
public:
    /** How a walk ended. */
    enum class End { Completed, Stopped, Failed };

    /** Steps the cycle hands over to other windows; an unset one gets its default. */
    struct Hooks
    {
        /** The new-version check; default VersionCheck::VERIFICA_AGGIORNAMENTI. */
        std::function<void()> checkForUpdates;
        /** The post-import processing; default PostImport without a window, which leaves out
         *  the channels of durationsDone(). */
        std::function<void()> postImport;
        /** Each day-file channel's durations are worked out on the store's thread once its days
         *  are stored, while the walk goes on (see durationsDone()); on with the default
         *  postImport. */
        bool durationsWhileStoring = false;
        /** One script channel-day; default Acquisition::runScriptDay. */
        std::function<void(const Acquisition::ScriptDay &)> runScriptDay;
        /** The walk ended, before the post-import processing: how, whether it brought nothing
         *  new (see broughtNothingNew()), and what is missing (endNote()). */
        std::function<void(DownloadCycle::End end, bool nothingNew, const QString &missing)>
            walkEnded;
    };

    explicit DownloadCycle(DownloadCycleView *view = nullptr);
    DownloadCycle(DownloadCycleView *view, Hooks hooks);
    ~DownloadCycle();
    DownloadCycle(const DownloadCycle &) = delete;
    DownloadCycle &operator=(const DownloadCycle &) = delete;

    /** The whole download; returns when the walk and the post-import processing are over. */
    void CICLO_TELEVISIONI();
    /** One channel, by its name (NomeTV). */
    void GATEWAY_TV(const QString &NomeTV);
    /** The page-script days of a channel: the 7 days from today that have none of its
     *  programmes. */
    void CICLO_GIORNI_SCRIPT(qint32 code, const QString &channel);
    /** The day-file days of a channel: the 20 days from today. */
    void CICLO_GIORNI_DATABASE(qint32 code, const QString &channel);
    /**
     * One day file: fetched into TempDir/dbuff.txt (once more after "Ricevuto Errore 1"), then
     * its programmes stored. `dayIndex` is 1 for today; beyond 7 a second failure shows message
     * (3) and ends the whole walk. With `replace` the day's earlier programmes of the channel
     * give way to the new ones (in the same transaction, and only when the file brings some).
     * `missing`: the day had no programmes of the channel, so the ones stored are new.
     */
    void SCARICA_TV_DATABASE(const QString &day, qint32 code, int dayIndex, const QString &channel,
                             bool replace = false, bool missing = true);
    /** One page-script day, handed to the runner with its day, channel and script. True when
     *  the day's page came and its script ran to its end with its programmes stored. */
    bool SCARICA_TV_SCRIPT(const QString &day, qint32 code, const QString &fileScript,
                           const QString &channel);

    /**
     * A day whose programmes the listings could not take (a full disk, a file that cannot be
     * written or is damaged): the walk fails and the message names the file and the cause. Once
     * per walk: every later day would fail the same way. On the walk's thread.
     */
    void storeFailed(const QString &channel, const QString &day, const DbError &error);
    /** The message of a day the listings could not take. */
    static QString storeFailureMessage(const QString &channel, const QString &day,
                                       const DbError &error);

    /** The stop button. Any thread. */
    void stop();
    /** stop() was called. */
    bool stopped() const { return m_stopRequested; }
    /** The stop for loops that run after the walk (the list synchronisations). */
    const std::atomic<bool> &stopRequest() const { return m_stopRequested; }

    bool isRunning() const { return m_running; }
    /** A failure ended the walk over the channels (or the stop button): no further channel. */
    std::atomic<bool> InterrompiCanali = false;

    UrlFetch &fetch() { return m_fetch; }

    /** Days of the two day loops. */
    static constexpr int ScriptDays = 7;
    static constexpr int DatabaseDays = 20;
    /** Beyond this day index a day file that cannot be fetched ends the walk. */
    static constexpr int LastDayThatMayFail = 7;

    /** Connection messages (1), (2) and (3). */
    static QString connectionMessage(int code);
    /** The connection message of a step whose code is written in full: "(H1)", "(P5)". */
    static QString connectionMessage(const QString &code);

    /** While the postImport hook runs: the channels whose durations the walk worked out after
     *  their programmes last changed, which the processing may leave out. Empty otherwise. */
    const PostImport::DurationsDone &durationsDone() const { return m_durationsDone; }

    End lastEnd() const { return m_end; }
    /** The last walk ended on a connection message, (1) or (3): the server could not be
     *  reached, and a list synchronisation after it would only say so again. */
    bool serverUnreachable() const { return m_serverUnreachable; }
    /** What the last walk set out to fetch and did not get, in the interface's words ("Mancano
     *  i programmi di: Uno (13/12, 15/12-17/12); Due"); empty when nothing is missing or the
     *  stop button ended the walk. */
    const QString &missingSummary() const { return m_missingSummary; }
    /** What the end of the last walk says beside its status line: missingSummary() and, when
     *  the walk gave the posters up, postersGivenUpText(); empty when neither. */
    const QString &endNote() const { return m_endNote; }
    /** The last walk ran to its end and no day that lacked programmes of its channel got any
     *  (days reloaded over programmes they had are not new). */
    bool broughtNothingNew() const { return m_end == End::Completed && m_newDays == 0; }
    /** The status line's text at the end of a walk. */
    static QString endText(End end);
    /** What the end says after the walk gave the posters up (Acquisition::PosterBudget). */
    static QString postersGivenUpText();

private:
    static QString connectionAdvice();
    /** A connection message with the cause of the last failed fetch, when it has one the user
     *  can act on (a full disk, a proxy that refused the credentials). */
    QString withCause(const QString &message) const;
    /** A failure ends the walk after the current channel. */
    void failWalk();
    void setBarRange(DownloadCycleView::Bar bar, int minimum, int maximum);
    void setBarValue(DownloadCycleView::Bar bar, int value);
    void showDay(const QDate &date);
    /** The first item of the checks file, read as a comma-delimited file. */
    static QString checksItem(const QString &path);
    static QString dayUrl(const QString &day, qint32 code);
    /** The scratch files of day files: some wait for their store while the next one comes. */
    static constexpr int DayBuffers = 3;
    const QString &dayBuffer(int which);
    /** Starts the fetch of a day file into the next scratch file, once the store is done with
     *  it; returns which. */
    int startDay(const QString &day, qint32 code);
    /** Whether the day file just received in scratch file `buffer` ends the channel's days. */
    bool endsChannel(int buffer);
    /** Ends the fetch started last: once more after "Ricevuto Errore 1"; beyond day 7 a second
     *  failure shows message (3) and ends the walk. True when the file is there. */
    bool receiveDay(const QString &day, qint32 code, int dayIndex, const QString &target);
    /** A fetched day file to store. */
    struct DayToStore
    {
        QString copy; ///< the scratch file
        QString day;  ///< yyyymmdd
        QString channel;
        bool replace = false;
        bool missing = false; ///< the day had no programmes of the channel
        /** The day file itself when it stayed in memory; `copy` is read otherwise. */
        std::optional<QByteArray> body;
    };
    /** What storing a day came to. */
    struct DayStored
    {
        bool endsDays = false; ///< a line that is not a programme line, or no file to read
        bool newDay = false;   ///< a missing day got programmes
        bool missing = false;  ///< the day had no programmes of the channel
        QString channel, day;  ///< which day it was
        DbError storeError;    ///< the listings refused the day: nothing of it was stored
    };
    class DayStorer;
    /** What the day loop of a day-file channel reads of the listings before its first day. */
    struct DayPlan
    {
        explicit DayPlan(const QString &channel)
            : days(channel)
        {}
        qint32 code = 0;
        QDate first;       ///< the first day, today when the plan was made
        int depth = 0;     ///< the days reloaded on every download (Listings::reloadDepth)
        QList<int> keys;   ///< the day keys of the loop, from `first`
        QSet<int> present; ///< the ones that have programmes of the channel
        Listings::ChannelDays days;
    };
    std::unique_ptr<DayPlan> planDays(qint32 code, const QString &channel);
    /** The channel's days from `from` to `to` (1 is today) that have no programmes of it, as
     *  `plan` found them, did not come. */
    void daysMissing(const QString &channel, const DayPlan &plan, int from, int to);
    /** Stores the programmes of a fetched day file; any thread, with its own `days`. */
    static DayStored storeDay(Listings::ChannelDays &days, const DayToStore &job);
    /** What a stored day means for the walk. */
    void absorb(const DayStored &stored);
    /** Waits until every day handed to the storer is stored, and unless `channelWork` is false
     *  also the work after each channel's days (its durations). */
    void finishStoring(bool channelWork = true);
    /** finishStoring() before a channel begins: false when a day of the channel before could
     *  not be stored, which ends the walk before this channel (m_endedBeforeChannel). */
    bool storesBeforeDone();
    /** After a day-file channel's days: its durations, on the storer. */
    void durationsWhileStoring(const QString &channel);
    /** Ends the walk's own durations: which of them still hold. */
    void takeDurationsDone();
    /** A scratch file of TempDir, its path found once per walk. */
    const QString &tempFile(QString &cached, QStringView name);

    DownloadCycleView *m_view;
    Hooks m_hooks;
    UrlFetch m_fetch;
    bool m_running = false;
    /** stop() was called. */
    std::atomic<bool> m_stopRequested = false;
    End m_end = End::Completed;
    /** The days of the channel in work end before the next one: a line that is not a programme
     *  line (the server has no more days), a failure, the stop button. */
    bool m_daysEnded = false;
    /** ... and it was a failure: the days after it did not come. */
    bool m_daysFailed = false;
    bool m_serverUnreachable = false;
    /** What this walk set out to fetch and did not get. */
    MissingDays m_missing;
    QString m_missingSummary;
    QString m_endNote;
    /** The posters of this walk's page scripts. */
    Acquisition::PosterBudget m_posters;
    /** Days of this walk that had no programmes of their channel and got some. */
    int m_newDays = 0;
    /** A day of this walk could not be stored: said once, the walk failed. */
    bool m_storeFailed = false;
    /** The programme a page script is assembling. */
    HeadlessScriptRecord m_record;
    /** The listings of the channel whose days are being walked. */
    Listings::ChannelDays *m_days = nullptr;
    QString m_checksFile, m_scriptFile;
    std::array<QString, DayBuffers> m_dayFiles;
    /** What each scratch file's day file showed while it came. */
    std::array<DayFile::ChannelEndCheck, DayBuffers> m_endChecks;
    /** The channel (folded name) whose last days may still be being stored; empty once every
     *  day handed over is stored. */
    QString m_storing;
    /** The walk ended before the channel of GATEWAY_TV began: it does not count. */
    bool m_endedBeforeChannel = false;
    /** The scratch file the next day file comes into. */
    int m_nextBuffer = 0;
    /** The channel codes, read once per walk. */
    std::optional<ChannelCodes> m_codes;
    /** The reload depth of each code, read once per walk. */
    std::optional<QHash<qint64, int>> m_depths;
    /** Made while the checks file of the channel came; taken by its day loop. */
    std::unique_ptr<DayPlan> m_plan;
    /** Channels visited by this walk, and the last visit of each channel name (folded, so that
     *  names that may stand for the same programmes count as one). */
    int m_visits = 0;
    QHash<QString, int> m_lastVisit;
    PostImport::DurationsDone m_durationsDone;
    /** Stores the day files of the day loop while the next one comes; made when first needed. */
    std::unique_ptr<DayStorer> m_storer;
};
