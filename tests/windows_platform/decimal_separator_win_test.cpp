// The user's decimal separator reaches the conversions (run under Wine with
// the locale that TARNELLCD_EXPECTED_SEPARATOR goes with).
#include "protocol/number_text.h"
#include "settings/decimal_separator.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace tarnellcd {
namespace {

TEST(WindowsDecimalSeparator, IsTheUsersRegionalSetting)
{
    const char* expected = std::getenv("TARNELLCD_EXPECTED_SEPARATOR");
    if (!expected)
        GTEST_SKIP() << "set TARNELLCD_EXPECTED_SEPARATOR to the locale's separator";
    const std::string separator = userDecimalSeparator();
    EXPECT_EQ(separator, expected);
    EXPECT_EQ(toDecimal("7" + separator + "5", separator), 7.5);
}

} // namespace
} // namespace tarnellcd
