#include "cli/interrupt.h"

#include <atomic>
#include <csignal>

namespace tarnellcd::cli {
namespace {

// Read by every place's thread while the handler writes them (on a thread
// of its own on Windows): lock-free atomics, which a handler may touch.
std::atomic<int> g_interrupted = 0;
std::atomic<int> g_armed = 0;
static_assert(std::atomic<int>::is_always_lock_free);

// Windows's C library puts the default back before calling a handler, so a
// second Ctrl-C would end the program in the middle of a write.
extern "C" void onInterrupt(int)
{
    g_interrupted = 1;
    if (g_armed)
        std::signal(SIGINT, onInterrupt);
}

} // namespace

void catchInterrupt()
{
    g_armed = 1;
    std::signal(SIGINT, onInterrupt);
}

bool interrupted() { return g_interrupted != 0; }

void resetInterrupt() { g_interrupted = 0; }

void releaseInterrupt()
{
    g_armed = 0;
    std::signal(SIGINT, SIG_DFL);
}

} // namespace tarnellcd::cli
