#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace tarnellcd::sim {

// What the simulated controller keeps and how it answers, with no I/O.
struct ControllerState {
    std::uint8_t address = 1;
    std::uint8_t gateTimeout = 75; // tenths of a second
    std::uint8_t alarmTime = 80;   // tenths
    std::uint8_t delay = 210;      // units
    std::uint8_t openTime = 10;    // tenths
    std::uint8_t confirmation = 1; // 1..4
    std::array<std::string, 4> lines{std::string(20, ' '), std::string(20, ' '),
                                     std::string(20, ' '), std::string(20, ' ')}; // Windows-1250
};

struct ReplyRules {
    std::size_t replyBytes = 8; // how many bytes of the reply frame go out
    bool silent = false;        // never answer
    // Another controller's reply form: these bytes whatever was asked, or a
    // copy of the request itself. The reply frame when neither is set.
    std::vector<std::uint8_t> givenReply;
    bool copyRequest = false;
};

enum class Reaction { None, SettingsChanged, DisplayChanged, ReplyDue };

class Controller {
  public:
    explicit Controller(ControllerState state = {}, ReplyRules rules = {})
        : m_state(std::move(state)), m_rules(rules)
    {
    }

    // Applies one valid frame: 0x7F/0x7E to the broadcast address or this
    // one change the settings, 0x10 for this address changes two display
    // lines, 0x04 for this address asks for a reply.
    Reaction apply(std::span<const std::uint8_t> frame);

    // The reply to `request`: by default address, 0x04, gate timeout,
    // alarm, delay, open time, Crc16 high byte first, cut or padded with
    // zeros to the configured length; or the reply form the rules give.
    std::vector<std::uint8_t> reply(std::span<const std::uint8_t> request) const;

    const ControllerState& state() const { return m_state; }
    const ReplyRules& rules() const { return m_rules; }

  private:
    bool forMe(std::uint8_t destination, bool broadcastToo) const;

    ControllerState m_state;
    ReplyRules m_rules;
};

} // namespace tarnellcd::sim
