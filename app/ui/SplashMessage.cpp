/*
 * Blocks in msgBox between hiding the splash and showing it again; a splash that was absent or
 * already hidden stays so.
 */
#include "app/ui/SplashMessage.h"

#include "app/ui/SplashWindows.h"
#include "platform/ui/WindowRegistry.h"

#include <QPointer>

int msgBoxAboveSplash(const QString &text, MsgButtons buttons, MsgIcon icon)
{
    // Turns null if the splash is deleted while the box is open.
    QPointer<FrmInizio> splash = WindowRegistry::ifLoaded<FrmInizio>();
    const bool splashShown = splash && splash->isVisible();
    if (splashShown)
        splash->hide();
    const int answer = msgBox(text, buttons, {}, icon);
    if (splashShown && splash)
        splash->showCentred();
    return answer;
}
