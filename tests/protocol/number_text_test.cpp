/*
 * Checks the conversions from field text to whole numbers, decimals and tenths. Each table row
 * gives either the expected value or nullopt, and for nullopt the test demands a ConversionError
 * that quotes the field text unchanged. The tests for tenths() start from toDecimal() where the
 * digits matter, because that is where rounding in the double could cost a tenth.
 */
#include "protocol/errors.h"
#include "protocol/number_text.h"

#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <ostream>
#include <string>

namespace tarnellcd {
namespace {

// Row names are the inputs, spelled out where they hold characters a test
// name cannot.
struct WholeCase {
    const char* name;
    const char* text;
    std::optional<std::int32_t> expected; // nullopt: the conversion fails
};

// Shown in test listings instead of the row's raw bytes.
void PrintTo(const WholeCase& row, std::ostream* out) { *out << row.name; }

class WholeConversion : public testing::TestWithParam<WholeCase> {};

TEST_P(WholeConversion, AcceptsOrFailsWithTheFieldText)
{
    const WholeCase& row = GetParam();
    if (row.expected) {
        EXPECT_EQ(toWhole(row.text), *row.expected);
        // Rows that must succeed end here; the rest of the test expects an exception.
        return;
    }
    try {
        toWhole(row.text);
        FAIL() << "accepted";
    } catch (const ConversionError& e) {
        // The right side is a std::string, so the characters are compared and not the pointers.
        // The text is quoted with its blanks, so "24 " appears as '24 '.
        EXPECT_EQ(e.what(), "'" + std::string(row.text) + "' is not a valid integer value");
    }
}

// Leading spaces are skipped, but a trailing space or a tab is refused. Hex may start with $, x or
// 0x, without a sign, and fills the 32 bits as a pattern: $FFFFFF05 is -251. Leading zeros do not
// count toward its eight digits. Decimal values end at 2147483647 in both directions, so
// -2147483648 fails.
INSTANTIATE_TEST_SUITE_P(
    Rows, WholeConversion,
    testing::Values(
        WholeCase{"one", "1", 1}, WholeCase{"leading_space", " 24", 24}, WholeCase{"plus", "+5", 5},
        WholeCase{"minus_zero", "-0", 0}, WholeCase{"leading_zeros", "007", 7},
        WholeCase{"max", "2147483647", 2147483647},
        WholeCase{"min_plus_one", "-2147483647", -2147483647}, WholeCase{"dollar_F6", "$F6", 246},
        WholeCase{"dollar_lower_f6", "$f6", 246}, WholeCase{"x_1F", "x1F", 31},
        WholeCase{"X_1F", "X1F", 31}, WholeCase{"0x10", "0x10", 16}, WholeCase{"0X10", "0X10", 16},
        WholeCase{"dollar_FFFFFF05", "$FFFFFF05", -251},
        WholeCase{"hex_leading_zeros", "$000000001", 1},
        WholeCase{"trailing_space", "24 ", std::nullopt}, WholeCase{"empty", "", std::nullopt},
        WholeCase{"blanks", "   ", std::nullopt}, WholeCase{"abc", "abc", std::nullopt},
        WholeCase{"digits_then_letter", "12a", std::nullopt},
        WholeCase{"inner_space", "1 2", std::nullopt},
        WholeCase{"too_large", "2147483648", std::nullopt},
        WholeCase{"int_min", "-2147483648", std::nullopt},
        WholeCase{"nine_hex_digits", "$100000000", std::nullopt},
        WholeCase{"sign_only", "+", std::nullopt}, WholeCase{"dollar_only", "$", std::nullopt},
        WholeCase{"0x_only", "0x", std::nullopt}, WholeCase{"signed_hex", "-$5", std::nullopt},
        WholeCase{"tab", "\t1", std::nullopt}, WholeCase{"decimal", "7,5", std::nullopt}),
    [](const auto& info) { return std::string(info.param.name); });

struct DecimalCase {
    const char* name;
    const char* text;
    const char* separator;
    std::optional<double> expected;
};

// Shown in test listings instead of the row's raw bytes.
void PrintTo(const DecimalCase& row, std::ostream* out) { *out << row.name; }

class DecimalConversion : public testing::TestWithParam<DecimalCase> {};

TEST_P(DecimalConversion, AcceptsOrFailsWithTheFieldText)
{
    const DecimalCase& row = GetParam();
    if (row.expected) {
        // An exact comparison: the result must be the very double the compiler makes of the
        // literal.
        EXPECT_EQ(toDecimal(row.text, row.separator), *row.expected);
        return;
    }
    try {
        toDecimal(row.text, row.separator);
        FAIL() << "accepted";
    } catch (const ConversionError& e) {
        EXPECT_EQ(e.what(), "'" + std::string(row.text) + "' is not a valid floating point value");
    }
}

// Unlike whole numbers, decimals may have trailing spaces. Digits may be missing on one side of
// the separator or even on both, and an E without digits counts as exponent zero, but an exponent
// alone is refused. Values too small become 0, while values too large fail: 1,8E308 is just above
// the largest double. A zero mantissa stays 0 under any exponent, as 0E999 shows.
INSTANTIATE_TEST_SUITE_P(
    Rows, DecimalConversion,
    testing::Values(
        DecimalCase{"comma_7_5", "7,5", ",", 7.5}, DecimalCase{"trailing_space", "7,5 ", ",", 7.5},
        DecimalCase{"leading_space", "  7,5", ",", 7.5}, DecimalCase{"whole", "8", ",", 8.0},
        DecimalCase{"negative", "-2,5", ",", -2.5}, DecimalCase{"plus", "+2", ",", 2.0},
        DecimalCase{"no_integer_part", ",5", ",", 0.5}, DecimalCase{"no_fraction", "7,", ",", 7.0},
        DecimalCase{"separator_only", ",", ",", 0.0},
        DecimalCase{"exponent", "1,5E20", ",", 1.5e20},
        DecimalCase{"small_exponent", "1e-2", ",", 0.01},
        DecimalCase{"exponent_no_digits", "1E", ",", 1.0},
        DecimalCase{"exponent_sign_only", "1E+", ",", 1.0},
        DecimalCase{"exponent_leading_zeros", "1E0000000002", ",", 100.0},
        DecimalCase{"underflow_is_zero", "1E-400", ",", 0.0},
        DecimalCase{"zero_huge_exponent", "0E999", ",", 0.0},
        DecimalCase{"point_under_point", "7.5", ".", 7.5},
        DecimalCase{"point_under_comma", "7.5", ",", std::nullopt},
        DecimalCase{"comma_under_point", "7,5", ".", std::nullopt},
        DecimalCase{"empty", "", ",", std::nullopt},
        DecimalCase{"blanks", "   ", ",", std::nullopt},
        DecimalCase{"abc", "abc", ",", std::nullopt},
        DecimalCase{"exponent_alone", "E5", ",", std::nullopt},
        DecimalCase{"sign_only", "-", ",", std::nullopt},
        DecimalCase{"inner_space", "1 2", ",", std::nullopt},
        DecimalCase{"tab", "\t1", ",", std::nullopt}, DecimalCase{"hex", "0x10", ",", std::nullopt},
        DecimalCase{"overflow", "1E500", ",", std::nullopt},
        DecimalCase{"too_large_mantissa", "1,8E308", ",", std::nullopt},
        DecimalCase{"exponent_digits_past_500", "1E5000", ",", std::nullopt},
        DecimalCase{"two_separators", "1,2,3", ",", std::nullopt}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Tenths, EveryOneDecimalTextGivesExactlyItsTenths)
{
    // The settings fields hold 0,1 to 25,0; go well past that.
    for (int n = 0; n <= 99999; ++n) {
        // For n = 75 this gives "7,5", and the last text is "9999,9".
        const std::string text = std::to_string(n / 10) + "," + std::to_string(n % 10);
        ASSERT_EQ(tenths(toDecimal(text, ",")), n) << text;
    }
}

TEST(Tenths, FurtherDigitsAreDroppedTowardZero)
{
    // 2,3 has no exact double, and the nearest one lies slightly below it. Cutting the exact
    // product would give 22, so this row and the loop above guard the result 23.
    EXPECT_EQ(tenths(toDecimal("2,3", ",")), 23);
    EXPECT_EQ(tenths(toDecimal("7,55", ",")), 75);
    EXPECT_EQ(tenths(toDecimal("0,19", ",")), 1);
    // Toward zero means -1,9 tenths become -1; rounding down would give -2.
    EXPECT_EQ(tenths(toDecimal("-0,19", ",")), -1);
    EXPECT_EQ(tenths(toDecimal("12,25", ",")), 122);
}

TEST(Tenths, ProductsOutOfRangeFailWithTheirMessages)
{
    const auto messageOf = [](double value) {
        try {
            tenths(value);
        } catch (const ConversionError& e) {
            return std::string(e.what());
        }
        // Returned when nothing was thrown, so a missing exception shows up in the comparison.
        return std::string("no error");
    };
    // Ten times 1e300 is still a finite double but far outside 64 bits, which gives the first
    // message. Ten times 1.7e308 is no longer finite and gives the other.
    EXPECT_EQ(messageOf(1e300), "Invalid floating point operation");
    EXPECT_EQ(messageOf(-1e19), "Invalid floating point operation");
    EXPECT_EQ(messageOf(1.7e308), "Floating point overflow");
    // The product is -2^63, the lowest 64-bit value, which is still accepted.
    EXPECT_EQ(tenths(-922337203685477580.8), INT64_MIN);
}

} // namespace
} // namespace tarnellcd
