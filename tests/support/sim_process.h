#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace tarnellcd::test {

// One line of the simulator's log.
struct LoggedFrame {
    double tMs = 0;
    std::string direction; // "rx" or "tx"
    std::string hex;
    std::string kind;
    bool crcOk = true;
};

// tarnellcd-sim started on a fresh pseudo-terminal with a log of its own;
// stopped by process id (SIGTERM) when destroyed. A Windows test under Wine
// starts the Linux simulator (TARNELLCD_SIM names it) and reaches it as a COM
// port of the prefix.
class SimProcess {
  public:
    explicit SimProcess(const std::vector<std::string>& args = {});
    ~SimProcess();
    SimProcess(const SimProcess&) = delete;
    SimProcess& operator=(const SimProcess&) = delete;

    // The name to open it by: its device path, or on Windows "COMn".
    const std::string& device() const { return m_device; }
    std::vector<LoggedFrame> log() const;
    // The log's received frames, as hex.
    std::vector<std::string> received() const;
    // Waits (up to `timeoutMs`) for the process to end by itself.
    bool waitForExit(int timeoutMs);
    void stop();

  private:
    long m_pid = -1;
    std::filesystem::path m_logPath;
    std::string m_device;
};

} // namespace tarnellcd::test
