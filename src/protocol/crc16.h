#pragma once

#include <cstdint>

namespace tarnellcd {

// CRC-16 of the Modbus serial line: reflected polynomial 0xA001 (0x8005),
// initial value 0xFFFF, no final XOR, bytes taken least significant bit first.
// Computed with the two 256-entry byte tables. `count` is 0..255 bytes.
// Note: our frames carry the result high byte first, unlike Modbus RTU.
std::uint16_t Crc16(const std::uint8_t* bytes, std::uint8_t count);

} // namespace tarnellcd
