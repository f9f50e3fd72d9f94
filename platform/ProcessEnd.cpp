/*
 * Runs the registered clean-ups in the order they were added, flushes the output and leaves the
 * process, or calls the handler in place of the exit.
 */
#include "platform/ProcessEnd.h"

#include <cstdio>
#include <unistd.h>
#include <vector>

namespace ProcessEnd {

namespace {

struct State
{
    std::vector<std::function<void()>> cleanups;
    std::function<void(int)> handler;
    bool terminating = false;
};

State &state()
{
    static State s;
    return s;
}

} // namespace

void terminate(int exitCode)
{
    State &s = state();
    if (s.terminating)
        return;
    // Set before the clean-ups, so that one which calls terminate() itself returns at once instead
    // of starting them again.
    s.terminating = true;
    for (const auto &cleanup : s.cleanups)
        cleanup();
    // _exit() does not flush the stdio buffers.
    std::fflush(stdout);
    std::fflush(stderr);
    if (s.handler) {
        s.handler(exitCode);
        return;
    }
    ::_exit(exitCode);
}

void addCleanup(std::function<void()> cleanup)
{
    state().cleanups.push_back(std::move(cleanup));
}

void setHandler(std::function<void(int)> handler)
{
    state().handler = std::move(handler);
}

bool terminating()
{
    return state().terminating;
}

// Clean-ups and handler stay registered.
void reset()
{
    state().terminating = false;
}

} // namespace ProcessEnd
