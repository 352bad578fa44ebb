// Faults on the line: ports that vanish, are held by another process, or are
// no serial ports at all. No crash, a plain message, the port let go.
#include "operations_fixture.h"
#include "run_program.h"

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

#include <filesystem>
#include <fstream>

extern char** environ;

namespace tarnellcd::test {
namespace {

namespace fs = std::filesystem;

TEST_F(OperationsTest, PortVanishingDuringADisplaySendIsLetGo)
{
    SimProcess sim({"--vanish-after", "10"});
    m_ops.sendPair(sim.device(), "1", 1, "first", "pair");
    // The whole frame was handed to the driver before the line went.
    EXPECT_EQ(m_status.texts, (std::vector<std::string>{"Port otwarty", "Wysłałem tekst"}));
    ASSERT_TRUE(sim.waitForExit(2000));
    m_ops.sendPair(sim.device(), "1", 2, "second", "pair");
    EXPECT_EQ(m_status.last(), "Nie można otworzyć portu !");
    // Plugged back in where it was: nothing holds the name.
    SimProcess back({}, sim.device());
    m_ops.sendPair(back.device(), "1", 1, "a", "b");
    EXPECT_EQ(m_status.last(), "Wysłałem tekst");
    EXPECT_TRUE(waitUntil([&] { return back.received().size() == 1; }, 2000));
}

TEST_F(OperationsTest, PortHeldByAnotherProcessCannotBeOpened)
{
    SimProcess sim({"--silent"});
    // The command line holds the port for its whole reply window (~1.3 s).
    pid_t holder = 0;
    std::vector<std::string> args{TARNELLCD_CLI, "write",      "--port",
                                  sim.device(),  "--settings", "/nonexistent/tarnellcd.ini"};
    std::vector<char*> argv;
    for (std::string& arg : args)
        argv.push_back(arg.data());
    argv.push_back(nullptr);
    ASSERT_EQ(::posix_spawn(&holder, argv[0], nullptr, nullptr, argv.data(), environ), 0);
    ASSERT_TRUE(waitUntil([&] { return !sim.received().empty(); }, 3000));

    m_ops.writeSettings(sim.device(), m_settings, ",");
    EXPECT_EQ(m_status.last(), "Nie można otworzyć portu !");
    EXPECT_FALSE(m_ops.counting());
    m_ops.sendPair(sim.device(), "1", 1, "a", "b");
    EXPECT_EQ(m_status.last(), "Nie można otworzyć portu !");
    ::waitpid(holder, nullptr, 0);
    EXPECT_EQ(sim.received().size(), 3U); // the holder's frames only
}

TEST_F(OperationsTest, FileOrFolderAsPortNameFailsToOpen)
{
    const fs::path file =
        fs::temp_directory_path() / ("tarnellcd-not-a-port-" + std::to_string(::getpid()));
    std::ofstream(file) << "not a serial port";
    for (const std::string& port : {file.string(), fs::temp_directory_path().string()}) {
        m_ops.writeSettings(port, m_settings, ",");
        EXPECT_EQ(m_status.last(), "Nie można otworzyć portu !") << port;
        m_ops.sendPair(port, "1", 1, "a", "b");
        EXPECT_EQ(m_status.last(), "Nie można otworzyć portu !") << port;
    }
    EXPECT_EQ(fs::file_size(file), 17U); // untouched
    fs::remove(file);

    const ProgramResult cli =
        runProgram(TARNELLCD_CLI,
                   {"text", "--port", fs::temp_directory_path().string(), "--pair", "1", "a", "b"});
    EXPECT_EQ(cli.exitCode, 4);
    EXPECT_NE(cli.err.find("is not a serial device"), std::string::npos) << cli.err;
}

TEST(CliFaults, LineVanishingBetweenTheTwoPairsIsAWriteRefusal)
{
    SimProcess sim({"--vanish-after", "48"});
    const ProgramResult r =
        runProgram(TARNELLCD_CLI, {"text", "--settings", "/nonexistent/tarnellcd.ini", "--port",
                                   sim.device(), "--lines", "a", "b", "c", "d"});
    EXPECT_EQ(r.exitCode, 4);
    EXPECT_EQ(r.out, "Port otwarty\nWysłałem tekst\nBłąd zapisu do portu\n");
    EXPECT_NE(r.err.find("refused the bytes"), std::string::npos) << r.err;
}

} // namespace
} // namespace tarnellcd::test
