#pragma once

#include <QEventLoop>
#include <QObject>
#include <QTimer>

#include <functional>

/**
 * Waits for a transfer in a nested event loop, so the window keeps painting and handling its
 * buttons, until a condition holds or nothing has happened for a while. Never spins: the loop
 * sleeps until an event arrives.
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
