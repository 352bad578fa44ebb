/*
 * Runs the command line against a simulated controller and checks both ends: the exit code and
 * output of the program, and the frames the simulator logged. Each test starts its own simulator,
 * whose switches make it silent or echoing, and passes its device name as the port. The fixture
 * gives every run in a test the same private settings file, so one run can save values that the
 * next one reads.
 */
#include "console_language.h"
#include "link/serial_link.h"
#include "qt_support.h"
#include "run_program.h"
#include "settings/settings_file.h"
#include "sim_process.h"

#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <unistd.h>

namespace tarnellcd::test {
namespace {

namespace fs = std::filesystem;

// What a write sends with no options. In the first frame 4B is 75 tenths of a second (7.5 s), 50
// is 80 tenths (8.0 s) and D2 is 210; in the second, 0A is 10 tenths (1.0 s).
const std::vector<std::string> kDefaultFrames{"00 7F 01 4B 50 D2 66 D8", "00 7E 0A 01 00 00 09 7A",
                                              "01 04 00 00 00 00 0A F0"};

// The command line against a simulator, with a settings file of its own.
class CliDeviceTest : public testing::Test {
  protected:
    void SetUp() override
    {
        // Saved decimals take the separator the window would read with.
        consoleInEnglishWithPolishNumbers();
        // The process id and the test's name keep tests that run at the same time from sharing a
        // file.
        m_settings = fs::temp_directory_path() /
                     ("tarnellcd-cli-" + std::to_string(::getpid()) + "-" +
                      testing::UnitTest::GetInstance()->current_test_info()->name() + ".ini");
        fs::remove(m_settings);
    }
    void TearDown() override { fs::remove(m_settings); }

    // Expects the subcommand as the first argument, so args must not be empty.
    ProgramResult cli(std::vector<std::string> args) const
    {
        // The option belongs to the subcommand and goes right after it: "write --port X" becomes
        // "write --settings FILE --port X".
        args.insert(args.begin() + 1, {"--settings", m_settings.string()});
        return runProgram(TARNELLCD_CLI, args);
    }

    fs::path m_settings;
};

TEST_F(CliDeviceTest, DefaultWritePutsTheWindowsFramesOnTheLineAndReturnsOnTheReply)
{
    SimProcess sim;
    const ProgramResult r = cli({"write", "--port", sim.device(), "--json"});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    const auto out = nlohmann::json::parse(r.out);
    EXPECT_EQ(out.at("verdict"), "OK!");
    EXPECT_EQ(out.at("frames_sent").get<std::vector<std::string>>(), kDefaultFrames);
    EXPECT_EQ(out.at("received").get<std::string>().substr(0, 5), "01 04");
    // It answered on the reply: waiting out the ten ticks would take 300 ms
    // of pauses and 1000 ms more.
    EXPECT_LT(out.at("elapsed_ms").get<int>(), 1300);
    // With --json stdout holds only the JSON, and the status lines go to stderr; without it they
    // go to stdout, as the next test shows.
    EXPECT_EQ(r.err, "Port otwarty\nWyslano konfiguracje.\nOK!\n");
    EXPECT_EQ(sim.received(), kDefaultFrames);
    EXPECT_EQ(lineFaults(sim.log()), "");
}

// Exit 3 means that the frames went out but no reply came; 4 means that the port could not be
// used, whether missing, busy or no serial line.
TEST_F(CliDeviceTest, ExitCodesTellWhatHappened)
{
    SimProcess silent({"--silent"});
    const ProgramResult noReply = cli({"write", "--port", silent.device()});
    EXPECT_EQ(noReply.exitCode, 3);
    EXPECT_EQ(noReply.out, "Port otwarty\nWyslano konfiguracje.\nBlad weryfikacji\n");

    const ProgramResult missing = cli({"write", "--port", "/dev/tarnellcd-missing"});
    EXPECT_EQ(missing.exitCode, 4);
    EXPECT_NE(missing.err.find("not found"), std::string::npos) << missing.err;

    // Opened only after the first write has finished, and kept open while the text command runs:
    // this test process is the holder that the message names.
    SerialLink holder;
    StatusLog ignored;
    ASSERT_TRUE(holder.open(silent.device(), ignored));
    const ProgramResult busy = cli({"text", "--port", silent.device(), "--pair", "1", "a", "b"});
    EXPECT_EQ(busy.exitCode, 4);
    EXPECT_NE(busy.err.find("is busy: held by 'cli_device_test"), std::string::npos) << busy.err;

    const ProgramResult notSerial = cli({"write", "--port", "/dev/null"});
    EXPECT_EQ(notSerial.exitCode, 4);
}

TEST_F(CliDeviceTest, OutOfRangeValuesAreRefusedWithNothingSent)
{
    SimProcess sim;
    // Numbers just past a limit, and one text that is no number. "25,1" is accepted as a decimal
    // and shown with a point in the message.
    const std::vector<std::pair<std::vector<std::string>, std::string>> rows{
        {{"--address", "247"}, "--address: '247' is outside the range 1 to 246\n"},
        {{"--timeout", "25,1"}, "--timeout: '25.1' is outside the range 1.0 to 25.0\n"},
        {{"--open-time", "0.09"}, "--open-time: '0.09' is outside the range 0.1 to 25.0\n"},
        {{"--delay", "abc"}, "--delay: 'abc' is not a number in the range 1 to 255\n"},
    };
    for (const auto& [args, message] : rows) {
        std::vector<std::string> all{"write", "--port", sim.device()};
        all.insert(all.end(), args.begin(), args.end());
        const ProgramResult r = cli(all);
        EXPECT_EQ(r.exitCode, 2);
        EXPECT_EQ(r.err, message);
    }
    // One simulator serves all the rows, so a frame sent by any of them would show here.
    EXPECT_TRUE(sim.received().empty());
}

TEST_F(CliDeviceTest, EchoAloneIsNotAReply)
{
    SimProcess echoOnly({"--echo", "--silent"});
    const ProgramResult r = cli({"write", "--port", echoOnly.device(), "--json"});
    EXPECT_EQ(r.exitCode, 3);
    EXPECT_NE(r.err.find("received only the echo of the frames sent: check the adapter's echo "
                         "setting and the wiring"),
              std::string::npos)
        << r.err;
    EXPECT_EQ(nlohmann::json::parse(r.out).at("reply_bytes"), 0);

    SimProcess echoAndReply({"--echo"});
    const ProgramResult ok = cli({"write", "--port", echoAndReply.device(), "--json"});
    EXPECT_EQ(ok.exitCode, 0) << ok.err;
    // Only the controller's 8 bytes count; the 24 echoed bytes of the three frames are left out.
    EXPECT_EQ(nlohmann::json::parse(ok.out).at("reply_bytes"), 8);
}

TEST_F(CliDeviceTest, SavedValuesLoadInTheWindowAsWritten)
{
    SimProcess sim;
    // One decimal is given with a point and one with a comma: both are read, and both load below
    // with the comma.
    const ProgramResult r = cli({"write", "--port", sim.device(), "--address", "12", "--timeout",
                                 "2.5", "--open-time", "0,3", "--save"});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    DeviceSettings loaded;
    DeviceSettingsTexts texts(loaded);
    std::string port;
    SettingsFile(m_settings).load(texts, port, ",");
    // The order is address, timeout, alarm, delay, open time; 8 and 210 were not given and are the
    // defaults.
    EXPECT_EQ(loaded.texts, (std::array<std::string, 5>{"12", "2,5", "8", "210", "0,3"}));
    EXPECT_EQ(port, sim.device());

    // The next run takes its defaults from there.
    const ProgramResult next = cli({"write", "--json"});
    EXPECT_EQ(next.exitCode, 0) << next.err;
    // No --port was given, so the port came from the file too. Address 12 is 0C and 2.5 s is 25
    // tenths, 19.
    EXPECT_EQ(nlohmann::json::parse(next.out).at("frames_sent")[0], "00 7F 0C 19 50 D2 1B 7B");
}

TEST_F(CliDeviceTest, TextLinesSendBothPairs)
{
    SimProcess sim;
    const ProgramResult r =
        cli({"text", "--port", sim.device(), "--lines", "Brama 1", "", "Zamknięta", "ąę"});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.out, "Port otwarty\nWysłałem tekst\nWysłałem tekst\n");
    // The command's end does not show that the simulator has logged both frames yet, so the test
    // waits before indexing them.
    ASSERT_TRUE(waitUntil([&] { return sim.received().size() == 2; }, 2000));
    // The sixth byte is the pair's number: four lines make pairs 1 and 2, and the empty second
    // line still holds its place.
    EXPECT_EQ(sim.received()[0].substr(0, 17), "01 10 00 00 00 01");
    EXPECT_EQ(sim.received()[1].substr(0, 17), "01 10 00 00 00 02");

    // Too few texts are a usage error: --lines is given two instead of four, and --pair one
    // instead of two.
    EXPECT_EQ(cli({"text", "--port", sim.device(), "--lines", "a", "b"}).exitCode, 2);
    EXPECT_EQ(cli({"text", "--port", sim.device(), "--pair", "1", "a"}).exitCode, 2);
}

} // namespace
} // namespace tarnellcd::test
