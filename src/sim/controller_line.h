#pragma once

#include "sim/controller.h"

#include <cstdint>
#include <span>
#include <vector>

namespace tarnellcd::sim {

// Controllers sharing one RS-485 line, as they are installed: every frame
// reaches each of them (a broadcast settings write gives them all the new
// address and timings), and a reply request that two or more answer puts
// their replies on the line at once.
class ControllerLine {
  public:
    ControllerLine(const std::vector<std::uint8_t>& addresses, const ControllerState& state,
                   const ReplyRules& rules);

    struct Outcome {
        bool settingsChanged = false;
        bool displayChanged = false;
        std::vector<std::uint8_t> answer; // what goes back on the line; empty: nothing
    };
    Outcome apply(std::span<const std::uint8_t> frame);

    const std::vector<Controller>& controllers() const { return m_controllers; }

  private:
    std::vector<Controller> m_controllers;
};

// Replies sent at the same moment, as the line carries them: byte by byte
// interleaved, as two drivers fighting over the pair leave them, so that no
// sender's frame comes through whole, even when the replies are the same.
std::vector<std::uint8_t> collide(const std::vector<std::vector<std::uint8_t>>& replies);

} // namespace tarnellcd::sim
