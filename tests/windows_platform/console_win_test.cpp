// The command line switches the console to UTF-8 for its Polish texts and
// gives the console back the code page it found, however it ends.
#include "cli/console.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

namespace tarnellcd::cli {
namespace {

bool haveConsole() { return GetConsoleOutputCP() != 0 || AllocConsole(); }

TEST(Utf8Console, GivesTheConsoleItsCodePageBack)
{
    if (!haveConsole())
        GTEST_SKIP() << "no console to be had here";
    ASSERT_TRUE(SetConsoleOutputCP(1250)); // a Polish Windows console's own
    {
        const Utf8Console console;
        EXPECT_EQ(GetConsoleOutputCP(), static_cast<UINT>(CP_UTF8));
    }
    EXPECT_EQ(GetConsoleOutputCP(), 1250U);
}

// The code page when Ctrl-C reached the handler that stands for the end
// of the program.
std::atomic<UINT> g_codePageAtEnd{0};

BOOL WINAPI programEnd(DWORD event)
{
    if (event != CTRL_C_EVENT)
        return FALSE;
    g_codePageAtEnd = GetConsoleOutputCP();
    return TRUE; // the test goes on
}

TEST(Utf8Console, GivesItBackOnCtrlC)
{
    if (!haveConsole())
        GTEST_SKIP() << "no console to be had here";
    ASSERT_TRUE(SetConsoleOutputCP(1250));
    SetConsoleCtrlHandler(nullptr, FALSE); // Ctrl-C goes to the handlers
    // Handlers are called newest first: the console's own comes before
    // this one, which stands for the default end.
    ASSERT_TRUE(SetConsoleCtrlHandler(programEnd, TRUE));
    {
        const Utf8Console console;
        ASSERT_TRUE(GenerateConsoleCtrlEvent(CTRL_C_EVENT, 0));
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (g_codePageAtEnd == 0 && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        EXPECT_EQ(g_codePageAtEnd, 1250U) << "0: Ctrl-C reached no handler within 5 s";
    }
    SetConsoleCtrlHandler(programEnd, FALSE);
}

} // namespace
} // namespace tarnellcd::cli
