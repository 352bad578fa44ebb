#pragma once

#include "sim/controller.h"

#include <cstdint>
#include <random>
#include <span>
#include <vector>

namespace tarnellcd::sim {

// How controllers that answer one request together turn round.
enum class Turnaround {
    Drawn,  // each later one from a bit drawn anew for each request
    InStep, // each from the same bit every time, as controllers of one
            // firmware do: the same garbled bytes for every request
};

// Controllers sharing one RS-485 line, as they are installed: every frame
// reaches each of them (a broadcast settings write gives them all the new
// address and timings), and a reply request that two or more answer puts
// their replies on the line at once, each later one from a bit within the
// first one's reply (`seed` starts the draws, so that a seed gives the same
// collisions every run).
class ControllerLine {
  public:
    ControllerLine(const std::vector<std::uint8_t>& addresses, const ControllerState& state,
                   const ReplyRules& rules, std::uint32_t seed,
                   Turnaround turnaround = Turnaround::Drawn);

    struct Outcome {
        bool settingsChanged = false;
        bool displayChanged = false;
        std::vector<std::uint8_t> answer; // what goes back on the line; empty: nothing
    };
    Outcome apply(std::span<const std::uint8_t> frame);

    const std::vector<Controller>& controllers() const { return m_controllers; }

  private:
    // Where each later reply starts, in bit times after the first one's
    // start, for replies whose first is `firstBits` long.
    std::vector<int> offsets(std::size_t replies, int firstBits);

    std::vector<Controller> m_controllers;
    std::mt19937 m_random;
    Turnaround m_turnaround;
    std::vector<int> m_steps; // InStep: each later controller's bit, drawn once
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
