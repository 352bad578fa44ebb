/*
 * Checks how formatGeneral() writes a double with up to 15 significant digits and a chosen decimal
 * separator. A table fixes the exact texts, above all where fixed notation changes to scientific.
 * A random test then sends values through formatGeneral() and back through toDecimal(), so the two
 * must agree.
 */
#include "protocol/general_format.h"
#include "protocol/number_text.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <ostream>
#include <random>
#include <string>

namespace tarnellcd {
namespace {

struct FormatCase {
    const char* name;
    double value;
    const char* separator;
    const char* expected;
};

void PrintTo(const FormatCase& row, std::ostream* out) { *out << row.name; }

class GeneralFormat : public testing::TestWithParam<FormatCase> {};

TEST_P(GeneralFormat, WritesFifteenSignificantDigits)
{
    EXPECT_EQ(formatGeneral(GetParam().value, GetParam().separator), GetParam().expected);
}

// Fixed notation reaches from 0,0001 up to fifteen digits before the separator; 0.00001 and 1e15
// already take an exponent, written without plus sign or padding. Negative zero loses its sign.
// 0.1 + 0.2 is slightly above 0.3 as a double, and rounding to 15 digits removes the difference.
INSTANTIATE_TEST_SUITE_P(
    Rows, GeneralFormat,
    testing::Values(FormatCase{"seven_and_a_half", 7.5, ",", "7,5"},
                    FormatCase{"eight", 8, ",", "8"}, FormatCase{"zero", 0, ",", "0"},
                    FormatCase{"negative_zero", -0.0, ",", "0"},
                    FormatCase{"five_hundredths", 0.05, ",", "0,05"},
                    FormatCase{"smallest_fixed", 0.0001, ",", "0,0001"},
                    FormatCase{"largest_scientific_small", 0.00001, ",", "1E-5"},
                    FormatCase{"large_scientific", 1.5e20, ",", "1,5E20"},
                    FormatCase{"ten_to_fifteen", 1e15, ",", "1E15"},
                    FormatCase{"fifteen_nines", 999999999999999.0, ",", "999999999999999"},
                    FormatCase{"negative", -2.5, ",", "-2,5"},
                    FormatCase{"hundreds", 210, ",", "210"},
                    FormatCase{"rounded_to_fifteen_digits", 0.1 + 0.2, ",", "0,3"},
                    FormatCase{"twelve_and_a_quarter", 12.25, ",", "12,25"},
                    FormatCase{"point_separator", 7.5, ".", "7.5"},
                    FormatCase{"tiny_negative", -1.25e-300, ",", "-1,25E-300"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(GeneralFormat, FifteenDigitValuesReadBackUnchanged)
{
    std::mt19937_64 random(15);
    // Exactly 15 digits, the number a double is sure to keep. With exponents from -320 to 290 the
    // values stay between about 1e-306 and 1e305, clear of overflow and of the less precise
    // subnormal range.
    std::uniform_int_distribution<long long> mantissa(100000000000000LL, 999999999999999LL);
    std::uniform_int_distribution<int> exponent(-320, 290);
    for (int i = 0; i < 20000; ++i) {
        char text[64];
        std::snprintf(text, sizeof text, "%llde%d", mantissa(random), exponent(random));
        // The text has no decimal point, so std::stod reads it the same in any locale. Odd rounds
        // are negative.
        const double value = std::stod(text) * (i % 2 ? -1 : 1);
        ASSERT_EQ(toDecimal(formatGeneral(value, ","), ","), value) << text;
    }
}

} // namespace
} // namespace tarnellcd
