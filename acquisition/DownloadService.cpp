#include "acquisition/DownloadService.h"

#include "acquisition/AcquisitionState.h"
#include "acquisition/FrmProxyDown.h"
#include "acquisition/PostImport.h"
#include "app/Database.h"
#include "app/DatabaseCheck.h"
#include "app/Global.h"
#include "app/ListingsChanges.h"
#include "platform/Logging.h"
#include "platform/MessageSink.h"
#include "platform/ProcessEnd.h"
#include "platform/ThreadJobs.h"
#include "platform/WindowThread.h"

#include <QCoreApplication>
#include <QPoint>
#include <QThread>
#include <QTimer>

#include <algorithm>
#include <array>
#include <condition_variable>
#include <mutex>
#include <optional>
#include <utility>
#include <vector>

namespace {

DownloadService *s_service = nullptr;

const QString kCaption = QStringLiteral("Scaricamento Nuovi Programmi Televisivi");

} // namespace

/**
 * The message sink of the worker thread: each question goes to the window thread, where the
 * program's own sink (a modal message box that needs no loop of its own, or stderr and the safe
 * answer) answers it, and the worker waits for the answer. While the program ends, every
 * question gets the safe answer at once.
 *
 * The waits here and in DownloadWorker use the standard mutex and condition variable, not
 * QWaitCondition: QWaitCondition releases and retakes its mutex inside Qt, out of sight of the
 * ThreadSanitizer build, which then believes the mutex held by two threads at once.
 */
class WindowThreadQuestions : public MessageSink
{
public:
    explicit WindowThreadQuestions(QObject *windowThreadContext)
        : m_context(windowThreadContext)
    {}

    int ask(const MessageRequest &request) override
    {
        auto question = std::make_shared<Question>();
        question->request = request;
        {
            const std::lock_guard locker(m_lock);
            if (m_closed)
                return safeAnswer(request.buttons);
            m_waiting.push_back(question);
        }
        WindowThread::post([this, question] {
            {
                const std::lock_guard locker(m_lock);
                if (question->answered)
                    return;
            }
            // The box is modal but runs in the window thread's own loop, which goes on
            // handling the windows (and their timers) while the user reads it.
            MessageSink::current().askLater(
                question->request, m_context,
                [this, question](int answered) { answer(question, answered); });
        });
        std::unique_lock locker(m_lock);
        m_answered.wait(locker, [&question] { return question->answered; });
        std::erase(m_waiting, question);
        return question->answer;
    }

    /** Every waiting question and every later one gets the safe answer (program end). */
    void close()
    {
        const std::lock_guard locker(m_lock);
        m_closed = true;
        for (const auto &question : m_waiting) {
            if (!question->answered) {
                question->answered = true;
                question->answer = safeAnswer(question->request.buttons);
            }
        }
        m_answered.notify_all();
    }

    void reopen()
    {
        const std::lock_guard locker(m_lock);
        m_closed = false;
    }

private:
    struct Question
    {
        MessageRequest request;
        bool answered = false;
        int answer = MsgAnswer::Ok;
    };

    void answer(const std::shared_ptr<Question> &question, int answer)
    {
        const std::lock_guard locker(m_lock);
        if (!question->answered) {
            question->answered = true;
            question->answer = answer;
        }
        m_answered.notify_all();
    }

    QObject *m_context;
    std::mutex m_lock;
    std::condition_variable m_answered;
    bool m_closed = false;
    std::vector<std::shared_ptr<Question>> m_waiting;
};

/**
 * What the walk and the processing show, turned into the service's signals. Made and called on
 * the worker thread; the signals reach the windows queued.
 *
 * The values that change with every channel, day, file piece or favourite (the logo, the bars'
 * ranges and values, the day, the byte and speed labels, the processing's counters) are
 * gathered: one event at a time goes to the window thread and brings the latest of them, so
 * that a quick walk never floods the window thread's queue (its timers and painting would wait
 * behind it). After a delivery the next waits for a short pause: the window shows some twenty
 * changes a second instead of laying out and painting for every file or channel, which took a
 * core of its own away from the walk. Every other change is a signal of its own, after the
 * values gathered before it.
 */
class ServiceViews : public DownloadCycleView, public PostImportView
{
public:
    /** Made on the window thread. */
    explicit ServiceViews(DownloadService *service)
        : m_service(service)
        , m_pause(new QTimer(service))
    {
        m_pause->setSingleShot(true);
        m_pause->setInterval(DeliveryPauseMs);
        QObject::connect(m_pause, &QTimer::timeout, service, [this] { deliver(false); });
    }

    // DownloadCycleView
    void setStatusLine(const QString &text) override
    {
        ordered([&] { emit m_service->statusLineChanged(text); });
    }
    void showLogo(const QString &path) override { gather(Logo, path); }
    void setDayLabel(const QString &text) override { gather(DayLabel, text); }
    void setStopButtonVisible(bool visible) override
    {
        ordered([&] { emit m_service->stopButtonVisibleChanged(visible); });
    }
    void setWalkRunning(bool running) override
    {
        ordered([&] { emit m_service->walkRunningChanged(running); });
    }
    void setBarRange(Bar bar, int minimum, int maximum) override
    {
        gather(bar == Bar::Channels ? ChannelsRange : DaysRange, QPoint(minimum, maximum));
    }
    void setBarValue(Bar bar, int value) override
    {
        gather(bar == Bar::Channels ? ChannelsValue : DaysValue, value);
    }
    void fillBar(Bar bar) override
    {
        ordered([&] { emit m_service->barFilled(bar); });
    }
    void showFileBytes(const QString &text) override { gather(FileBytes, text); }
    void showTotalBytes(const QString &text) override { gather(TotalBytes, text); }
    void showSpeed(const QString &text) override { gather(Speed, text); }
    /** Called for every piece of every file: the numbers are kept, and their texts written
     *  only when they are delivered. */
    void showBytes(qint64 fileBytes, qint64 totalBytes, std::optional<qint64> seconds) override
    {
        bool deliveryWanted = false;
        {
            QMutexLocker locker(&m_lock);
            m_counters.fileBytes = fileBytes;
            m_counters.totalBytes = totalBytes;
            // Before the first whole second the speed keeps its text.
            if (seconds && *seconds >= 1)
                m_counters.speed = std::pair(totalBytes, *seconds);
            deliveryWanted = wantDelivery();
        }
        if (deliveryWanted)
            postDelivery();
    }

    // PostImportView
    void setPhaseText(const QString &text) override
    {
        ordered([&] { emit m_service->phaseTextChanged(text); });
    }
    void setCounterText(const QString &text) override { gather(Counter, text); }
    void setUpperRange(int minimum, int maximum) override
    {
        gather(UpperRange, QPoint(minimum, maximum));
    }
    void setUpperValue(int value) override { gather(UpperValue, value); }
    void setLowerRange(int minimum, int maximum) override
    {
        gather(LowerRange, QPoint(minimum, maximum));
    }
    void setLowerValue(int value) override { gather(LowerValue, value); }
    void fillBars() override
    {
        ordered([&] { emit m_service->postImportBarsFilled(); });
    }

    /** A signal that must come after the values gathered so far. */
    template<typename Emit> void ordered(Emit emitSignal)
    {
        bool deliveryWanted = false;
        {
            // An event already on its way brings what was gathered before this signal; values
            // that wait for the end of a pause go ahead of it in an event of their own.
            QMutexLocker locker(&m_lock);
            deliveryWanted = m_queued == 0 && anyGathered(m_values, m_counters);
            if (deliveryWanted)
                ++m_queued;
        }
        if (deliveryWanted)
            postDelivery();
        emitSignal();
    }

private:
    /** In the order of their delivery: a bar's range before its value. */
    enum Value {
        Logo,
        ChannelsRange,
        DaysRange,
        DayLabel,
        ChannelsValue,
        DaysValue,
        FileBytes,
        TotalBytes,
        Speed,
        Counter,
        UpperRange,
        LowerRange,
        UpperValue,
        LowerValue,
        ValueCount
    };

    /** The least time between two deliveries of gathered values, in ms: enough for the eye,
     *  and half the window thread's work of a quick walk at 20 ms. */
    static constexpr int DeliveryPauseMs = 50;

    void gather(Value which, const QVariant &value)
    {
        bool deliveryWanted = false;
        {
            QMutexLocker locker(&m_lock);
            m_values[which] = value;
            deliveryWanted = wantDelivery();
        }
        if (deliveryWanted)
            postDelivery();
    }

    /** Under m_lock, after a value was gathered: whether to post a delivery for it. An event on
     *  its way or the end of the pause brings it otherwise. */
    bool wantDelivery()
    {
        if (m_queued != 0 || m_pausing)
            return false;
        ++m_queued;
        return true;
    }

    /** The byte counters of the fetches, as numbers; their texts are written on delivery. */
    struct Counters
    {
        std::optional<qint64> fileBytes;
        std::optional<qint64> totalBytes;
        std::optional<std::pair<qint64, qint64>> speed; ///< the run's bytes and whole seconds
    };

    using Values = std::array<std::optional<QVariant>, ValueCount>;

    static bool anyGathered(const Values &values, const Counters &counters)
    {
        return counters.fileBytes || counters.totalBytes || counters.speed
               || std::any_of(values.begin(), values.end(),
                              [](const std::optional<QVariant> &value) { return bool(value); });
    }

    /** The delivery event counted in m_queued, posted outside m_lock: on the window thread the
     *  delivery runs at once and takes the lock itself. */
    void postDelivery()
    {
        WindowThread::post([this] { deliver(true); });
    }

    /** On the window thread, from an event or at the end of a pause: the latest of the values
     *  gathered, then a pause. */
    void deliver(bool fromEvent)
    {
        Values values;
        Counters counters;
        {
            QMutexLocker locker(&m_lock);
            if (fromEvent)
                --m_queued;
            values.swap(m_values);
            std::swap(counters, m_counters);
            m_pausing = anyGathered(values, counters);
            if (!m_pausing) {
                m_pause->stop();
                return;
            }
        }
        m_pause->start();
        const auto text = [&values](Value which) {
            return values[which] ? values[which]->toString() : QString();
        };
        const auto range = [&values](Value which) {
            return values[which]->toPoint();
        };
        if (values[Logo])
            emit m_service->logoChanged(text(Logo));
        for (const auto &[which, bar] :
             {std::pair(ChannelsRange, Bar::Channels), std::pair(DaysRange, Bar::Days)}) {
            if (values[which])
                emit m_service->barRangeChanged(bar, range(which).x(), range(which).y());
        }
        if (values[DayLabel])
            emit m_service->dayLabelChanged(text(DayLabel));
        if (values[ChannelsValue])
            emit m_service->barValueChanged(Bar::Channels, values[ChannelsValue]->toInt());
        if (values[DaysValue])
            emit m_service->barValueChanged(Bar::Days, values[DaysValue]->toInt());
        // Texts shown directly and counters gathered since: the counters are the later ones.
        if (counters.fileBytes)
            values[FileBytes] = FetchLabels::kiloBytesText(*counters.fileBytes);
        if (counters.totalBytes)
            values[TotalBytes] = FetchLabels::kiloBytesText(*counters.totalBytes);
        if (counters.speed) {
            if (const auto speed = FetchLabels::speedText(counters.speed->first,
                                                          counters.speed->second))
                values[Speed] = *speed;
        }
        if (values[FileBytes] || values[TotalBytes] || values[Speed])
            emit m_service->transferLabelsChanged(text(FileBytes), text(TotalBytes), text(Speed));
        if (values[Counter])
            emit m_service->counterTextChanged(text(Counter));
        if (values[UpperRange])
            emit m_service->upperRangeChanged(range(UpperRange).x(), range(UpperRange).y());
        if (values[LowerRange])
            emit m_service->lowerRangeChanged(range(LowerRange).x(), range(LowerRange).y());
        if (values[UpperValue])
            emit m_service->upperValueChanged(values[UpperValue]->toInt());
        if (values[LowerValue])
            emit m_service->lowerValueChanged(values[LowerValue]->toInt());
    }

    DownloadService *m_service;
    /** The pause after a delivery; window thread. */
    QTimer *m_pause;
    QMutex m_lock;
    Values m_values;
    Counters m_counters;
    /** Delivery events on their way to the window thread. */
    int m_queued = 0;
    /** A pause runs: its end delivers what is gathered meanwhile. */
    bool m_pausing = false;
};

/** Runs the requests on the worker thread; the requests come as its jobs. */
class DownloadWorker : public ThreadJobs
{
public:
    DownloadWorker(DownloadService *service, WindowThreadQuestions *questions)
        : m_service(service)
        , m_questions(questions)
        , m_views(service)
    {}

    /** Called on the window thread before the request is handed over. */
    void prepare()
    {
        const std::lock_guard locker(m_lock);
        m_busy = true;
        m_cancelRest = false;
        m_stopped = false;
    }

    void run(const QList<DownloadService::Job> &jobs,
             const Acquisition::DownloadSettings &settings);

    void stop(bool cancelRest)
    {
        const std::lock_guard locker(m_lock);
        if (cancelRest)
            m_cancelRest = true;
        // Kept for a walk that has not begun yet.
        m_stopped = true;
        if (m_cycle)
            m_cycle->stop();
    }

    /** On the worker thread: the transfer on its way ends now, as cancelled. */
    void abortTransfer()
    {
        const std::lock_guard locker(m_lock);
        if (m_cycle)
            m_cycle->fetch().abort();
    }

    /** Waits until no request runs (program end). */
    void waitUntilIdle()
    {
        std::unique_lock locker(m_lock);
        m_idle.wait(locker, [this] { return !m_busy; });
    }

private:
    void runJob(DownloadService::Job job, DownloadCycle &cycle);
    void synchronise(FileListSync::Kind kind, DownloadCycle &cycle);
    /** The processing, leaving out the channels of `done` when there is one. */
    void postImport(const PostImport::DurationsDone *done = nullptr);

    DownloadService *m_service;
    WindowThreadQuestions *m_questions;
    ServiceViews m_views;

    std::mutex m_lock;
    std::condition_variable m_idle;
    bool m_busy = false;
    bool m_cancelRest = false;
    /** The stop button was pressed during this request. */
    bool m_stopped = false;
    /** The walk of the running request; null between requests. */
    DownloadCycle *m_cycle = nullptr;
};

void DownloadWorker::run(const QList<DownloadService::Job> &jobs,
                         const Acquisition::DownloadSettings &settings)
{
    const Acquisition::SettingsScope scope(settings);
    MessageSink::setThreadSink(m_questions);

    DownloadCycle::Hooks hooks;
    // The walk's cycle is m_cycle while the hook runs, on this thread.
    hooks.postImport = [this] { postImport(m_cycle ? &m_cycle->durationsDone() : nullptr); };
    hooks.durationsWhileStoring = true;
    hooks.walkEnded = [this](DownloadCycle::End end, bool nothingNew, const QString &missing) {
        m_views.ordered([&] { emit m_service->walkEnded(end, nothingNew, missing); });
    };
    DownloadCycle cycle(&m_views, std::move(hooks));
    {
        const std::lock_guard locker(m_lock);
        m_cycle = &cycle;
        if (m_stopped)
            cycle.stop();
    }
    // Nothing is written into listings whose pages have not been checked in this run. A damaged
    // file is refused by the check; the walk names it and ends at once.
    const bool walks = jobs.contains(DownloadService::Job::Schedules);
    if (walks || jobs.contains(DownloadService::Job::PostImport))
        DatabaseCheck::awaitListingsCheck(walks ? DatabaseCheck::DamageTold::ByCaller
                                                : DatabaseCheck::DamageTold::ByHandler);
    for (const DownloadService::Job job : jobs) {
        {
            const std::lock_guard locker(m_lock);
            if (m_cancelRest)
                break;
        }
        // The walk could not reach the server and said so: a list after it would only say it
        // again, in a box of its own.
        if ((job == DownloadService::Job::Highlights || job == DownloadService::Job::ChannelFiles)
            && cycle.serverUnreachable())
            continue;
        runJob(job, cycle);
    }
    {
        const std::lock_guard locker(m_lock);
        m_cycle = nullptr;
    }

    // Nothing of a request outlives it on this thread: the next one opens its own.
    FrmProxyDown::unload();
    Database::closeAll();
    MessageSink::setThreadSink(nullptr);

    const DownloadCycle::End end = cycle.lastEnd();
    const bool versionChecked = scope.settings().AggiornamentoVerificato;
    // How the request ended, also where no window is left to show it (an unattended run).
    qCInfo(lcAcquisition).noquote()
        << (walks ? QStringLiteral("scaricamento finito: ") + DownloadCycle::endText(end)
                  : QStringLiteral("scaricamento finito"));
    // The last values of the request are shown before it is over.
    m_views.ordered([&] {
        WindowThread::post([service = m_service, end, versionChecked] {
            service->requestEnded(end, versionChecked);
        });
    });
    const std::lock_guard locker(m_lock);
    m_busy = false;
    m_idle.notify_all();
}

void DownloadWorker::runJob(DownloadService::Job job, DownloadCycle &cycle)
{
    switch (job) {
    case DownloadService::Job::Schedules:
        // A synchronisation before may have left its own caption.
        m_views.ordered([&] { emit m_service->captionChanged(kCaption); });
        cycle.CICLO_TELEVISIONI();
        break;
    case DownloadService::Job::Highlights:
        synchronise(FileListSync::Kind::Highlights, cycle);
        break;
    case DownloadService::Job::ChannelFiles:
        synchronise(FileListSync::Kind::ChannelFiles, cycle);
        break;
    case DownloadService::Job::PostImport:
        postImport();
        // Durations and favourite marks changed, as at the end of a download.
        ListingsChanges::announceListingsReplaced();
        break;
    }
}

void DownloadWorker::synchronise(FileListSync::Kind kind, DownloadCycle &cycle)
{
    FileListSync::Hooks hooks;
    hooks.setCaption = [this](const QString &caption) {
        m_views.ordered([&] { emit m_service->captionChanged(caption); });
    };
    if (kind == FileListSync::Kind::Highlights)
        hooks.pageFetched = [this] {
            m_views.ordered([&] { emit m_service->highlightPageArrived(); });
        };
    FileListSync sync(kind, cycle.fetch(), cycle.stopRequest(), &m_views, std::move(hooks));
    const FileListSync::Outcome outcome = sync.run();
    m_views.ordered([&] { emit m_service->listSynchronised(kind, outcome); });
}

void DownloadWorker::postImport(const PostImport::DurationsDone *done)
{
    // At the program's end the processing waits for the next download.
    if (Acquisition::Closing)
        return;
    m_views.ordered([&] { emit m_service->postImportStarted(); });
    PostImport post(&m_views);
    if (done)
        post.setDurationsDone(*done);
    post.ELABORA_DURATA();
    m_views.ordered([&] { emit m_service->postImportEnded(); });
}

DownloadService::DownloadService()
    : m_questions(std::make_unique<WindowThreadQuestions>(this))
{
    qRegisterMetaType<DownloadCycleView::Bar>();
    qRegisterMetaType<DownloadCycle::End>();
    qRegisterMetaType<FileListSync::Kind>();
    qRegisterMetaType<FileListSync::Outcome>();
}

DownloadService::~DownloadService() = default;

DownloadService *DownloadService::instance()
{
    if (!s_service) {
        s_service = new DownloadService;
        // The worker ends before the program does, however it ends.
        ProcessEnd::addCleanup(&DownloadService::shutdown);
        qAddPostRoutine(&DownloadService::shutdown);
    }
    return s_service;
}

void DownloadService::ensureWorker()
{
    if (!m_thread) {
        m_thread = new QThread(this);
        m_thread->setObjectName(QStringLiteral("orvanel-download"));
        m_worker = new DownloadWorker(this, m_questions.get());
        m_worker->moveToThread(m_thread);
    }
    if (!m_thread->isRunning())
        m_thread->start();
}

bool DownloadService::start(const QList<Job> &jobs)
{
    if (m_running)
        return false;
    ensureWorker();
    m_running = true;
    Acquisition::Closing = false;
    m_questions->reopen();
    m_worker->prepare();
    // The worker's own copy: the preferences may change the program's settings meanwhile.
    const Acquisition::DownloadSettings settings = Acquisition::DownloadSettings::program();
    m_worker->post([worker = m_worker, jobs, settings] { worker->run(jobs, settings); });
    emit started();
    return true;
}

void DownloadService::stop()
{
    if (m_worker)
        m_worker->stop(false);
}

void DownloadService::stopRequest()
{
    if (m_worker)
        m_worker->stop(true);
}

void DownloadService::requestEnded(DownloadCycle::End lastEnd, bool versionChecked)
{
    m_lastEnd = lastEnd;
    if (versionChecked)
        Global::AggiornamentoVerificato = true;
    m_running = false;
    emit finished();
}

void DownloadService::shutdown()
{
    DownloadService *service = s_service;
    if (!service || !service->m_thread || !service->m_thread->isRunning())
        return;
    Acquisition::Closing = true;
    service->m_questions->close();
    service->m_worker->stop(true);
    DownloadWorker *worker = service->m_worker;
    worker->post([worker] { worker->abortTransfer(); });
    worker->waitUntilIdle();
    service->m_thread->quit();
    service->m_thread->wait();
}
