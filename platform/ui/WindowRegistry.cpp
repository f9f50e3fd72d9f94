/*
 * Keeps one window for each C++ type, and the factories that make them, in two maps of one shared
 * registry keyed by type_index. The header's get() asks find() first, then factoryFor(), and
 * stores the new window with add() before its load runs. The windows are held as QPointers, so one
 * destroyed elsewhere reads as null and find() then drops its entry.
 */
#include "platform/ui/WindowRegistry.h"

#include <QMdiSubWindow>

#include <map>

namespace {

struct Registry
{
    std::map<std::type_index, QPointer<QWidget>> windows;
    std::map<std::type_index, std::function<QWidget *()>> factories;
};

Registry &registry()
{
    static Registry r;
    return r;
}

/** Closes and deletes a window; false when it refuses to close (a download still running). */
bool closeAndDelete(QWidget *window)
{
    // A window inside an MDI area is closed through its QMdiSubWindow, which owns it; closing the
    // widget alone would leave the frame behind.
    QWidget *top = window;
    if (auto *sub = qobject_cast<QMdiSubWindow *>(window->parentWidget()))
        top = sub;
    if (!top->close())
        return false;
    top->hide();
    // The deletion waits for the event loop, so a window may be unloaded from one of its own
    // slots.
    top->deleteLater();
    return true;
}

} // namespace

QWidget *WindowRegistry::find(std::type_index type)
{
    auto &windows = registry().windows;
    auto it = windows.find(type);
    if (it == windows.end())
        return nullptr;
    if (!it->second) {
        windows.erase(it);
        return nullptr;
    }
    return it->second;
}

void WindowRegistry::add(std::type_index type, QWidget *window)
{
    registry().windows[type] = window;
}

void WindowRegistry::unload(std::type_index type)
{
    auto &windows = registry().windows;
    auto it = windows.find(type);
    if (it == windows.end())
        return;
    QPointer<QWidget> window = it->second;
    // The entry goes before the window closes: a close handler may call forget(), which would
    // invalidate `it`.
    windows.erase(it);
    // A window that refuses stays the one instance, so nothing starts a second copy of it.
    if (window && !closeAndDelete(window))
        windows[type] = window;
}

void WindowRegistry::forget(QWidget *window)
{
    auto &windows = registry().windows;
    for (auto it = windows.begin(); it != windows.end(); ++it) {
        if (it->second == window) {
            windows.erase(it);
            return;
        }
    }
}

void WindowRegistry::unloadAll()
{
    // The loop runs over a map of its own, since close handlers may change the registry meanwhile.
    // Windows that refuse to close are put back.
    auto windows = std::move(registry().windows);
    registry().windows.clear();
    for (auto &[type, window] : windows) {
        if (window && !closeAndDelete(window))
            registry().windows[type] = window;
    }
}

std::function<QWidget *()> WindowRegistry::factoryFor(std::type_index type)
{
    auto &factories = registry().factories;
    auto it = factories.find(type);
    return it == factories.end() ? std::function<QWidget *()>() : it->second;
}

void WindowRegistry::setFactory(std::type_index type, std::function<QWidget *()> factory)
{
    // An empty function removes the factory, and get() then falls back to the default constructor
    // if T has one.
    if (factory)
        registry().factories[type] = std::move(factory);
    else
        registry().factories.erase(type);
}
