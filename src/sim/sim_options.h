#pragma once

#include "sim/controller.h"

#include <optional>
#include <string>
#include <vector>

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

// Parses the command line; throws std::invalid_argument with a message for
// people.
SimOptions parseSimOptions(const std::vector<std::string>& args);

extern const char* const kSimUsage;

} // namespace tarnellcd::sim
