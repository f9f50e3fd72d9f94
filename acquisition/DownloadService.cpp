#include "acquisition/DownloadService.h"

#include "acquisition/AcquisitionState.h"
#include "acquisition/FrmProxyDown.h"
#include "acquisition/PostImport.h"
#include "app/Database.h"
#include "app/Global.h"
#include "platform/MessageSink.h"
#include "platform/ProcessEnd.h"

#include <QCoreApplication>
#include <QThread>
#include <QWaitCondition>

#include <array>
#include <utility>
#include <vector>

namespace {

DownloadService *s_service = nullptr;

const QString kCaption = QStringLiteral("Scaricamento Nuovi Programmi Televisivi");

} // namespace

/**
 * The message sink of the worker thread: each question goes to the window thread, where the
 * program's own sink (a message box, or stderr and the safe answer) answers it, and the worker
 * waits for the answer. While the program ends, every question gets the safe answer at once.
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
            QMutexLocker locker(&m_lock);
            if (m_closed)
                return safeAnswer(request.buttons);
            m_waiting.push_back(question);
        }
        QMetaObject::invokeMethod(
            m_context,
            [this, question] {
                {
                    QMutexLocker locker(&m_lock);
                    if (question->answered)
                        return;
                }
                answer(question, MessageSink::current().ask(question->request));
            },
            Qt::QueuedConnection);
        QMutexLocker locker(&m_lock);
        while (!question->answered)
            m_answered.wait(&m_lock);
        std::erase(m_waiting, question);
        return question->answer;
    }

    /** Every waiting question and every later one gets the safe answer (program end). */
    void close()
    {
        QMutexLocker locker(&m_lock);
        m_closed = true;
        for (const auto &question : m_waiting) {
            if (!question->answered) {
                question->answered = true;
                question->answer = safeAnswer(question->request.buttons);
            }
        }
        m_answered.wakeAll();
    }

    void reopen()
    {
        QMutexLocker locker(&m_lock);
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
        QMutexLocker locker(&m_lock);
        if (!question->answered) {
            question->answered = true;
            question->answer = answer;
        }
        m_answered.wakeAll();
    }

    QObject *m_context;
    QMutex m_lock;
    QWaitCondition m_answered;
    bool m_closed = false;
    std::vector<std::shared_ptr<Question>> m_waiting;
};

/**
 * What the walk and the processing show, turned into the service's signals. Made and called on
 * the worker thread; the signals reach the windows queued. The byte and speed labels change with
 * every piece of a file: they are gathered and sent as one signal with the latest texts.
 */
class ServiceViews : public DownloadCycleView, public PostImportView
{
public:
    explicit ServiceViews(DownloadService *service)
        : m_service(service)
    {}

    // DownloadCycleView
    void setStatusLine(const QString &text) override { emit m_service->statusLineChanged(text); }
    void showLogo(const QString &path) override { emit m_service->logoChanged(path); }
    void setDayLabel(const QString &text) override { emit m_service->dayLabelChanged(text); }
    void setStopButtonVisible(bool visible) override
    {
        emit m_service->stopButtonVisibleChanged(visible);
    }
    void setWalkRunning(bool running) override { emit m_service->walkRunningChanged(running); }
    void setBarRange(Bar bar, int minimum, int maximum) override
    {
        emit m_service->barRangeChanged(bar, minimum, maximum);
    }
    void setBarValue(Bar bar, int value) override { emit m_service->barValueChanged(bar, value); }
    void fillBar(Bar bar) override { emit m_service->barFilled(bar); }
    void showFileBytes(const QString &text) override { setLabel(0, text); }
    void showTotalBytes(const QString &text) override { setLabel(1, text); }
    void showSpeed(const QString &text) override { setLabel(2, text); }

    // PostImportView
    void setPhaseText(const QString &text) override { emit m_service->phaseTextChanged(text); }
    void setCounterText(const QString &text) override { emit m_service->counterTextChanged(text); }
    void setUpperRange(int minimum, int maximum) override
    {
        emit m_service->upperRangeChanged(minimum, maximum);
    }
    void setUpperValue(int value) override { emit m_service->upperValueChanged(value); }
    void setLowerRange(int minimum, int maximum) override
    {
        emit m_service->lowerRangeChanged(minimum, maximum);
    }
    void setLowerValue(int value) override { emit m_service->lowerValueChanged(value); }
    void fillBars() override { emit m_service->postImportBarsFilled(); }

private:
    void setLabel(size_t which, const QString &text)
    {
        QMutexLocker locker(&m_labelLock);
        m_labels[which] = text;
        m_changed[which] = true;
        if (std::exchange(m_labelsPosted, true))
            return;
        QMetaObject::invokeMethod(m_service, [this] { deliverLabels(); }, Qt::QueuedConnection);
    }

    /** On the window thread: the latest texts of the labels that changed. */
    void deliverLabels()
    {
        std::array<QString, 3> changed;
        {
            QMutexLocker locker(&m_labelLock);
            for (size_t i = 0; i < changed.size(); ++i) {
                if (std::exchange(m_changed[i], false))
                    changed[i] = m_labels[i].isNull() ? QStringLiteral("") : m_labels[i];
            }
            m_labelsPosted = false;
        }
        emit m_service->transferLabelsChanged(changed[0], changed[1], changed[2]);
    }

    DownloadService *m_service;
    QMutex m_labelLock;
    std::array<QString, 3> m_labels;
    std::array<bool, 3> m_changed{};
    bool m_labelsPosted = false;
};

/** Runs the requests on the worker thread. */
class DownloadWorker : public QObject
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
        QMutexLocker locker(&m_lock);
        m_busy = true;
        m_cancelRest = false;
    }

    void run(const QList<DownloadService::Job> &jobs, const ConfigRecord &config);

    void stop(bool cancelRest)
    {
        QMutexLocker locker(&m_lock);
        if (cancelRest)
            m_cancelRest = true;
        if (m_cycle)
            m_cycle->stop();
    }

    /** On the worker thread: the transfer on its way ends now, as cancelled. */
    void abortTransfer()
    {
        QMutexLocker locker(&m_lock);
        if (m_cycle)
            m_cycle->fetch().abort();
    }

    /** Waits until no request runs (program end). */
    void waitUntilIdle()
    {
        QMutexLocker locker(&m_lock);
        while (m_busy)
            m_idle.wait(&m_lock);
    }

private:
    void runJob(DownloadService::Job job, DownloadCycle &cycle);
    void synchronise(FileListSync::Kind kind, DownloadCycle &cycle);
    void postImport();

    DownloadService *m_service;
    WindowThreadQuestions *m_questions;
    ServiceViews m_views;

    QMutex m_lock;
    QWaitCondition m_idle;
    bool m_busy = false;
    bool m_cancelRest = false;
    /** The walk of the running request; null between requests. */
    DownloadCycle *m_cycle = nullptr;
};

void DownloadWorker::run(const QList<DownloadService::Job> &jobs, const ConfigRecord &config)
{
    const Acquisition::SettingsScope settings(config);
    MessageSink::setThreadSink(m_questions);

    DownloadCycle::Hooks hooks;
    hooks.postImport = [this] { postImport(); };
    hooks.walkEnded = [this](DownloadCycle::End end, bool nothingNew) {
        emit m_service->walkEnded(end, nothingNew);
    };
    DownloadCycle cycle(&m_views, std::move(hooks));
    {
        QMutexLocker locker(&m_lock);
        m_cycle = &cycle;
    }
    for (const DownloadService::Job job : jobs) {
        {
            QMutexLocker locker(&m_lock);
            if (m_cancelRest)
                break;
        }
        emit m_service->jobStarted(job);
        runJob(job, cycle);
    }
    {
        QMutexLocker locker(&m_lock);
        m_cycle = nullptr;
    }

    // Nothing of a request outlives it on this thread: the next one opens its own.
    FrmProxyDown::unload();
    Database::closeAll();
    MessageSink::setThreadSink(nullptr);

    const DownloadCycle::End end = cycle.lastEnd();
    QMetaObject::invokeMethod(
        m_service, [service = m_service, end] { service->requestEnded(end); },
        Qt::QueuedConnection);
    QMutexLocker locker(&m_lock);
    m_busy = false;
    m_idle.wakeAll();
}

void DownloadWorker::runJob(DownloadService::Job job, DownloadCycle &cycle)
{
    switch (job) {
    case DownloadService::Job::Schedules:
        // A synchronisation before may have left its own caption.
        emit m_service->captionChanged(kCaption);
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
        break;
    }
}

void DownloadWorker::synchronise(FileListSync::Kind kind, DownloadCycle &cycle)
{
    FileListSync::Hooks hooks;
    hooks.setCaption = [this](const QString &caption) {
        emit m_service->captionChanged(caption);
    };
    if (kind == FileListSync::Kind::Highlights)
        hooks.pageFetched = [this] { emit m_service->highlightPageArrived(); };
    FileListSync sync(kind, cycle.fetch(), cycle.InterrompiCanali, &m_views, std::move(hooks));
    const FileListSync::Outcome outcome = sync.run();
    emit m_service->listSynchronised(kind, outcome);
}

void DownloadWorker::postImport()
{
    // At the program's end the processing waits for the next download.
    if (Acquisition::Closing)
        return;
    emit m_service->postImportStarted();
    PostImport(&m_views).ELABORA_DURATA();
    emit m_service->postImportEnded();
}

DownloadService::DownloadService()
    : m_questions(std::make_unique<WindowThreadQuestions>(this))
{
    qRegisterMetaType<DownloadService::Job>();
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
    const ConfigRecord settings = Global::Config;
    QMetaObject::invokeMethod(
        m_worker, [worker = m_worker, jobs, settings] { worker->run(jobs, settings); },
        Qt::QueuedConnection);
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

void DownloadService::requestEnded(DownloadCycle::End lastEnd)
{
    m_lastEnd = lastEnd;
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
    QMetaObject::invokeMethod(worker, [worker] { worker->abortTransfer(); }, Qt::QueuedConnection);
    worker->waitUntilIdle();
    service->m_thread->quit();
    service->m_thread->wait();
}
