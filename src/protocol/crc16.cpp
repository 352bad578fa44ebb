/*
 * Computes the checksum a byte at a time from two lookup tables built at compile time.
 */
#include "protocol/crc16.h"

#include <array>

namespace tarnellcd {
namespace {

struct CrcTables {
    std::array<std::uint8_t, 256> low{};  // bits 7-0 of the table value
    std::array<std::uint8_t, 256> high{}; // bits 15-8
};

constexpr CrcTables makeTables()
{
    CrcTables tables;
    for (unsigned i = 0; i < 256; ++i) {
        unsigned value = i;
        for (int step = 0; step < 8; ++step)
            value = (value & 1U) ? (value >> 1) ^ 0xA001U : value >> 1;
        tables.low[i] = static_cast<std::uint8_t>(value & 0xFFU);
        tables.high[i] = static_cast<std::uint8_t>(value >> 8);
    }
    return tables;
}

constexpr CrcTables kTables = makeTables();
// Entry 1 is 0xC0C1, split into low 0xC1 and high 0xC0; a wrong polynomial or swapped halves would
// stop the build.
static_assert(kTables.low[1] == 0xC1 && kTables.low[3] == 0x40);
static_assert(kTables.high[1] == 0xC0 && kTables.high[4] == 0xC3);

} // namespace

std::uint16_t Crc16(const std::uint8_t* bytes, std::uint8_t count)
{
    std::uint8_t hi = 0xFF;
    std::uint8_t lo = 0xFF;
    for (unsigned n = 0; n < count; ++n) {
        const std::uint8_t i = bytes[n] ^ lo;
        // The old hi is needed here, so lo is updated first. For the single byte 0x01, i is 0xFE
        // and the result is 0x807E; no bytes give 0xFFFF.
        lo = hi ^ kTables.low[i];
        hi = kTables.high[i];
    }
    return static_cast<std::uint16_t>(hi << 8 | lo);
}

} // namespace tarnellcd
