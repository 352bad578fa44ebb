/*
 * Formats frames as JSON log lines and looks up a frame's name and length by its code byte. Both
 * lookups go through one table, so they agree on which codes are known. Callers supply the time,
 * direction, kind and checksum result; the formatter verifies none of them.
 */
#include "protocol/frame_log.h"

#include "protocol/command_frame.h"
#include "protocol/hex.h"
#include "protocol/text_frame.h"

#include <array>
#include <charconv>
#include <chrono>
#include <cstdio>

namespace tarnellcd {
namespace {

struct FrameKind {
    std::uint8_t code;
    std::size_t length;
    std::string_view name;
};

// A new command needs a row here, or it is logged as "unknown" with length 0.
constexpr std::array<FrameKind, 4> kFrameKinds{{
    {static_cast<std::uint8_t>(CommandCode::SetAddressTiming), 8, "set_address_timing"},
    {static_cast<std::uint8_t>(CommandCode::SetLockConfirm), 8, "set_lock_confirm"},
    {static_cast<std::uint8_t>(CommandCode::ReplyRequest), 8, "reply_request"},
    {kTextCode, 48, "text"},
}};

const FrameKind* kindOf(std::uint8_t code)
{
    for (const FrameKind& kind : kFrameKinds)
        if (kind.code == code)
            return &kind;
    return nullptr;
}

} // namespace

std::string_view frameKindName(std::uint8_t code)
{
    const FrameKind* kind = kindOf(code);
    return kind ? kind->name : "unknown";
}

std::size_t frameLengthForCode(std::uint8_t code)
{
    const FrameKind* kind = kindOf(code);
    return kind ? kind->length : 0;
}

double monotonicMs()
{
    // A steady clock does not jump when the system time is set, so differences between log lines
    // hold; it gives no time of day.
    const auto now = std::chrono::steady_clock::now().time_since_epoch();
    return std::chrono::duration<double, std::milli>(now).count();
}

// The parameter hides the function of the same name: the line carries the moment the caller
// passes, not the moment of formatting.
std::string frameLogLine(double monotonicMs, std::string_view direction,
                         std::span<const std::uint8_t> bytes, std::string_view kind, bool crcOk)
{
    // JSON wants a point whatever the user's locale: to_chars ignores it.
    char time[32];
    // to_chars writes no terminating null, so the text's end is taken from written.ptr. Three
    // decimals are always written: 12.5 becomes 12.500.
    const auto written =
        std::to_chars(time, time + sizeof time, monotonicMs, std::chars_format::fixed, 3);
    // The fields are numbers, hex and fixed names: nothing needs escaping.
    std::string line = "{\"t_ms\":" + std::string(time, written.ptr) + ",\"dir\":\"" +
                       std::string(direction) + "\",\"hex\":\"" + toHex(bytes) + "\"";
    if (!kind.empty())
        line += ",\"kind\":\"" + std::string(kind) + "\",\"crc_ok\":" + (crcOk ? "true" : "false");
    return line + "}";
}

} // namespace tarnellcd
