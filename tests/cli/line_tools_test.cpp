// scan, write --one, monitor and decode against the simulator as a line of
// controllers.
#include "protocol/command_frame.h"
#include "protocol/cp1250.h"
#include "protocol/hex.h"
#include "protocol/text_frame.h"
#include "qt_support.h"
#include "run_program.h"
#include "sim_process.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

// Runs the command-line program against a simulated line of controllers and judges it by exit
// code, stdout, stderr and the frames the simulator received. The simulator starts first, because
// its device name is an argument to the program. Commands that end by themselves go through a
// blocking call, while those that need a signal run as a spawned child whose output goes to files.
// Such a test polls the files or the simulator's log until a known sign appears, sends SIGINT,
// then reads what was written. The child gets this process's environment, so a locale set
// beforehand reaches it.
extern char** environ;

namespace tarnellcd::test {
namespace {

namespace fs = std::filesystem;

// Puts the settings option right after the subcommand, for write alone; other subcommands pass
// unchanged. `args` must hold at least the subcommand, since front() is read unconditionally.
ProgramResult cli(const std::vector<std::string>& args)
{
    std::vector<std::string> all{args.front(), "--settings", "/nonexistent/tarnellcd.ini"};
    all.insert(all.end(), args.begin() + 1, args.end());
    return runProgram(TARNELLCD_CLI, args.front() == "write" ? all : args);
}

TEST(Scan, FindsExactlyTheControllersOnTheLine)
{
    // A real line's pace, and a controller quick enough for a short window.
    SimProcess line({"--address", "3,17,246", "--wire", "--reply-delay", "2"});
    // With a 25 ms delay a reply takes 42 ms, so about 17 ms is spent on the wire; a 2 ms delay
    // makes that 19 ms, inside this window.
    const ProgramResult r = cli({"scan", "--port", line.device(), "--reply-window", "25"});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.out, "3\n17\n246\n");
}

TEST(Scan, AReplyAfterItsWindowIsNeverTheNextAddresss)
{
    // 17 answers 42 ms after its request; the window is 20 ms, so its reply
    // lands in 18's window.
    SimProcess line({"--address", "17", "--wire", "--reply-delay", "25"});
    const ProgramResult r = cli(
        {"scan", "--port", line.device(), "--from", "15", "--to", "20", "--reply-window", "20"});
    // The late reply must not be credited to 18, nor to 17 by this scan: no address is printed,
    // and the exit code is the one silence gives.
    EXPECT_EQ(r.exitCode, 3) << r.err;
    EXPECT_EQ(r.out, "");
    EXPECT_NE(r.err.find("the window may be too short"), std::string::npos) << r.err;
    // The window it suggests finds it.
    const auto at = r.err.find("--reply-window ");
    ASSERT_NE(at, std::string::npos);
    // 15 is the length of "--reply-window " with its space, so this cuts out the text from there
    // to the next space.
    const std::string wanted = r.err.substr(at + 15, r.err.find(' ', at + 15) - at - 15);
    const ProgramResult again = cli(
        {"scan", "--port", line.device(), "--from", "15", "--to", "20", "--reply-window", wanted});
    EXPECT_EQ(again.out, "17\n") << again.err;
}

TEST(Scan, SilenceEchoAndTwoControllersAtOneAddressAreNoController)
{
    struct Case {
        std::vector<std::string> simulator;
        std::string err; // what stderr must say
    };
    for (const Case& c : {Case{{"--silent"}, ""}, Case{{"--echo", "--silent", "--wire"}, ""},
                          Case{{"--address", "17,17", "--wire"},
                               "address 17: garbled answer, two controllers may share it"}}) {
        SimProcess line(c.simulator);
        const ProgramResult r =
            cli({"scan", "--port", line.device(), "--from", "15", "--to", "19"});
        EXPECT_EQ(r.out, "") << c.simulator[0];
        EXPECT_NE(r.err.find(c.err), std::string::npos) << r.err;
        // A row that expects a message ends with 0, although no address is printed: a garbled
        // answer is still an answer. A row without one ends with 3.
        EXPECT_EQ(r.exitCode, c.err.empty() ? 3 : 0) << r.err;
    }
}

TEST(WriteOne, RefusesALineWithTwoControllersAndWritesToOne)
{
    // Controllers that answer at once, for a short scan.
    SimProcess two({"--address", "3,17", "--reply-delay", "0"});
    const ProgramResult refused =
        cli({"write", "--one", "--reply-window", "10", "--port", two.device()});
    EXPECT_EQ(refused.exitCode, 6) << refused.err;
    EXPECT_NE(refused.err.find("(at 3 17)"), std::string::npos) << refused.err;
    // Frames are logged as hex pairs parted by spaces, so offset 3 is the second byte: "04" in a
    // reply request such as "01 04 00 ...", but 7F or 7E in the settings frames. The scan may ask,
    // but nothing may be set.
    for (const std::string& frame : two.received())
        EXPECT_EQ(frame.substr(3, 2), "04") << "a settings frame went out: " << frame;

    SimProcess one({"--address", "17", "--reply-delay", "0"});
    const ProgramResult written =
        cli({"write", "--one", "--reply-window", "10", "--address", "17", "--port", one.device()});
    EXPECT_EQ(written.exitCode, 0) << written.err;
    EXPECT_EQ(one.received().back(),
              toHex(buildCommandFrame(17, CommandCode::ReplyRequest, {0, 0, 0, 0})));
}

// A program left running, its stdout and stderr in files, ended by a signal.
class Running {
  public:
    // Both file names come from this process's id, so two objects alive at once would share their
    // files. args[0] must be a path, as posix_spawn does not search PATH.
    explicit Running(const std::vector<std::string>& args)
        : m_out(fs::temp_directory_path() /
                ("tarnellcd-run-" + std::to_string(::getpid()) + ".out")),
          m_err(fs::path(m_out).replace_extension(".err"))
    {
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        // The child opens the files as its descriptors 1 and 2; O_TRUNC drops what an earlier run
        // left under the same name.
        posix_spawn_file_actions_addopen(&actions, 1, m_out.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                         0600);
        posix_spawn_file_actions_addopen(&actions, 2, m_err.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                         0600);
        std::vector<char*> argv;
        for (const std::string& arg : args)
            argv.push_back(const_cast<char*>(arg.c_str()));
        // The array holds pointers into `args`, copying no text, and must end with a null pointer.
        argv.push_back(nullptr);
        if (::posix_spawn(&m_pid, argv[0], &actions, nullptr, argv.data(), environ) != 0)
            m_pid = -1;
        posix_spawn_file_actions_destroy(&actions);
    }
    // Kills a child still running, as after a failed ASSERT that left the test early, before its
    // files are removed.
    ~Running()
    {
        end(SIGKILL);
        fs::remove(m_out);
        fs::remove(m_err);
    }

    std::string out() const { return contents(m_out); }
    std::string err() const { return contents(m_err); }
    // Sends `signal` and waits (up to 5 s) for the end; the exit code, or -1.
    int end(int signal)
    {
        // Nothing was started, or it has already been reaped: passing -1 to kill would signal
        // every process it may reach.
        if (m_pid <= 0)
            return -1;
        ::kill(m_pid, signal);
        int status = 0;
        bool ended = false;
        waitUntil(
            [&] {
                // Once the child is reaped, another waitpid would fail, so `ended` keeps the first
                // success.
                ended = ended || ::waitpid(m_pid, &status, WNOHANG) == m_pid;
                return ended;
            },
            5000);
        // SIGKILL cannot be caught, so the blocking wait ends and leaves no zombie; the result is
        // still -1.
        if (!ended) {
            ::kill(m_pid, SIGKILL);
            ::waitpid(m_pid, &status, 0);
        }
        // Makes a later call, the destructor's included, return at once, so that no signal goes to
        // a process that has since been given the same id.
        m_pid = -1;
        // Death by the signal itself also gives -1, so a 0 after SIGINT shows that the program
        // handled it and exited by itself.
        return ended && WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

  private:
    // Opens the file afresh on each call, so a polling caller sees output as it grows; a file that
    // cannot be opened reads as empty text.
    static std::string contents(const fs::path& path)
    {
        std::ifstream in(path);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }

    // Must stay declared before m_err, whose initializer derives its path from this one.
    fs::path m_out;
    fs::path m_err;
    pid_t m_pid = -1;
};

TEST(Scan, CtrlCStopsItWithWhatWasFoundSoFar)
{
    SimProcess line({"--address", "3", "--reply-delay", "0"});
    Running scan({TARNELLCD_CLI, "scan", "--port", line.device()});
    // Address 3 is asked at once; a whole scan would take 12 s.
    ASSERT_TRUE(waitUntil([&] { return line.received().size() >= 5; }, 5000));
    EXPECT_EQ(scan.end(SIGINT), 0) << scan.err();
    EXPECT_EQ(scan.out(), "3\n");
    EXPECT_NE(scan.err().find("stopped"), std::string::npos) << scan.err();
    // A whole scan gets at least as far as address 246, so fewer than 100 frames shows that the
    // signal cut it short.
    EXPECT_LT(line.received().size(), 100U);
}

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
    ::setenv("LC_ALL", "pl_PL.UTF-8", 1); // seconds as the window shows them here
    Running monitor({TARNELLCD_CLI, "monitor", "--port", line.device()});
    // Playing waits for this message, so that the monitor is already listening when the first byte
    // comes.
    ASSERT_TRUE(
        waitUntil([&] { return monitor.err().find("listening on") != std::string::npos; }, 5000))
        << monitor.err();
    line.play();
    // The display frame is the last one played, so its line marks the end of the traffic.
    ASSERT_TRUE(
        waitUntil([&] { return monitor.out().find("display at 1") != std::string::npos; }, 5000))
        << monitor.out();
    EXPECT_EQ(monitor.end(SIGINT), 0) << monitor.err(); // Ctrl-C ends it
    EXPECT_TRUE(line.received().empty());               // it sent nothing

    const ProgramResult decoded = runProgram(TARNELLCD_CLI, {"decode", played});
    EXPECT_EQ(decoded.exitCode, 0);
    // Times are in tenths of a second: 4B is 75, shown as 7,5 s, and 50 is 80, shown as 8,0 s; D2
    // is the plain number 210. The decimal comma comes from the locale set above.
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
    // Decode's lines drive the loop: a line missing from the monitor fails, while extra ones after
    // the last are not looked at.
    for (std::string mine, theirs; std::getline(expected, theirs);) {
        ASSERT_TRUE(std::getline(heard, mine)) << monitor.out();
        // The first 14 characters are the monitor's time prefix; a shorter line would make substr
        // throw.
        EXPECT_EQ(mine.substr(14), theirs);
    }
}

} // namespace
} // namespace tarnellcd::test
