/*
 * Checks Crc16 in two ways: against known values, and against a slow bit-by-bit calculation that
 * shares no table with it. Both go through crcOf(), which hands over a vector's data and length.
 */
#include "protocol/crc16.h"

#include <gtest/gtest.h>

#include <ostream>
#include <random>
#include <string>
#include <vector>

namespace tarnellcd {
namespace {

// Bit by bit, straight from the definition, to check the table-driven code.
std::uint16_t referenceCrc(const std::vector<std::uint8_t>& bytes)
{
    // Starting from 0xFFFF is why the "empty" row expects 0xFFFF: with no bytes the start value
    // comes back unchanged.
    std::uint16_t crc = 0xFFFF;
    for (const std::uint8_t byte : bytes) {
        crc ^= byte;
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc & 1) ? static_cast<std::uint16_t>((crc >> 1) ^ 0xA001) : crc >> 1;
    }
    return crc;
}

std::uint16_t crcOf(const std::vector<std::uint8_t>& bytes)
{
    // The length travels as one byte, so a vector may hold 255 bytes at most; 256 would be passed
    // as 0.
    return Crc16(bytes.data(), static_cast<std::uint8_t>(bytes.size()));
}

struct CrcCase {
    const char* name;
    std::vector<std::uint8_t> bytes;
    std::uint16_t expected;
};

// Shown in test listings instead of the row's raw bytes.
void PrintTo(const CrcCase& row, std::ostream* out) { *out << row.name; }

class Crc16Known : public testing::TestWithParam<CrcCase> {};

TEST_P(Crc16Known, MatchesPublishedValue)
{
    EXPECT_EQ(crcOf(GetParam().bytes), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Catalogue, Crc16Known,
    testing::Values(CrcCase{"empty", {}, 0xFFFF},
                    CrcCase{
                        "ascii_123456789", {'1', '2', '3', '4', '5', '6', '7', '8', '9'}, 0x4B37},
                    CrcCase{"modbus_read_01_03", {0x01, 0x03, 0x00, 0x00, 0x00, 0x01}, 0x0A84},
                    CrcCase{"default_7F_frame", {0x00, 0x7F, 0x01, 0x4B, 0x50, 0xD2}, 0x66D8}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Crc16, AgreesWithBitwiseDefinitionOnEveryByteAndRandomRuns)
{
    for (int b = 0; b < 256; ++b) {
        const std::vector<std::uint8_t> one{static_cast<std::uint8_t>(b)};
        ASSERT_EQ(crcOf(one), referenceCrc(one)) << "byte " << b;
    }
    // The fixed seed repeats the same runs each time, so a failure can be reproduced.
    std::mt19937 random(1250);
    for (int run = 0; run < 200; ++run) {
        // The remainder gives lengths 0 to 255, the whole range crcOf() can pass on.
        std::vector<std::uint8_t> bytes(random() % 256);
        for (auto& byte : bytes)
            byte = static_cast<std::uint8_t>(random());
        ASSERT_EQ(crcOf(bytes), referenceCrc(bytes)) << "length " << bytes.size();
    }
}

} // namespace
} // namespace tarnellcd
