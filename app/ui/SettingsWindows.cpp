/*
 * Forwards each call to SmallWindow::showInFront, where the template argument alone decides which
 * window comes up.
 */
#include "app/ui/SettingsWindows.h"

#include "app/ui/FrmConfig.h"
#include "app/ui/FrmPreferenze.h"
#include "app/ui/SmallWindow.h"

namespace SettingsWindows {

void showChannelSelection()
{
    SmallWindow::showInFront<FrmConfig>();
}

void showPreferences()
{
    SmallWindow::showInFront<FrmPreferenze>();
}

} // namespace SettingsWindows
