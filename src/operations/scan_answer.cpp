/*
 * Stores timed bytes, judges from many windows whether the line echoes, and uses that verdict to
 * cut the echo off and find when a given reply byte came. The functions returning spans copy
 * nothing, so the heard bytes must outlive the result.
 */
#include "operations/scan_answer.h"

#include "operations/reply_counter.h"
#include "protocol/command_frame.h"
#include "protocol/crc16.h"

#include <algorithm>

namespace tarnellcd {

void Heard::add(std::span<const std::uint8_t> chunk, double at)
{
    bytes.insert(bytes.end(), chunk.begin(), chunk.end());
    // One time per byte keeps both vectors the same length; replyByteAt relies on it to use a
    // byte's position as its index here.
    atMs.insert(atMs.end(), chunk.size(), at);
}

void EchoEvidence::add(std::span<const std::uint8_t> request, std::span<const std::uint8_t> heard)
{
    if (echoLength(request, heard) == 0)
        ++m_without; // silence included: an echo would have come
    else
        ++m_withEcho;
}

EchoEvidence::Echo EchoEvidence::echo() const
{
    if (m_withEcho == 0 && m_without > 0)
        return Echo::No;
    if (m_withEcho + m_without < kWindowsToTell)
        return Echo::Unknown;
    // A tie counts as no echo: 4 windows with and 4 without give No, 5 and 3 give Yes.
    return m_withEcho > m_without ? Echo::Yes : Echo::No;
}

std::span<const std::uint8_t> replyPart(std::span<const std::uint8_t> request,
                                        std::span<const std::uint8_t> heard, bool echoes)
{
    return heard.subspan(echoes ? echoLength(request, heard) : 0);
}

std::span<const std::uint8_t> answerAfterEcho(std::span<const std::uint8_t> request,
                                              std::span<const std::uint8_t> heard)
{
    // All or nothing, unlike replyPart: 5 bytes of an 8-byte request stay in the answer.
    const bool echoed =
        heard.size() >= request.size() && std::equal(request.begin(), request.end(), heard.begin());
    return heard.subspan(echoed ? request.size() : 0);
}

std::optional<double> replyByteAt(const Heard& heard, std::span<const std::uint8_t> request,
                                  bool echoes, std::size_t n)
{
    // With an 8-byte echo the 6th reply byte has index 13. For n = 0 the unsigned sum can wrap, so
    // n is tested before the index is used.
    const std::size_t index = (echoes ? echoLength(request, heard.bytes) : 0) + n - 1;
    if (n == 0 || index >= heard.atMs.size())
        return std::nullopt;
    return heard.atMs[index];
}

std::string_view replyForm(std::uint8_t address, std::span<const std::uint8_t> request,
                           std::span<const std::uint8_t> reply)
{
    if (std::ranges::equal(reply, request))
        return "request_copy";
    constexpr auto kReplyCode = static_cast<std::uint8_t>(CommandCode::ReplyRequest);
    if (reply.size() == 8 && reply[0] == address && reply[1] == kReplyCode) {
        // The checksum covers the first six bytes and is compared high byte first.
        const std::uint16_t crc = Crc16(reply.data(), 6);
        if (reply[6] == (crc >> 8) && reply[7] == (crc & 0xFF))
            return "reply_frame";
    }
    return "other";
}

} // namespace tarnellcd
