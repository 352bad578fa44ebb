#pragma once

#include <array>
#include <cstdint>
#include <string_view>

namespace tarnellcd {

// 48 bytes: address, 0x10, three zero bytes, the line pair (1 = display lines
// 1 and 2, 2 = lines 3 and 4), two lines of 20 character bytes, Crc16 of bytes
// 0-45 (high byte first).
using TextFrame = std::array<std::uint8_t, 48>;

inline constexpr std::uint8_t kTextCode = 0x10;
inline constexpr std::size_t kDisplayLineLength = 20;

// The lines are single-byte display text (see cp1250.h): each is padded with
// spaces to 20 bytes or cut at 20.
TextFrame buildTextFrame(std::uint8_t address, std::uint8_t pair, std::string_view line1,
                         std::string_view line2);

} // namespace tarnellcd
