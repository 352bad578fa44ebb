/*
 * Checks the conversion between UTF-8 text and single Windows-1250 bytes in both directions.
 * Encoded bytes are compared as hex through hexOf(), so a mismatch prints readably, and bad input
 * must turn into question marks instead of failing.
 */
#include "protocol/cp1250.h"
#include "protocol/hex.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tarnellcd {
namespace {

std::string hexOf(const std::string& bytes)
{
    return toHex(std::vector<std::uint8_t>(bytes.begin(), bytes.end()));
}

TEST(Cp1250, PolishLettersTakeTheirCodes)
{
    EXPECT_EQ(hexOf(encodeCp1250("ąćęłńóśźż")), "B9 E6 EA B3 F1 F3 9C 9F BF");
    EXPECT_EQ(hexOf(encodeCp1250("ĄĆĘŁŃÓŚŹŻ")), "A5 C6 CA A3 D1 D3 8C 8F AF");
}

TEST(Cp1250, CharactersWithoutACodeAndBrokenUtf8BecomeQuestionMarks)
{
    EXPECT_EQ(encodeCp1250("a\u00E6b"), "a?b");     // æ is not in 1250
    EXPECT_EQ(encodeCp1250("x\U0001F600y"), "x?y"); // outside the BMP
    // Broken UTF-8 costs one question mark per byte here: one for the cut sequence, two for the
    // overlong pair, three for the surrogate.
    EXPECT_EQ(encodeCp1250("\xC4"), "?");           // cut sequence
    EXPECT_EQ(encodeCp1250("\xC0\xAF"), "??");      // overlong '/'
    EXPECT_EQ(encodeCp1250("\xED\xA0\x80"), "???"); // surrogate
    EXPECT_EQ(encodeCp1250("A\x81Z"), "A?Z");       // lone continuation
}

TEST(Cp1250, EveryAssignedByteRoundTrips)
{
    // Starts at 1, so the zero byte is not covered.
    for (int b = 1; b < 256; ++b) {
        const std::string byte(1, static_cast<char>(b));
        const std::string text = decodeCp1250(byte);
        if (text == "\uFFFD")
            continue; // the five unassigned bytes
        EXPECT_EQ(encodeCp1250(text), byte) << "byte " << b;
    }
    EXPECT_EQ(decodeCp1250("\x81"), "\uFFFD");
}

} // namespace
} // namespace tarnellcd
