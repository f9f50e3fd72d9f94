#pragma once

#include "acquisition/DownloadCycle.h"
#include "acquisition/FileListSync.h"

#include <QList>
#include <QMutex>
#include <QObject>

#include <atomic>
#include <memory>

class QThread;
class DownloadWorker;
class WindowThreadQuestions;

/**
 * The download as a service: the walk over the channels (checks files, day files, page scripts,
 * posters), the post-import processing, the synchronisation of the highlight pages and of the
 * channel files and the new-version check run on a worker thread of their own, one request at a
 * time. The worker owns its network sessions, its database connections and a copy of the
 * settings, the interface texts and the release number taken when the request starts
 * (Acquisition::DownloadSettings); it reads nothing of the window thread's Global, and whether
 * it ran the new-version check comes back with the request's end.
 *
 * The windows only listen: every change the download window and the processing window show comes
 * as a signal, delivered on the window thread in the order the worker made them. Where the walk
 * shows a message and waits for the answer, the worker asks the window thread (the program's
 * message boxes, or the non-interactive sink) and waits; the texts, their order and the answers
 * are those of a walk on the window thread.
 *
 * One instance for the process, made and used on the window thread; stop() may be called from
 * any thread.
 */
class DownloadService : public QObject
{
    Q_OBJECT

public:
    /** The parts of a request, run in the order given. */
    enum class Job {
        Schedules,    ///< the walk over the active channels and the post-import processing
        Highlights,   ///< the highlight pages the program lacks
        ChannelFiles, ///< the channel files the program lacks, with their logos
        PostImport,   ///< the post-import processing alone
    };
    Q_ENUM(Job)
    using Bar = DownloadCycleView::Bar;

    static DownloadService *instance();
    /**
     * The end of the program: a running request is stopped, its transfer cancelled and its
     * messages answered with the button that changes nothing; then this waits until the worker
     * has ended (the day being stored commits or rolls back whole, the worker's databases are
     * closed). A later start() starts the worker again.
     */
    static void shutdown();

    /** Starts a request; false (and nothing happens) while one runs. */
    bool start(const QList<Job> &jobs);
    /** A request runs: from start() until finished() has been emitted. */
    bool isRunning() const { return m_running; }
    /**
     * The stop button: nothing more is asked for, no further day, channel or listed file, for
     * the rest of the request; the file on its way comes, and the file being imported and the
     * script day being run finish first. The jobs after the walk still end as a walk that the
     * button stopped does.
     */
    void stop();
    /** The window closed during a request: stop, and run none of the request's later jobs. */
    void stopRequest();

    /** How the last walk over the channels ended. */
    DownloadCycle::End lastEnd() const { return m_lastEnd; }

signals:
    /** A request started. */
    void started();

    // The download window.
    void statusLineChanged(const QString &text);
    void logoChanged(const QString &path);
    void dayLabelChanged(const QString &text);
    void stopButtonVisibleChanged(bool visible);
    void walkRunningChanged(bool running);
    void captionChanged(const QString &caption);
    void barRangeChanged(DownloadCycleView::Bar bar, int minimum, int maximum);
    void barValueChanged(DownloadCycleView::Bar bar, int value);
    void barFilled(DownloadCycleView::Bar bar);
    /** The byte and speed labels; only the ones that changed since the last signal, the others
     *  null. Many quick changes come as one signal with the latest texts. */
    void transferLabelsChanged(const QString &fileBytes, const QString &totalBytes,
                               const QString &speed);

    // The processing window.
    void postImportStarted();
    void phaseTextChanged(const QString &text);
    void counterTextChanged(const QString &text);
    void upperRangeChanged(int minimum, int maximum);
    void upperValueChanged(int value);
    void lowerRangeChanged(int minimum, int maximum);
    void lowerValueChanged(int value);
    void postImportBarsFilled();
    void postImportEnded();

    // Ends.
    /** The walk over the channels ended, before its post-import processing; `nothingNew`: it
     *  ran to its end and no day that lacked programmes got any; `missing`: what did not come
     *  (DownloadCycle::endNote(), which also names posters given up). */
    void walkEnded(DownloadCycle::End end, bool nothingNew, const QString &missing = QString());
    /** A highlight page arrived. */
    void highlightPageArrived();
    /** A list synchronisation ended. */
    void listSynchronised(FileListSync::Kind kind, FileListSync::Outcome outcome);
    /** The request is over (isRunning() is false from now). */
    void finished();

private:
    friend class DownloadWorker;

    DownloadService();
    ~DownloadService() override;

    void ensureWorker();
    /** The worker's request ended (window thread); `versionChecked`: the new-version check
     *  has run in this run of the program. */
    void requestEnded(DownloadCycle::End lastEnd, bool versionChecked);

    QThread *m_thread = nullptr;
    DownloadWorker *m_worker = nullptr;
    std::unique_ptr<WindowThreadQuestions> m_questions;
    bool m_running = false;
    DownloadCycle::End m_lastEnd = DownloadCycle::End::Completed;
};
