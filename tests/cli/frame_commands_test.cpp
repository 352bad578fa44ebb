/*
 * Checks the commands that only print frames, frames and text-frame, which need no port, and the
 * programs' usage and help texts. Expected bytes are compared as hex text, where each byte takes
 * three characters, two digits and a space or newline, so byte n of the output starts at character
 * 3n.
 */
#include "console_language.h"
#include "run_program.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <tuple>
#include <vector>

namespace tarnellcd::test {
namespace {

ProgramResult cli(const std::vector<std::string>& args)
{
    consoleInEnglish();
    return runProgram(TARNELLCD_CLI, args);
}

TEST(FramesCommand, DefaultsPrintTheWindowsDefaultWrite)
{
    const ProgramResult r = cli({"frames"});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.out, "00 7F 01 4B 50 D2 66 D8\n"
                     "00 7E 0A 01 00 00 09 7A\n"
                     "01 04 00 00 00 00 0A F0\n");
}

// Address 300 is 12C in hex and only its low byte 2C is sent, where write would refuse it; 2.3 s
// is 23 tenths, 17. Each line is 8 bytes or 24 characters, so the second frame starts at 24 and
// the third at 48.
TEST(FramesCommand, ConvertsLikeTheWindowWithoutRangeCheck)
{
    const ProgramResult r = cli({"frames", "--address", "300", "--timeout", "2.3",
                                 "--decimal-separator", ".", "--confirm", "1"});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.out.substr(0, 12), "00 7F 2C 17 ");
    EXPECT_EQ(r.out.substr(24, 15), "00 7E 0A 04 00 ");
    EXPECT_EQ(r.out.substr(48, 3), "2C ");
}

// The open time belongs to the second frame, so the first is already printed when the conversion
// fails.
TEST(FramesCommand, ConversionFailureStopsWhereTheWindowWouldStop)
{
    const ProgramResult r = cli({"frames", "--open-time", "abc"});
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_EQ(r.out, "00 7F 01 4B 50 D2 66 D8\n");
    EXPECT_EQ(r.err, "'abc' is not a valid floating point value\n");
}

TEST(TextFrameCommand, PrintsTheDisplayFrame)
{
    const ProgramResult r = cli({"text-frame", "--pair", "1", "ABC", ""});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    // 48 bytes: 6 of header, two lines of 20 and 2 closing bytes.
    EXPECT_EQ(r.out.size(), 48U * 3);
    EXPECT_EQ(r.out.substr(0, 27), "01 10 00 00 00 01 41 42 43 ");
    EXPECT_EQ(r.out.substr(r.out.size() - 6), "E7 CB\n");
}

TEST(TextFrameCommand, PolishLettersGoAsWindows1250)
{
    const ProgramResult r = cli({"text-frame", "--address", "2", "--pair", "2", "Zażółć", "ŁĄ"});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    // Six letters give six bytes, where UTF-8 would take ten. The second line starts at byte 26 (6
    // + 20), character 78.
    EXPECT_EQ(r.out.substr(0, 36), "02 10 00 00 00 02 5A 61 BF F3 B3 E6 ");
    EXPECT_EQ(r.out.substr(78, 6), "A3 A5 ");
}

TEST(CliUsage, BadArgumentsExitTwoWithUsage)
{
    // The parser refuses these, the first being no command at all, and adds the usage to its
    // message.
    for (const auto& args :
         std::vector<std::vector<std::string>>{{},
                                               {"text-frame", "--pair", "3", "a", "b"},
                                               {"frames", "--confirm", "2->3"},
                                               {"frames", "--bogus"}}) {
        const ProgramResult r = cli(args);
        EXPECT_EQ(r.exitCode, 2) << r.out;
        EXPECT_NE(r.err.find("Usage"), std::string::npos) << r.err;
    }
    // A text that fails to convert also exits 2, but with the bare message and no usage.
    const ProgramResult bad = cli({"text-frame", "--address", "x", "--pair", "1", "a", "b"});
    EXPECT_EQ(bad.exitCode, 2);
    EXPECT_EQ(bad.err, "'x' is not a valid integer value\n");
}

TEST(CliUsage, HelpIsUsageNamingTheProgramAndExitsZero)
{
    for (const auto& [program, args, names] :
         std::vector<std::tuple<std::string, std::vector<std::string>, std::string>>{
             {TARNELLCD_CLI, {"--help"}, "Usage: tarnellcd-cli "},
             {TARNELLCD_CLI, {"write", "--help"}, "Usage: tarnellcd-cli write "},
             {TARNELLCD_SIM, {"--help"}, "Usage: tarnellcd-sim "}}) {
        const ProgramResult r = runProgram(program, args);
        EXPECT_EQ(r.exitCode, 0) << program << " " << args[0] << ": " << r.err;
        EXPECT_NE(r.out.find(names), std::string::npos) << r.out;
    }
    // The settings file's help says where it is on this machine: beside a
    // program run from the build folder.
    const ProgramResult savePort = runProgram(TARNELLCD_CLI, {"save-port", "--help"});
    // The expected path is built from the program's own folder, so the check holds wherever the
    // build lies.
    EXPECT_NE(savePort.out.find(std::filesystem::path(TARNELLCD_CLI).parent_path().string() +
                                "/tarnellcd.ini"),
              std::string::npos)
        << savePort.out;
    EXPECT_EQ(runProgram(TARNELLCD_SIM, {"--address", "300"}).exitCode, 2);
}

} // namespace
} // namespace tarnellcd::test
