#pragma once

#include "sim/controller.h"

#include <optional>
#include <string>

namespace CLI {
class App;
}

namespace tarnellcd::sim {

struct SimOptions {
    std::string linkPath; // empty: no symlink
    std::string logPath;  // empty: stderr
    ControllerState state;
    ReplyRules rules;
    int replyDelayMs = 20;
    bool echo = false;                      // send back every byte received
    bool show = false;                      // redraw display and settings on stdout
    bool stall = false;                     // the device end takes no bytes
    std::optional<std::size_t> vanishAfter; // close the line after this many bytes
};

// The simulator's command-line options, filled into `options` as `app`
// parses.
void addSimOptions(CLI::App& app, SimOptions& options);

} // namespace tarnellcd::sim
