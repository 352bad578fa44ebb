/*
 * Runs the simulated controller as a command-line program. The options are parsed first, then the
 * log is opened, the signal handlers are installed and the pseudo-terminal is created, and its
 * device path goes to standard output before the simulator starts. Signals reach the simulator
 * only through three atomic flags that the handlers set. A bad command line exits with 2, a log
 * that cannot be opened or an exception while running with 1.
 */
#include "language/cli11_language.h"
#include "language/translate.h"
#include "sim/pseudo_terminal.h"
#include "sim/sim_options.h"
#include "sim/simulator.h"

#include <CLI/CLI.hpp>

#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <filesystem>
#include <random>
#include <stdexcept>
#include <system_error>

namespace {

// The handlers do nothing but store to these, because little else is allowed while a signal
// interrupts arbitrary code.
std::atomic<bool> g_stop{false};
std::atomic<bool> g_play{false};
std::atomic<bool> g_swap{false};

void requestStop(int) { g_stop = true; }
void requestPlay(int) { g_play = true; }
void requestSwap(int) { g_swap = true; }

void installStopHandlers()
{
    struct sigaction action {};
    action.sa_handler = requestStop;
    sigemptyset(&action.sa_mask);
    action.sa_flags = 0; // no SA_RESTART: poll returns at once
    sigaction(SIGINT, &action, nullptr);
    sigaction(SIGTERM, &action, nullptr);
    action.sa_handler = requestPlay;
    sigaction(SIGUSR1, &action, nullptr);
    action.sa_handler = requestSwap;
    sigaction(SIGUSR2, &action, nullptr);
    // Writing to a pipe whose reader has gone then fails with EPIPE instead of killing the
    // process.
    signal(SIGPIPE, SIG_IGN);
}

// A symlink to the device, replaced only where a symlink already stands.
void makeLink(const std::string& link, const std::string& target)
{
    namespace fs = std::filesystem;
    // is_symlink looks at the link itself, so one whose target has vanished is replaced too. With
    // an ordinary file at that path nothing is removed and create_symlink throws, which ends main
    // with 1.
    if (fs::is_symlink(link))
        fs::remove(link);
    fs::create_symlink(target, link);
}

} // namespace

int main(int argc, char** argv)
{
    using namespace tarnellcd::sim;
    using tarnellcd::fill;
    using tarnellcd::tr_;
    SimOptions options;
    CLI::App app{tr_("A simulated controller on a pseudo-terminal; prints the device path on "
                     "its first line. SIGUSR2 swaps the controllers for one fresh from the "
                     "factory at the first --address."),
                 "tarnellcd-sim"};
    tarnellcd::language::speakInHelp(app);
    addSimOptions(app, options);
    try {
        // CallForHelp derives from ParseError, so its handler has to come first; otherwise a
        // request for help would be reported as an error.
        app.parse(argc, argv);
    } catch (const CLI::CallForHelp& e) {
        return app.exit(e);
    } catch (const CLI::ParseError& e) {
        std::fprintf(stderr, "tarnellcd-sim: %s\n\n%s",
                     tarnellcd::language::parseErrorText(e).c_str(), app.help().c_str());
        return 2;
    }
    std::FILE* log = stderr;
    if (!options.logPath.empty() && !(log = std::fopen(options.logPath.c_str(), "w"))) {
        std::perror(("tarnellcd-sim: " + options.logPath).c_str());
        return 1;
    }
    try {
        // Done before the path is printed: a script may send SIGUSR1 as soon as it reads that
        // line, and the default action would end the process.
        installStopHandlers();
        PseudoTerminal line;
        if (options.stall)
            line.stallDeviceOutput();
        if (!options.linkPath.empty())
            makeLink(options.linkPath, line.devicePath());
        std::printf("%s\n", line.devicePath().c_str());
        // Standard output into a pipe is buffered in full, so without the flush a waiting reader
        // might not see the path.
        std::fflush(stdout);
        // The drawn seed is stored back into the options, so the simulator receives the same
        // number that is printed here.
        if (!options.seed) {
            options.seed = std::random_device{}();
            // So that a run whose collisions surprised can be had again.
            if (options.addresses.size() > 1)
                std::fprintf(
                    stderr, "tarnellcd-sim: %s\n",
                    fill(tr_("collisions drawn from --seed {1}"), {std::to_string(*options.seed)})
                        .c_str());
        }
        Simulator(options, line.masterFd(), log, stdout).run(g_stop, g_play, g_swap);
        if (!options.linkPath.empty())
            std::filesystem::remove(options.linkPath);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "tarnellcd-sim: %s\n", e.what());
        return 1;
    }
    return 0;
}
