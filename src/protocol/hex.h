#pragma once

#include <cstdint>
#include <span>
#include <string>

namespace tarnellcd {

// "00 7F 01": upper-case byte pairs separated by single spaces.
std::string toHex(std::span<const std::uint8_t> bytes);

} // namespace tarnellcd
