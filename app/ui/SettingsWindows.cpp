#include "app/ui/SettingsWindows.h"

#include "app/ui/FrmConfig.h"
#include "app/ui/FrmPreferenze.h"
#include "platform/ui/WindowRegistry.h"

namespace {

template<class T>
void showInFront()
{
    if (T *window = WindowRegistry::get<T>()) {
        window->show();
        window->raise();
        window->activateWindow();
    }
}

} // namespace

namespace SettingsWindows {

void showChannelSelection()
{
    showInFront<FrmConfig>();
}

void showPreferences()
{
    showInFront<FrmPreferenze>();
}

} // namespace SettingsWindows
