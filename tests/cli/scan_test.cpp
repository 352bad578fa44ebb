// scan, find and write --one against the simulator as a line of
// controllers, their replies of any form.
#include "console_language.h"
#include "protocol/command_frame.h"
#include "protocol/device_settings.h"
#include "protocol/hex.h"
#include "qt_support.h"
#include "run_program.h"
#include "running_program.h"
#include "sim_process.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <signal.h>

#include <algorithm>
#include <numeric>
#include <optional>
#include <ostream>

namespace tarnellcd::test {
namespace {

// Another controller's reply form, seen on a site.
const std::vector<std::string> kOtherForm{"--reply-hex", "55 AA 01 02 03 04 05 06 07 08"};

ProgramResult cli(const std::vector<std::string>& args)
{
    std::vector<std::string> all{args.front(), "--settings", "/nonexistent/tarnellcd.ini"};
    all.insert(all.end(), args.begin() + 1, args.end());
    consoleInEnglish();
    return runProgram(TARNELLCD_CLI, args.front() == "write" ? all : args);
}

std::vector<std::string> operator+(std::vector<std::string> a, const std::vector<std::string>& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

bool echoed(const SimProcess& line)
{
    const auto log = line.log();
    return std::ranges::any_of(log, [](const LoggedFrame& frame) { return frame.kind == "echo"; });
}

std::string contains(const std::string& text, const std::string& part)
{
    return text.find(part) != std::string::npos ? "" : "'" + part + "' not in: " + text;
}

struct LineCase {
    const char* name;
    std::vector<std::string> simulator; // added to each controller's options
};

void PrintTo(const LineCase& row, std::ostream* out) { *out << row.name; }

// Whatever a controller answers with, an address counts as the window
// counts it: at least 6 bytes besides the adapter's echo.
const auto kReplyForms = testing::Values(
    LineCase{"reply_frame", {}}, LineCase{"another_form", kOtherForm},
    LineCase{"copy_of_the_request", {"--reply-copy"}},
    LineCase{"copy_behind_an_echo", {"--reply-copy", "--echo"}},
    LineCase{"another_form_behind_an_echo", kOtherForm + std::vector<std::string>{"--echo"}});

const auto kRowName = [](const auto& info) { return std::string(info.param.name); };

class ScanOfAWholeLine : public testing::TestWithParam<LineCase> {};

TEST_P(ScanOfAWholeLine, FindsExactlyTheControllersOnIt)
{
    // A real line's pace, and controllers quick enough for a short window.
    SimProcess line(
        std::vector<std::string>{"--address", "3,17,246", "--wire", "--reply-delay", "2"} +
        GetParam().simulator);
    const ProgramResult r = cli({"scan", "--port", line.device(), "--reply-window", "25"});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.out, "3\n17\n246\n") << r.err;
}

INSTANTIATE_TEST_SUITE_P(Forms, ScanOfAWholeLine, kReplyForms, kRowName);

struct NoControllerCase {
    const char* name;
    std::vector<std::string> simulator;
    std::string err; // what stderr must say
    int exitCode;
    bool heardNothing; // not a byte came back: stderr says nothing answered
};

void PrintTo(const NoControllerCase& row, std::ostream* out) { *out << row.name; }

class ScanFindsNoController : public testing::TestWithParam<NoControllerCase> {};

TEST_P(ScanFindsNoController, InSilenceAnEchoShortRepliesOrACollision)
{
    const NoControllerCase& row = GetParam();
    SimProcess line(row.simulator);
    const ProgramResult r = cli({"scan", "--port", line.device(), "--from", "15", "--to", "19"});
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(contains(r.err, row.err), "");
    EXPECT_EQ(r.exitCode, row.exitCode) << r.err;
    // "Port otwarty" alone would leave a person guessing whether it asked.
    EXPECT_EQ(r.err.find("nothing answered at addresses 15–19") != std::string::npos,
              row.heardNothing)
        << r.err;
    if (std::ranges::count(row.simulator, "--echo")) {
        EXPECT_TRUE(echoed(line)) << "the simulator gave no echo";
    }
}

const std::string kGarbled = "address 17: garbled answer, two controllers may share it";

INSTANTIATE_TEST_SUITE_P(
    Rows, ScanFindsNoController,
    testing::Values(NoControllerCase{"silence", {"--silent"}, "", 3, true},
                    NoControllerCase{"echo_only", {"--echo", "--silent", "--wire"}, "", 3, true},
                    NoControllerCase{"five_bytes",
                                     {"--address", "17", "--reply-bytes", "5"},
                                     "address 17: only 5 bytes came back",
                                     3,
                                     false},
                    // Two controllers at one address: their answers differ from one
                    // request to the next, whatever their form.
                    NoControllerCase{
                        "two_at_one_address", {"--address", "17,17", "--wire"}, kGarbled, 0, false},
                    NoControllerCase{"two_of_another_form_at_one_address",
                                     std::vector<std::string>{"--address", "17,17", "--wire"} +
                                         kOtherForm,
                                     kGarbled, 0, false}),
    kRowName);

struct AcrossWindowsCase {
    const char* name;
    std::vector<std::string> simulator;
    bool windowNamed; // stderr names the window that takes it in
};

// A reply of another form, 120 bytes long.
const std::string kLongReply = [] {
    std::vector<std::uint8_t> bytes(120);
    std::iota(bytes.begin(), bytes.end(), std::uint8_t{1});
    return toHex(bytes);
}();

// Windows wide beside what a busy machine holds a reply up by, so that a
// reply due in the next address's window stays in it.
constexpr int kAcrossWindowMs = 200;

void PrintTo(const AcrossWindowsCase& row, std::ostream* out) { *out << row.name; }

class ScanOfARepliesAcrossWindows : public testing::TestWithParam<AcrossWindowsCase> {};

TEST_P(ScanOfARepliesAcrossWindows, CreditsItToItsOwnAddressNeverTheNext)
{
    SimProcess line(std::vector<std::string>{"--address", "17", "--wire"} + GetParam().simulator);
    const std::vector<std::string> scan{"scan", "--port", line.device(), "--from",
                                        "15",   "--to",   "20"};
    const ProgramResult r =
        cli(scan + std::vector<std::string>{"--reply-window", std::to_string(kAcrossWindowMs)});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.out, "17\n") << r.err;
    if (!GetParam().windowNamed)
        return;
    // The window it names takes the reply in the first time; a margin
    // keeps a reply that a busy machine hands on late inside it.
    const auto at = r.err.find("--reply-window ");
    ASSERT_NE(at, std::string::npos) << r.err;
    const int wanted = std::stoi(r.err.substr(at + 15));
    // Its 6th byte comes 8.3 + 280 + 6.3 ms after the request at the soonest.
    EXPECT_GE(wanted, 295) << r.err;
    const ProgramResult again =
        cli(scan + std::vector<std::string>{"--reply-window", std::to_string(wanted + 100)});
    EXPECT_EQ(again.out, "17\n") << again.err;
    EXPECT_EQ(again.err.find("after their reply window"), std::string::npos) << again.err;
}

INSTANTIATE_TEST_SUITE_P(Rows, ScanOfARepliesAcrossWindows,
                         testing::Values(
                             // 17 answers 295 ms after its request: in 18's window.
                             AcrossWindowsCase{"late", {"--reply-delay", "280"}, true},
                             // A 120-byte reply (125 ms on the line) begins in 17's
                             // window and ends in 18's.
                             AcrossWindowsCase{"cut_by_the_window",
                                               {"--reply-delay", "130", "--reply-hex", kLongReply},
                                               false}),
                         kRowName);

TEST(Scan, CtrlCStopsItWithWhatWasFoundSoFar)
{
    SimProcess line({"--address", "3", "--reply-delay", "0"});
    RunningProgram scan({TARNELLCD_CLI, "scan", "--port", line.device()});
    // Address 3 is asked at once; a whole scan would take 14 s.
    ASSERT_TRUE(waitUntil([&] { return line.received().size() >= 5; }, 5000))
        << "the scan asked fewer than 5 addresses within 5 s";
    EXPECT_EQ(scan.end(SIGINT), 0) << scan.err();
    EXPECT_EQ(scan.out(), "3\n");
    EXPECT_EQ(contains(scan.err(), "stopped"), "");
    EXPECT_LT(line.received().size(), 100U);
}

TEST(Scan, ABusyLineIsSaidSoAndEnds)
{
    // A site's own master polls, here every 5 ms.
    SimProcess line({"--silent", "--play", "01 04 00 00 00 00 0A F0", "--play-every", "5"});
    const ProgramResult r = cli({"scan", "--port", line.device()});
    EXPECT_EQ(r.exitCode, 4) << r.err;
    EXPECT_EQ(contains(r.err, "is busy: another sender"), "");
    // It begins only once the line has been quiet for 60 ms. A busy machine
    // may hold the sender up that long, and then the scan may go out (it
    // looks for quiet before it begins, and finds the line busy when it
    // asks again); never while the sender keeps its stride.
    std::optional<double> last; // the sender's last bytes
    bool quietSeen = false;
    for (const LoggedFrame& frame : line.log()) {
        quietSeen = quietSeen || (last && frame.tMs - *last >= 50);
        if (frame.direction == "rx") {
            EXPECT_TRUE(quietSeen) << "it asked on a busy line: " << frame.hex;
            break;
        }
        last = frame.tMs;
    }
}

TEST(Find, ScansTheGivenLinesAtOnceAndNamesThoseItCannot)
{
    SimProcess first({"--address", "3", "--reply-delay", "0"});
    SimProcess second({"--address", "17", "--reply-delay", "0"});
    const std::string missing = "/dev/tarnellcd-missing";
    const ProgramResult r =
        runProgram(TARNELLCD_CLI, {"find", "--reply-window", "10", "--port", first.device(),
                                   "--port", missing, "--port", second.device()});
    EXPECT_EQ(r.out, first.device() + " 3\n" + second.device() + " 17\n") << r.err;
    EXPECT_EQ(contains(r.err, missing + ": port " + missing + " not found"), "");
    EXPECT_EQ(r.exitCode, 0);
    // At once: each line was asked while the other was.
    const std::vector<double> one = first.receivedAt();
    const std::vector<double> two = second.receivedAt();
    ASSERT_FALSE(one.empty() || two.empty()) << "a line was never asked";
    EXPECT_LT(one.front(), two.back()) << "the first line was asked after the second's scan";
    EXPECT_LT(two.front(), one.back()) << "the second line was asked after the first's scan";

    const ProgramResult none = runProgram(TARNELLCD_CLI, {"find", "--port", missing});
    EXPECT_EQ(none.out, "");
    EXPECT_EQ(none.exitCode, 4) << none.err;

    // A line that was asked and gave nothing is said so, in the console's
    // language; it is no failure to open. One whose two controllers garble
    // each other, or whose controller answers short, did answer, and says
    // how, by its name.
    SimProcess quiet({"--silent"});
    SimProcess garbled({"--address", "17,17", "--reply-delay", "0"});
    SimProcess faint({"--address", "5", "--reply-delay", "0", "--reply-bytes", "5"});
    consoleInPolish();
    const ProgramResult silent =
        runProgram(TARNELLCD_CLI, {"find", "--reply-window", "30", "--port", quiet.device(),
                                   "--port", garbled.device(), "--port", faint.device()});
    consoleInEnglish();
    EXPECT_EQ(silent.out, "");
    const std::string nothing = ": nic nie odpowiedziało pod adresami 1–246";
    EXPECT_EQ(contains(silent.err, quiet.device() + nothing), "") << silent.err;
    EXPECT_EQ(contains(silent.err, garbled.device() + ": adres 17"), "") << silent.err;
    EXPECT_EQ(contains(silent.err, faint.device() + ": adres 5"), "") << silent.err;
    for (const SimProcess* heard : {&garbled, &faint})
        EXPECT_EQ(silent.err.find(heard->device() + nothing), std::string::npos) << silent.err;
    EXPECT_EQ(silent.exitCode, 3) << silent.err;
}

// The three frames of a settings write to address 17, the rest defaults.
std::vector<std::string> writeFramesTo17()
{
    DeviceSettings settings;
    settings.text(Field::Address) = "17";
    return {toHex(addressTimingFrame(settings, ",")), toHex(lockConfirmFrame(settings, ",")),
            toHex(replyRequestFrame(settings))};
}

class WriteOne : public testing::TestWithParam<LineCase> {};

TEST_P(WriteOne, WritesToTheOneControllerWhateverItsReplysForm)
{
    SimProcess one(std::vector<std::string>{"--address", "17", "--reply-delay", "0"} +
                   GetParam().simulator);
    const ProgramResult written = cli({"write", "--one", "--reply-window", "10", "--address", "17",
                                       "--port", one.device(), "--json"});
    EXPECT_EQ(written.exitCode, 0) << written.err;
    // stdout is the write's one JSON object, the scan's findings on stderr.
    EXPECT_EQ(nlohmann::json::parse(written.out, nullptr, false).value("verdict", ""), "OK!")
        << written.out;
    // After the scan's requests, the write's three frames, once.
    const std::vector<std::string> received = one.received();
    ASSERT_GE(received.size(), 3U);
    EXPECT_EQ(std::vector(received.end() - 3, received.end()), writeFramesTo17());
    EXPECT_EQ(std::ranges::count(received, writeFramesTo17()[0]), 1);
}

INSTANTIATE_TEST_SUITE_P(Forms, WriteOne, kReplyForms, kRowName);

TEST(WriteOneRefuses, ALineWithTwoControllersAndSendsNothing)
{
    for (const auto& simulator : {std::vector<std::string>{"--address", "3,17"},
                                  std::vector<std::string>{"--address", "17,17"}}) {
        SimProcess two(simulator + std::vector<std::string>{"--reply-delay", "0"});
        const ProgramResult refused =
            cli({"write", "--one", "--reply-window", "10", "--port", two.device()});
        EXPECT_EQ(refused.exitCode, 6) << refused.err;
        EXPECT_EQ(contains(refused.err, "more than one controller answers"), "");
        for (const std::string& frame : two.received())
            EXPECT_EQ(frame.substr(3, 2), "04") << "a settings frame went out: " << frame;
    }
}

TEST(WriteOneRefuses, WhenCtrlCStopsItsScanAndSendsNothing)
{
    SimProcess one({"--address", "17", "--reply-delay", "0"});
    RunningProgram write({TARNELLCD_CLI, "write", "--settings", "/nonexistent/tarnellcd.ini",
                          "--one", "--port", one.device()});
    ASSERT_TRUE(waitUntil([&] { return one.received().size() >= 5; }, 5000))
        << "the scan asked fewer than 5 addresses within 5 s";
    EXPECT_EQ(write.end(SIGINT), 130) << write.err();
    EXPECT_EQ(contains(write.err(), "stopped during the scan: nothing was sent"), "");
    for (const std::string& frame : one.received())
        EXPECT_EQ(frame.substr(3, 2), "04") << "a settings frame went out: " << frame;
}

} // namespace
} // namespace tarnellcd::test
