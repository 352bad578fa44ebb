#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace tarnellcd {

// The value of one hex digit in either case; -1 for any other character.
int hexDigitValue(char c);

// "00 7F 01": upper-case byte pairs separated by single spaces.
std::string toHex(std::span<const std::uint8_t> bytes);

// The bytes of hex text as a log line or toHex writes it: pairs of digits
// in either case, spaces between them or none; nullopt for anything else
// (an odd digit, a stray character).
std::optional<std::vector<std::uint8_t>> fromHex(std::string_view text);

} // namespace tarnellcd
