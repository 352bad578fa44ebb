// The command line switches the console to UTF-8 for its Polish texts and
// gives the console back the code page it found.
#include "cli/console.h"

#include <windows.h>

#include <gtest/gtest.h>

namespace tarnellcd::cli {
namespace {

TEST(Utf8Console, GivesTheConsoleItsCodePageBack)
{
    if (GetConsoleOutputCP() == 0 && !AllocConsole())
        GTEST_SKIP() << "no console to be had here";
    ASSERT_TRUE(SetConsoleOutputCP(1250)); // a Polish Windows console's own
    {
        const Utf8Console console;
        EXPECT_EQ(GetConsoleOutputCP(), static_cast<UINT>(CP_UTF8));
    }
    EXPECT_EQ(GetConsoleOutputCP(), 1250U);
}

} // namespace
} // namespace tarnellcd::cli
