/*
 * Checks which texts inRange() accepts for each settings field, one table row per text. The rows
 * sit on both sides of the limits, and they also show which spellings of a number are read at all.
 * Text that is no number must give false; an exception would fail the row.
 */
#include "protocol/field_rules.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

namespace tarnellcd {
namespace {

struct RangeCase {
    const char* name;
    Field field;
    const char* text;
    const char* separator;
    // True when inRange() must accept the text.
    bool stays;
};

// Shown in test listings instead of the row's raw bytes.
void PrintTo(const RangeCase& row, std::ostream* out) { *out << row.name; }

class RangeCheck : public testing::TestWithParam<RangeCase> {};

TEST_P(RangeCheck, KeepsOrResetsTheText)
{
    const RangeCase& row = GetParam();
    EXPECT_EQ(inRange(row.field, row.text, row.separator), row.stays);
}

// Address runs from 1 to 246, also in hex: $F6 is 246 and passes, $F7 is 247 and does not. The
// gate timeout runs from 1 to 25, and the open time starts at 0,1, which may be written 1E-1. A
// trailing space is refused in the address but accepted in the timeout, and a decimal text must
// use the separator given in its row.
INSTANTIATE_TEST_SUITE_P(
    Rows, RangeCheck,
    testing::Values(RangeCase{"address_0", Field::Address, "0", ",", false},
                    RangeCase{"address_1", Field::Address, "1", ",", true},
                    RangeCase{"address_246", Field::Address, "246", ",", true},
                    RangeCase{"address_247", Field::Address, "247", ",", false},
                    RangeCase{"address_empty", Field::Address, "", ",", false},
                    RangeCase{"address_leading_space", Field::Address, " 24", ",", true},
                    RangeCase{"address_trailing_space", Field::Address, "24 ", ",", false},
                    RangeCase{"address_dollar_F6", Field::Address, "$F6", ",", true},
                    RangeCase{"address_dollar_F7", Field::Address, "$F7", ",", false},
                    RangeCase{"timeout_1", Field::GateTimeout, "1", ",", true},
                    RangeCase{"timeout_25_0", Field::GateTimeout, "25,0", ",", true},
                    RangeCase{"timeout_0_9", Field::GateTimeout, "0,9", ",", false},
                    RangeCase{"timeout_25_1", Field::GateTimeout, "25,1", ",", false},
                    RangeCase{"timeout_trailing_space", Field::GateTimeout, "7,5 ", ",", true},
                    RangeCase{"timeout_point_under_comma", Field::GateTimeout, "7.5", ",", false},
                    RangeCase{"timeout_point_under_point", Field::GateTimeout, "7.5", ".", true},
                    RangeCase{"alarm_abc", Field::AlarmTime, "abc", ",", false},
                    RangeCase{"alarm_overflow", Field::AlarmTime, "1E999", ",", false},
                    RangeCase{"delay_255", Field::Delay, "255", ",", true},
                    RangeCase{"delay_256", Field::Delay, "256", ",", false},
                    RangeCase{"open_time_0_1", Field::OpenTime, "0,1", ",", true},
                    RangeCase{"open_time_1E-1", Field::OpenTime, "1E-1", ",", true},
                    RangeCase{"open_time_0_09", Field::OpenTime, "0,09", ",", false},
                    RangeCase{"open_time_25", Field::OpenTime, "25", ",", true}),
    [](const auto& info) {
        // GoogleTest does not accept a hyphen in a test name, so open_time_1E-1 becomes
        // open_time_1E_1. Names must still differ after the change.
        std::string name = info.param.name;
        for (char& c : name)
            if (c == '-')
                c = '_';
        return name;
    });

} // namespace
} // namespace tarnellcd
