/*
 * Keeps one simulated controller's state and decides what a frame does to it. A frame goes through
 * apply first; when that returns ReplyDue, the caller asks reply for the bytes, which are built
 * from the state as it stands then.
 */
#include "sim/controller.h"

#include "protocol/command_frame.h"
#include "protocol/text_frame.h"

namespace tarnellcd::sim {

bool Controller::forMe(std::uint8_t destination, bool broadcastToo) const
{
    return destination == m_state.address || (broadcastToo && destination == kBroadcastAddress);
}

Reaction Controller::apply(std::span<const std::uint8_t> frame)
{
    const std::uint8_t code = frame[1];
    // The bytes are read without a length test, so the caller must pass a whole frame. The new
    // address counts from the next frame on.
    if (code == static_cast<std::uint8_t>(CommandCode::SetAddressTiming) && forMe(frame[0], true)) {
        m_state.address = frame[2];
        m_state.gateTimeout = frame[3];
        m_state.alarmTime = frame[4];
        m_state.delay = frame[5];
        return Reaction::SettingsChanged;
    }
    if (code == static_cast<std::uint8_t>(CommandCode::SetLockConfirm) && forMe(frame[0], true)) {
        m_state.openTime = frame[2];
        m_state.confirmation = frame[3];
        return Reaction::SettingsChanged;
    }
    if (code == kTextCode && frame.size() == 48 && forMe(frame[0], false) &&
        (frame[5] == 1 || frame[5] == 2)) {
        const std::size_t first = frame[5] == 1 ? 0 : 2;
        m_state.lines[first].assign(frame.begin() + 6, frame.begin() + 26);
        m_state.lines[first + 1].assign(frame.begin() + 26, frame.begin() + 46);
        return Reaction::DisplayChanged;
    }
    if (code == static_cast<std::uint8_t>(CommandCode::ReplyRequest) && forMe(frame[0], false))
        return m_rules.silent ? Reaction::None : Reaction::ReplyDue;
    return Reaction::None;
}

std::vector<std::uint8_t> Controller::reply(std::span<const std::uint8_t> request) const
{
    // A copy wins over givenReply when both are set, and neither is cut to replyBytes.
    if (m_rules.copyRequest)
        return {request.begin(), request.end()};
    if (!m_rules.givenReply.empty())
        return m_rules.givenReply;
    const CommandFrame frame = buildCommandFrame(
        m_state.address, CommandCode::ReplyRequest,
        {m_state.gateTimeout, m_state.alarmTime, m_state.delay, m_state.openTime});
    std::vector<std::uint8_t> bytes(frame.begin(), frame.end());
    // With replyBytes 5 the 8-byte frame loses its last three bytes, checksum included; with 10 it
    // gains two zeros.
    bytes.resize(m_rules.replyBytes, 0x00);
    return bytes;
}

} // namespace tarnellcd::sim
