#pragma once

#include "app/Views.h"
#include "platform/ui/WindowPlacement.h"
#include "platform/ui/WindowRegistry.h"

#include <QAnyStringView>
#include <QWidget>

#include <initializer_list>
#include <utility>

/** What the small windows opened from the main window's menus (tip of the day, About, the
 *  settings windows) share. */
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

/** Stops the hover-card delay whenever the pointer moves over one of `widgets` (pointer moves are
 *  tracked on them for it); the watch ends with `context`. */
void stopHoverDelayOnMoves(QObject *context, std::initializer_list<QWidget *> widgets);

/** A control of a small window made with its object name, the name the tests find it by:
 *  control<QLabel>(parent, "Label1", text) is a QLabel(text, parent) named "Label1". */
template<class Control, class... Args>
Control *control(QWidget *parent, QAnyStringView name, Args &&...args)
{
    auto *made = new Control(std::forward<Args>(args)..., parent);
    made->setObjectName(name);
    return made;
}

/** The window's one instance, made and loaded when needed, shown in front; nullptr when its load
 *  closed it. */
template<class T>
T *showInFront()
{
    T *window = WindowRegistry::get<T>();
    if (window)
        WindowPlacement::showInFront(window);
    return window;
}

} // namespace SmallWindow
