#include "sim/controller_line.h"

#include <algorithm>

namespace tarnellcd::sim {

ControllerLine::ControllerLine(const std::vector<std::uint8_t>& addresses,
                               const ControllerState& state, const ReplyRules& rules,
                               std::uint32_t seed, Turnaround turnaround)
    : m_random(seed), m_turnaround(turnaround)
{
    for (const std::uint8_t address : addresses) {
        ControllerState own = state;
        own.address = address;
        m_controllers.emplace_back(own, rules);
    }
}

ControllerLine::Outcome ControllerLine::apply(std::span<const std::uint8_t> frame)
{
    Outcome outcome;
    std::vector<std::vector<std::uint8_t>> replies;
    for (Controller& controller : m_controllers) {
        switch (controller.apply(frame)) {
        case Reaction::SettingsChanged:
            outcome.settingsChanged = true;
            break;
        case Reaction::DisplayChanged:
            outcome.displayChanged = true;
            break;
        case Reaction::ReplyDue:
            replies.push_back(controller.reply(frame));
            break;
        case Reaction::None:
            break;
        }
    }
    if (replies.size() <= 1) {
        outcome.answer = replies.empty() ? std::vector<std::uint8_t>{} : replies.front();
        return outcome;
    }
    const auto firstBits =
        static_cast<int>(kBitsPerByte * std::max<std::size_t>(replies[0].size(), 1));
    outcome.answer = collide(replies, offsets(replies.size(), firstBits));
    return outcome;
}

std::vector<int> ControllerLine::offsets(std::size_t replies, int firstBits)
{
    std::vector<int> offsets{0};
    if (m_turnaround == Turnaround::Drawn) {
        // Controllers turn round in their own time: each later one starts
        // somewhere within the first one's reply, not always at the same bit.
        std::uniform_int_distribution<int> bit(0, firstBits - 1);
        for (std::size_t i = 1; i < replies; ++i)
            offsets.push_back(bit(m_random));
        return offsets;
    }
    // In step: a bit drawn once for each controller and kept. Never the
    // first one's own bit, so that the replies garble as on a line.
    std::uniform_int_distribution<int> bit(1, std::max(1, firstBits - 1));
    while (m_steps.size() + 1 < replies)
        m_steps.push_back(bit(m_random));
    for (std::size_t i = 1; i < replies; ++i)
        offsets.push_back(std::min(m_steps[i - 1], std::max(1, firstBits - 1)));
    return offsets;
}

std::vector<std::uint8_t> collide(const std::vector<std::vector<std::uint8_t>>& replies,
                                  const std::vector<int>& offsetBits)
{
    // The pair's level bit by bit: idle high; a driver sending a 0 wins.
    std::size_t length = 0;
    for (std::size_t i = 0; i < replies.size(); ++i)
        length = std::max(length, static_cast<std::size_t>(offsetBits[i]) +
                                      kBitsPerByte * replies[i].size());
    std::vector<bool> level(length + kBitsPerByte, true);
    for (std::size_t i = 0; i < replies.size(); ++i)
        for (std::size_t j = 0; j < replies[i].size(); ++j) {
            const std::size_t start = static_cast<std::size_t>(offsetBits[i]) + kBitsPerByte * j;
            level[start] = false; // start bit
            for (int bit = 0; bit < 8; ++bit)
                if (!((replies[i][j] >> bit) & 1))
                    level[start + 1 + static_cast<std::size_t>(bit)] = false;
        }
    // The receiving UART: a start bit, eight data bits (low first), and
    // whatever the stop bit holds.
    std::vector<std::uint8_t> received;
    for (std::size_t t = 0; t + kBitsPerByte <= level.size();) {
        if (level[t]) {
            ++t;
            continue;
        }
        std::uint8_t byte = 0;
        for (int bit = 0; bit < 8; ++bit)
            byte |= static_cast<std::uint8_t>(level[t + 1 + static_cast<std::size_t>(bit)]) << bit;
        received.push_back(byte);
        t += kBitsPerByte;
    }
    return received;
}

} // namespace tarnellcd::sim
