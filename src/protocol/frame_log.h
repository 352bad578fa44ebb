#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace tarnellcd {

// One JSON line (no newline) describing bytes that crossed the line, shared
// by the simulator's and the command line's logs so they can be put side by
// side: {"t_ms":12.345,"dir":"rx","hex":"00 7F ...","kind":"...","crc_ok":true}
// `t_ms` is the monotonic clock in milliseconds; `kind` and `crc_ok` are
// left out when `kind` is empty.
std::string frameLogLine(double monotonicMs, std::string_view direction,
                         std::span<const std::uint8_t> bytes, std::string_view kind = {},
                         bool crcOk = true);

// The monotonic clock in milliseconds (the same clock in every process).
double monotonicMs();

// The name of a frame kind by its code byte: "set_address_timing",
// "set_lock_confirm", "reply_request", "text", or "unknown".
std::string_view frameKindName(std::uint8_t code);

// The frame length for a code byte, or 0 for a code the controller does not
// know.
std::size_t frameLengthForCode(std::uint8_t code);

} // namespace tarnellcd
