// monitor and decode: what another sender's bytes on the line mean.
#include "console_language.h"
#include "protocol/command_frame.h"
#include "protocol/cp1250.h"
#include "protocol/hex.h"
#include "protocol/text_frame.h"
#include "qt_support.h"
#include "run_program.h"
#include "running_program.h"
#include "sim_process.h"

#include <gtest/gtest.h>

#include <signal.h>

#include <cstdlib>
#include <sstream>

namespace tarnellcd::test {
namespace {

TEST(Monitor, SaysWhatItHearsWithoutSendingAndDecodeAgrees)
{
    // Another sender's traffic: the default write's three frames, garbage,
    // and a display frame with Polish letters.
    const std::string display =
        toHex(buildTextFrame(1, 1, encodeCp1250("Łódź"), encodeCp1250("żółw")));
    const std::string played = "00 7F 01 4B 50 D2 66 D8 00 7E 0A 01 00 00 09 7A "
                               "01 04 00 00 00 00 0A F0 FF 13 37 " +
                               display;
    SimProcess line({"--play", played, "--silent"});
    consoleInEnglishWithPolishNumbers(); // seconds as the window shows them here
    RunningProgram monitor({TARNELLCD_CLI, "monitor", "--port", line.device()});
    ASSERT_TRUE(
        waitUntil([&] { return monitor.err().find("listening on") != std::string::npos; }, 5000))
        << monitor.err();
    line.play();
    ASSERT_TRUE(
        waitUntil([&] { return monitor.out().find("display at 1") != std::string::npos; }, 5000))
        << monitor.out();
    EXPECT_EQ(monitor.end(SIGINT), 0) << monitor.err(); // Ctrl-C ends it
    EXPECT_TRUE(line.received().empty());               // it sent nothing

    const ProgramResult decoded = runProgram(TARNELLCD_CLI, {"decode", played});
    EXPECT_EQ(decoded.exitCode, 0);
    EXPECT_EQ(decoded.out, "00 7F 01 4B 50 D2 66 D8  settings to all: address 1, gate 7,5 s, "
                           "alarm 8,0 s, delay 210\n"
                           "00 7E 0A 01 00 00 09 7A  lock and confirmation to all: open 1,0 s, "
                           "confirmation 0->1\n"
                           "01 04 00 00 00 00 0A F0  reply request to 1\n"
                           "FF 13 37  no frame\n" +
                               display +
                               "  display at 1, lines 1 and 2: \"Łódź                \" "
                               "\"żółw                \"\n");
    // The monitor said the same of each, after the time of day.
    std::istringstream heard(monitor.out());
    std::istringstream expected(decoded.out);
    for (std::string mine, theirs; std::getline(expected, theirs);) {
        ASSERT_TRUE(std::getline(heard, mine)) << monitor.out();
        EXPECT_EQ(mine.substr(14), theirs);
    }
}

TEST(Decode, AFalseFrameStartHidesNoFrameBehindIt)
{
    const ProgramResult decoded =
        runProgram(TARNELLCD_CLI, {"decode", "FF 10 04 00 00 00 00 4B F3"});
    EXPECT_EQ(decoded.exitCode, 0);
    EXPECT_EQ(decoded.out, "FF  no frame\n10 04 00 00 00 00 4B F3  reply request to 16\n");
}

} // namespace
} // namespace tarnellcd::test
