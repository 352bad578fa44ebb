#pragma once

#include "sim/controller.h"

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace CLI {
class App;
}

namespace tarnellcd::sim {

struct SimOptions {
    std::string linkPath;                   // empty: no symlink
    std::string logPath;                    // empty: stderr
    std::vector<std::uint8_t> addresses{1}; // a controller at each, on one line
    ControllerState state;                  // each one's settings but the address
    ReplyRules rules;
    int replyDelayMs = 20;
    std::map<std::uint8_t, int> slowerBy; // these addresses answer so many ms later still
    int settleMs = 0;  // the first answer after a settings write waits this much more
    bool echo = false; // send back every byte received
    std::optional<std::uint32_t> seed;      // the collisions' draws; empty: at random
    bool inStep = false;                    // colliding controllers turn round alike
    bool show = false;                      // redraw display and settings on stdout
    bool stall = false;                     // the device end takes no bytes
    bool wire = false;                      // send at 9600 baud's pace
    std::vector<std::uint8_t> play;         // put on the line at each SIGUSR1
    int playEveryMs = 0;                    // and every so many ms (0: never)
    std::optional<std::size_t> vanishAfter; // close the line after this many bytes
};

// The simulator's command-line options, filled into `options` as `app`
// parses.
void addSimOptions(CLI::App& app, SimOptions& options);

} // namespace tarnellcd::sim
