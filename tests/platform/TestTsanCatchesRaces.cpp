#include "platform/ThreadJobs.h"

#include <QTest>
#include <QThread>
#include <QTimer>

#include <atomic>

/**
 * Built for the ThreadSanitizer build alone, where it passes only when ThreadSanitizer reports
 * the race it makes on purpose (see tests/platform/CMakeLists.txt). It guards tests/tsan.supp:
 * a line there that hid this race, between work run from the window thread's event loop and from
 * a worker's, would hide the same race in our own code.
 */
class TestTsanCatchesRaces : public QObject
{
    Q_OBJECT

private slots:
    void plainIntWrittenFromBothEventLoops_data();
    void plainIntWrittenFromBothEventLoops();
};

namespace {

enum class RunFrom { TimerSlot, PostedJob };

struct Unguarded
{
    int value = 0;
};

/**
 * One for each row: ThreadSanitizer reports one race for each address, so a row that reused the
 * first row's value would not be reported again whatever the suppressions.
 */
Unguarded s_shared[2];

/** Writes the shared value from its thread's event loop, counting the writes. */
class Writer : public QObject
{
public:
    static constexpr int enough = 200;

    Writer(Unguarded &shared, RunFrom runFrom)
        : m_shared(shared)
        , m_runFrom(runFrom)
    {}

    /** Call it on the thread the writer lives in. */
    void start()
    {
        if (m_runFrom == RunFrom::TimerSlot) {
            auto *timer = new QTimer(this);
            connect(timer, &QTimer::timeout, this, [this] { write(); });
            timer->start(1);
        } else {
            m_jobs = new ThreadJobs(this);
            postWrite();
        }
    }

    int writes() const { return m_writes.load(std::memory_order_relaxed); }

private:
    void write()
    {
        ++m_shared.value;
        // Relaxed: a count to wait on that orders nothing, so the writes stay unordered.
        m_writes.fetch_add(1, std::memory_order_relaxed);
    }

    /** Each job posts the next, for twice what the test waits for. */
    void postWrite()
    {
        m_jobs->post([this] {
            write();
            if (writes() < 2 * enough)
                postWrite();
        });
    }

    Unguarded &m_shared;
    const RunFrom m_runFrom;
    ThreadJobs *m_jobs = nullptr;
    std::atomic<int> m_writes = 0;
};

} // namespace

void TestTsanCatchesRaces::plainIntWrittenFromBothEventLoops_data()
{
    QTest::addColumn<RunFrom>("runFrom");
    QTest::addRow("timer slots") << RunFrom::TimerSlot;
    QTest::addRow("posted jobs") << RunFrom::PostedJob;
}

void TestTsanCatchesRaces::plainIntWrittenFromBothEventLoops()
{
    QFETCH(RunFrom, runFrom);
    Unguarded &shared = s_shared[runFrom == RunFrom::TimerSlot ? 0 : 1];

    QThread thread;
    Writer worker(shared, runFrom);
    worker.moveToThread(&thread);
    // Started from the thread's start, so that nothing of ours orders the two sides after it:
    // from then on the worker writes from its own event loop.
    connect(&thread, &QThread::started, &worker, [&worker] { worker.start(); },
            Qt::DirectConnection);
    // The thread's end as ThreadSanitizer sees it (Qt joins it out of its sight): nothing after
    // the wait below races with the worker, so the one report is the race between the writers.
    std::atomic<bool> ended = false;
    connect(&thread, &QThread::finished, &worker,
            [&ended] { ended.store(true, std::memory_order_release); }, Qt::DirectConnection);
    thread.start();

    Writer window(shared, runFrom);
    window.start();
    // Both sides keep writing for a while after they overlap, each from its event loop.
    QTRY_VERIFY_WITH_TIMEOUT(worker.writes() >= Writer::enough
                                 && window.writes() >= Writer::enough,
                             60000);

    thread.quit();
    QVERIFY(thread.wait(60000));
    QVERIFY(ended.load(std::memory_order_acquire));
}

QTEST_GUILESS_MAIN(TestTsanCatchesRaces)
#include "TestTsanCatchesRaces.moc"
