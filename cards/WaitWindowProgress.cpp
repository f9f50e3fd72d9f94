/*
 * Drives the shared wait window: begin() opens it, progress() changes its label, and end(), which
 * the destructor also calls, closes it.
 */
#include "cards/WaitWindowProgress.h"

#include "app/ui/SplashWindows.h"
#include "platform/Yield.h"
#include "platform/ui/WindowRegistry.h"

#include <QApplication>
#include <QLabel>

WaitWindowProgress::~WaitWindowProgress()
{
    end();
}

void WaitWindowProgress::begin(const QString &caption)
{
    // A second begin() before end() only shows the window again with its new caption: cursor
    // overrides stack, and end() takes back just one.
    if (!m_active)
        QApplication::setOverrideCursor(Qt::WaitCursor);
    m_active = true;
    if (FrmWait *wait = WindowRegistry::get<FrmWait>()) {
        wait->showCentred();
        wait->setWindowTitle(caption);
    }
    yieldToUi();
}

void WaitWindowProgress::progress(const QString &text)
{
    if (!m_shown.isValid() || m_shown.elapsed() >= 20) {
        if (FrmWait *wait = WindowRegistry::ifLoaded<FrmWait>())
            wait->Label1->setText(text);
        m_shown.start();
    }
    yieldToUi();
}

void WaitWindowProgress::end()
{
    if (!m_active)
        return;
    m_active = false;
    QApplication::restoreOverrideCursor();
    WindowRegistry::unload<FrmWait>();
}
