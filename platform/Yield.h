#pragma once

/** Lets the window system paint and handle input in the middle of a long job on the UI thread. */
void yieldToUi();

/**
 * Guards a job that yields against being entered again from an event handled inside the yield
 * (a second press of a button, a timer). The flag stays set while the guard lives.
 *
 *     ReentryGuard guard(m_downloading);
 *     if (!guard.entered())
 *         return;
 */
class ReentryGuard
{
public:
    explicit ReentryGuard(bool &busy);
    ~ReentryGuard();
    ReentryGuard(const ReentryGuard &) = delete;
    ReentryGuard &operator=(const ReentryGuard &) = delete;

    bool entered() const { return m_entered; }

private:
    bool &m_busy;
    bool m_entered;
};
