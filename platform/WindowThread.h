#pragma once

#include <functional>

/**
 * The window thread: the thread of the application object, where every window, seam and status
 * bar lives. Work on another thread (the download's worker) reaches them only through post().
 */
namespace WindowThread {

/** True on the application object's thread, and in a process without one. */
bool isCurrent();

/**
 * Runs `job` on the window thread: at once when called there, else from its event loop, after
 * every job posted before it (the order of posting is kept).
 */
void post(std::function<void()> job);

} // namespace WindowThread
