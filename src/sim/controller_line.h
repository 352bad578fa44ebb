#pragma once

#include "sim/controller.h"

#include <cstdint>
#include <random>
#include <span>
#include <vector>

namespace tarnellcd::sim {

// Controllers sharing one RS-485 line, as they are installed: every frame
// reaches each of them (a broadcast settings write gives them all the new
// address and timings), and a reply request that two or more answer puts
// their replies on the line at once, each later one from a bit drawn anew
// (`seed` starts the draws).
class ControllerLine {
  public:
    ControllerLine(const std::vector<std::uint8_t>& addresses, const ControllerState& state,
                   const ReplyRules& rules, std::uint32_t seed = std::random_device{}());

    struct Outcome {
        bool settingsChanged = false;
        bool displayChanged = false;
        std::vector<std::uint8_t> answer; // what goes back on the line; empty: nothing
    };
    Outcome apply(std::span<const std::uint8_t> frame);

    const std::vector<Controller>& controllers() const { return m_controllers; }

  private:
    std::vector<Controller> m_controllers;
    std::mt19937 m_random;
};

// A byte on the line: start bit, 8 data bits, stop bit.
inline constexpr std::size_t kBitsPerByte = 10;

// Replies sent over each other, as a receiver reads the pair: reply i
// starts `offsetBits[i]` bit times after the first bit; where two drivers
// disagree the one sending a 0 wins; the receiving UART cuts bytes from the
// start bits it finds. The same replies from the same bit are one reply.
std::vector<std::uint8_t> collide(const std::vector<std::vector<std::uint8_t>>& replies,
                                  const std::vector<int>& offsetBits);

} // namespace tarnellcd::sim
