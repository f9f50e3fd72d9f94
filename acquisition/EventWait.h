#pragma once

#include <QEventLoop>
#include <QObject>
#include <QTimer>

#include <functional>

/**
 * Waits for a transfer in an event loop of the calling thread, the download's worker, until a
 * condition holds or nothing has happened for a while: the transfer's signals and the worker's
 * own events get through meanwhile. The window thread never waits in one; it paints on its own
 * loop. Never spins: the loop sleeps until an event arrives.
 *
 *     EventWait wait(timeoutMs);
 *     QObject::connect(transfer, &Transfer::progress, &wait, &EventWait::progress);
 *     QObject::connect(transfer, &Transfer::finished, &wait, &EventWait::wake);
 *     const bool done = wait.run([&] { return !transfer->isRunning(); });
 */
class EventWait : public QObject
{
    Q_OBJECT

public:
    /** `stallTimeoutMs`: how long the wait goes on without any progress() or wake(). */
    explicit EventWait(int stallTimeoutMs, QObject *parent = nullptr);

    /** Runs until `done()` holds (true) or the stall time-out passes first (false). */
    bool run(const std::function<bool()> &done);

    /** Something happened: look at the condition again. */
    void wake();
    /** Work went on: look at the condition again and restart the stall clock. */
    void progress();

private:
    QEventLoop m_loop;
    QTimer m_stall;
    bool m_stalled = false;
};
