// Under Wine a Windows program may start Linux programs: the simulator runs
// as on Linux, and a symlink in the prefix's dosdevices makes its
// pseudo-terminal a COM port.
#include "sim_process.h"

#include "test_failure.h"

#include <windows.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <stdexcept>
#include <thread>

namespace tarnellcd::test {
namespace {

namespace fs = std::filesystem;

std::string environment(const char* name)
{
    const char* value = std::getenv(name);
    if (!value || !*value)
        throw std::runtime_error(std::string(name) + " is not set: run under scripts/test-windows");
    return value;
}

// A Linux path as the Windows side sees it, through drive Z:.
fs::path windowsView(const std::string& unixPath)
{
    std::string path = "Z:" + unixPath;
    for (char& c : path)
        if (c == '/')
            c = '\\';
    return path;
}

// Returns as soon as the shell has started, without waiting for the script or learning its result.
// The script stands between double quotes, so it may use single quotes but no double ones; $! and
// $? reach sh untouched.
void runUnix(const std::string& script)
{
    STARTUPINFOA startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process{};
    std::string command = "Z:\\bin\\sh -c \"" + script + "\"";
    if (!CreateProcessA(nullptr, command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                        &startup, &process))
        throw std::runtime_error("cannot start /bin/sh through Wine");
    // Closing the handles does not end the shell.
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
}

// Empty while the file does not exist or has no text yet, which is what the polling callers wait
// on.
std::string firstLineOf(const fs::path& path)
{
    std::ifstream in(path);
    std::string line;
    std::getline(in, line);
    return line;
}

// Tries `done` before it looks at the clock, so even a limit of 0 gives one try.
template <typename Done> bool pollFor(Done done, int timeoutMs)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (!done()) {
        if (std::chrono::steady_clock::now() >= deadline)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return true;
}

std::string filesBase(int number)
{
    return "/tmp/tarnellcd-wsim-" + std::to_string(GetCurrentProcessId()) + "-" +
           std::to_string(number);
}

} // namespace

SimProcess::SimProcess(const std::vector<std::string>& args, const std::string& device)
{
    static std::atomic<int> counter{0};
    const int number = counter++;
    // New ports run from COM40 to COM89: number 0 gives 40, 49 gives 89 and 50 gives 40 again. A
    // given device such as "COM42" keeps its 42.
    const int com = device.empty() ? 40 + number % 50 : std::stoi(device.substr(3));
    const std::string base = filesBase(number);
    // This program opens the log through drive Z:, while the shell command below needs the same
    // file's Unix path.
    m_logPath = windowsView(base + ".log");
    std::string command = "'" + environment("TARNELLCD_SIM") + "' --log '" + base + ".log'" +
                          " --link '" + environment("WINEPREFIX") + "/dosdevices/com" +
                          std::to_string(com) + "'";
    for (const std::string& arg : simArguments(args))
        command += " '" + arg + "'";
    // The shell stays to note when the simulator ends by itself.
    runUnix(command + " > " + base + ".out & echo $! > " + base + ".pid; wait $!; echo $? > " +
            base + ".exited");
    if (!pollFor([&] { return !firstLineOf(windowsView(base + ".out")).empty(); }, 5000))
        throw std::runtime_error("tarnellcd-sim printed no device");
    // The Linux process id as the shell noted it, since the signals are sent with the Unix kill
    // command.
    m_pid = std::stol(firstLineOf(windowsView(base + ".pid")));
    m_device = "COM" + std::to_string(com);
}

// The simulator is stopped before its files go. All four share one base name, so each is found by
// changing the log's extension.
SimProcess::~SimProcess()
{
    stop();
    std::error_code ignored;
    for (const char* suffix : {".log", ".out", ".pid", ".exited"})
        fs::remove(fs::path(m_logPath).replace_extension(suffix), ignored);
}

void SimProcess::stop()
{
    if (m_pid <= 0)
        return;
    runUnix("kill " + std::to_string(m_pid));
    if (!waitForExit(5000)) {
        failRunningTest("tarnellcd-sim (pid " + std::to_string(m_pid) +
                        ") did not end within 5 s of SIGTERM: killed");
        runUnix("kill -9 " + std::to_string(m_pid));
    }
    m_pid = -1;
}

void SimProcess::play()
{
    if (m_pid > 0)
        runUnix("kill -USR1 " + std::to_string(m_pid));
}

void SimProcess::sendSwapSignal()
{
    if (m_pid > 0)
        runUnix("kill -USR2 " + std::to_string(m_pid));
}

bool SimProcess::waitForExit(int timeoutMs)
{
    if (m_pid <= 0)
        return true;
    const fs::path exited = fs::path(m_logPath).replace_extension(".exited");
    if (!pollFor([&] { return !firstLineOf(exited).empty(); }, timeoutMs))
        return false;
    // It ends with 0 on SIGTERM and when its line vanishes.
    if (const std::string status = firstLineOf(exited); status != "0")
        failRunningTest("tarnellcd-sim (pid " + std::to_string(m_pid) + ") ended with status " +
                        status);
    m_pid = -1;
    return true;
}

} // namespace tarnellcd::test
