#include "sim/controller_line.h"

#include <algorithm>

namespace tarnellcd::sim {

ControllerLine::ControllerLine(const std::vector<std::uint8_t>& addresses,
                               const ControllerState& state, const ReplyRules& rules)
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
            replies.push_back(controller.reply());
            break;
        case Reaction::None:
            break;
        }
    }
    outcome.answer = replies.size() == 1 ? replies.front() : collide(replies);
    return outcome;
}

std::vector<std::uint8_t> collide(const std::vector<std::vector<std::uint8_t>>& replies)
{
    std::vector<std::uint8_t> line;
    std::size_t longest = 0;
    for (const auto& reply : replies)
        longest = std::max(longest, reply.size());
    for (std::size_t i = 0; i < longest; ++i)
        for (const auto& reply : replies)
            if (i < reply.size())
                line.push_back(reply[i]);
    return line;
}

} // namespace tarnellcd::sim
