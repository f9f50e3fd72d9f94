#pragma once

#include "app/Views.h"
#include "platform/ui/WindowRegistry.h"

/** What the small windows opened from the main window's menus (tip of the day, About) share. */
namespace SmallWindow {

/** They keep the grid's hover card from opening while the user works in them: the main
 *  window's hover-card delay stops. */
inline void stopHoverDelay()
{
    if (HoverDelayView *delay = Views::hoverDelay())
        delay->setHoverTimerEnabled(false);
}

/** The main window, the parent of the small windows; nullptr without one. */
inline QWidget *mainWindow()
{
    WindowAreaView *area = Views::windowArea();
    return area ? area->window() : nullptr;
}

/** The window's one instance, made and loaded when needed, shown in front; nullptr when its load
 *  closed it. */
template<class T>
T *showInFront()
{
    T *window = WindowRegistry::get<T>();
    if (window) {
        window->show();
        window->raise();
        window->activateWindow();
    }
    return window;
}

} // namespace SmallWindow
