#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace tarnellcd::test {

// The line as the sending program had set it up when a frame arrived.
struct LoggedLine {
    long baud = 0;
    int stopBits = 0;
    bool rtsCts = false;
    bool ixon = false;
    bool ixoff = false;
};

// One line of the simulator's log.
struct LoggedFrame {
    double tMs = 0;
    std::string direction; // "rx" or "tx"
    std::string hex;
    std::string kind;
    bool crcOk = true;
    std::optional<LoggedLine> line; // received frames only
};

// Empty when every received frame found the controller's line (9600 baud,
// one stop bit, no RTS/CTS, no XON/XOFF); otherwise what differed, for a
// test's message.
std::string lineFaults(const std::vector<LoggedFrame>& log);

// The seed the tests' simulators start their collisions' draws with, so
// that a test sees the same collisions every run.
inline constexpr const char* kTestSeed = "1";

// `args` for a test's simulator: kTestSeed unless they give a --seed.
std::vector<std::string> simArguments(std::vector<std::string> args);

// tarnellcd-sim started on a fresh pseudo-terminal with a log of its own;
// stopped by process id (SIGTERM) when destroyed. A Windows test under Wine
// starts the Linux simulator (TARNELLCD_SIM names it) and reaches it as a COM
// port of the prefix. Its collisions are drawn from kTestSeed unless `args`
// give a seed.
class SimProcess {
  public:
    // `device`: the name of a simulator that has ended, for a line that comes
    // back where it was (an adapter plugged in again); empty for a new one.
    explicit SimProcess(const std::vector<std::string>& args = {}, const std::string& device = {});
    ~SimProcess();
    SimProcess(const SimProcess&) = delete;
    SimProcess& operator=(const SimProcess&) = delete;

    // The name to open it by: its device path, or on Windows "COMn".
    const std::string& device() const { return m_device; }
    std::vector<LoggedFrame> log() const;
    // The log's received frames, as hex.
    std::vector<std::string> received() const;
    // When each of them came (the log's monotonic ms).
    std::vector<double> receivedAt() const;
    // Waits (up to `timeoutMs`) for the process to end by itself.
    bool waitForExit(int timeoutMs);
    // Ends it (SIGTERM, then SIGKILL after a few seconds) and waits for it.
    void stop();
    // Puts its --play bytes on the line (SIGUSR1).
    void play();
    // Swaps its controllers for one fresh from the factory (SIGUSR2), and
    // waits (up to 5 s) until its log says so.
    bool swap();

  private:
    void sendSwapSignal();

    long m_pid = -1;
    std::filesystem::path m_logPath;
    std::string m_device;
};

} // namespace tarnellcd::test
