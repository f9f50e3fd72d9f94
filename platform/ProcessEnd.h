#pragma once

#include <functional>

/**
 * Ending the process at once: no window's closing handler runs and nothing more is saved; only
 * the registered clean-ups (closing the databases so that their files are left consistent) run
 * before the exit. Tests replace the exit with a handler that records the call; every caller
 * returns right after terminate() so that it behaves the same either way.
 */
namespace ProcessEnd {

void terminate(int exitCode = 0);
void addCleanup(std::function<void()> cleanup);
/** Replaces the exit (tests); an empty function restores it. */
void setHandler(std::function<void(int)> handler);
/** True once terminate() was called. */
bool terminating();
/** Forgets an earlier terminate() (tests). */
void reset();

} // namespace ProcessEnd
