#include "app/ui/ProgressWindows.h"

#include "app/Global.h"
#include "app/ui/SplashWindows.h"
#include "platform/Yield.h"
#include "platform/ui/WindowRegistry.h"

#include <QApplication>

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
    m_counted.invalidate();
    if (!splash()) {
        if (FrmWait *wait = waitWindow(true))
            wait->setWindowTitle(caption);
    }
    yieldToUi();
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
    show(text, true);
    yieldToUi();
}

void ProgressWindows::count(const QString &text)
{
    if (!m_counted.isValid() || m_counted.elapsed() >= 20) {
        show(text, false);
        m_counted.start();
    }
    yieldToUi();
}

void ProgressWindows::setRange(int maximum)
{
    if (FrmInizio *s = splash())
        s->setBarRange(maximum);
    else if (FrmWait *wait = WindowRegistry::ifLoaded<FrmWait>())
        wait->setBarRange(maximum);
}

void ProgressWindows::setValue(int value)
{
    if (FrmInizio *s = splash())
        s->showBarValue(value);
    else if (FrmWait *wait = WindowRegistry::ifLoaded<FrmWait>())
        wait->setBarValue(value);
    yieldToUi();
}

void ProgressWindows::end()
{
    if (m_hourglass)
        QApplication::restoreOverrideCursor();
    m_hourglass = false;
    if (FrmInizio *s = WindowRegistry::ifLoaded<FrmInizio>())
        s->hideBar();
    WindowRegistry::unload<FrmWait>();
}
