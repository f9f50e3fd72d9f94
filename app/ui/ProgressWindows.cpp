#include "app/ui/ProgressWindows.h"

#include "app/Global.h"
#include "app/ui/SplashWindows.h"
#include "platform/Yield.h"
#include "platform/ui/WindowRegistry.h"

#include <QApplication>
#include <QWindow>

ProgressWindows::~ProgressWindows()
{
    Progress::release(this);
}

void ProgressWindows::installForRun()
{
    static ProgressWindows windows;
    Progress::install(&windows);
}

FrmInizio *ProgressWindows::splash()
{
    return Global::AvvioInCorso ? WindowRegistry::ifLoaded<FrmInizio>() : nullptr;
}

FrmWait *ProgressWindows::waitWindow(bool create)
{
    FrmWait *wait = create ? WindowRegistry::get<FrmWait>() : WindowRegistry::ifLoaded<FrmWait>();
    if (wait)
        wait->showCentred();
    return wait;
}

void ProgressWindows::begin(const QString &caption)
{
    if (!m_hourglass)
        QApplication::setOverrideCursor(Qt::WaitCursor);
    m_hourglass = true;
    m_shown.invalidate();
    m_job.start();
    m_pendingValue = -1;
    m_step.clear();
    // No yield: a job that ends within a frame shows nothing but the hourglass; a longer one
    // brings the window up with its first count after that (paintCount).
    if (!splash()) {
        if (FrmWait *wait = waitWindow(true))
            wait->setWindowTitle(caption);
    }
}

void ProgressWindows::show(const QString &text, bool create)
{
    if (FrmInizio *s = splash()) {
        s->showStep(text);
    } else if (FrmWait *wait = waitWindow(create)) {
        wait->setStep(text);
        wait->raise();
    }
}

void ProgressWindows::step(const QString &text)
{
    // The same step again (a build names it for every row): it is on screen already, so it is
    // shown again, with its yield, at most every 20 ms.
    if (text == m_step && tooSoon())
        return;
    m_step = text;
    show(text, true);
    yield();
}

void ProgressWindows::yield()
{
    // A step or a bar value of the start-up or of a grid build lets the windows paint. Safe to
    // yield: nothing of those jobs can start again inside it (the grid refuses a second build
    // while one runs, the start-up answers later starts only after its end), and a window the
    // yield closes is checked for by the job after each report. A report of the download's
    // worker comes from the window thread's own loop, which paints anyway.
    if (!Progress::reportFromAnotherThread())
        yieldToUi();
}

void ProgressWindows::paintCount()
{
    // The download's worker reports from the window thread's own loop, which paints anyway.
    if (Progress::reportFromAnotherThread())
        return;
    if (m_job.isValid() && m_job.elapsed() < kFrameMs)
        return;
    QWidget *window = splash();
    if (!window)
        window = WindowRegistry::ifLoaded<FrmWait>();
    if (!window || !window->isVisible())
        return;
    const QWindow *handle = window->windowHandle();
    if (handle && handle->isExposed()) {
        window->repaint();
        return;
    }
    // A window shown in this job comes on the screen only when the window system's answer has
    // come in through the event loop: one pass, at most every 20 ms until the window is there,
    // that takes no input, no timer and no socket. No click, key, timer's job or later start
    // runs inside the job; only events posted already (paints, the download's reports) do.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents
                                    | QEventLoop::ExcludeSocketNotifiers
                                    | QEventLoop::X11ExcludeTimers);
}

bool ProgressWindows::tooSoon()
{
    if (m_shown.isValid() && m_shown.elapsed() < kFrameMs)
        return true;
    m_shown.start();
    return false;
}

void ProgressWindows::count(const QString &text)
{
    if (tooSoon())
        return;
    show(text, false);
    paintCount();
}

void ProgressWindows::setRange(int maximum)
{
    // A new range: its first value shows at once.
    m_pendingValue = -1;
    m_shown.invalidate();
    if (FrmInizio *s = splash())
        s->setBarRange(maximum);
    else if (FrmWait *wait = WindowRegistry::ifLoaded<FrmWait>())
        wait->setBarRange(maximum);
}

void ProgressWindows::setValue(int value)
{
    // Like a count: a bar repaints at once when it moves, so it moves at most every 20 ms; the
    // value in between is kept for the end of the job.
    if (tooSoon()) {
        m_pendingValue = value;
        return;
    }
    showValue(value);
    yield();
}

void ProgressWindows::showValue(int value)
{
    m_pendingValue = -1;
    if (FrmInizio *s = splash())
        s->showBarValue(value);
    else if (FrmWait *wait = WindowRegistry::ifLoaded<FrmWait>())
        wait->setBarValue(value);
}

void ProgressWindows::end()
{
    m_step.clear();
    m_job.invalidate();
    // The bar ends where the job left it.
    if (m_pendingValue >= 0)
        showValue(m_pendingValue);
    if (m_hourglass)
        QApplication::restoreOverrideCursor();
    m_hourglass = false;
    if (FrmInizio *s = WindowRegistry::ifLoaded<FrmInizio>())
        s->hideBar();
    WindowRegistry::unload<FrmWait>();
}
