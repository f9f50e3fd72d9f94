/*
 * run() sleeps in a nested event loop until wake(), progress() or the stall timer quits it, then
 * tests the condition again.
 */
#include "acquisition/EventWait.h"

EventWait::EventWait(int stallTimeoutMs, QObject *parent)
    : QObject(parent)
{
    m_stall.setSingleShot(true);
    m_stall.setInterval(qMax(1, stallTimeoutMs));
    connect(&m_stall, &QTimer::timeout, this, [this] {
        m_stalled = true;
        m_loop.quit();
    });
}

bool EventWait::run(const std::function<bool()> &done)
{
    m_stalled = false;
    m_stall.start();
    // quit() before exec() is lost, so the condition is checked before every exec().
    while (!done()) {
        if (m_stalled)
            break;
        m_loop.exec();
    }
    m_stall.stop();
    // Asked once more, so a condition that came true just as the stall timer fired still counts as
    // success.
    return done();
}

void EventWait::wake()
{
    m_loop.quit();
}

void EventWait::progress()
{
    if (m_stall.isActive())
        m_stall.start();
    m_loop.quit();
}
