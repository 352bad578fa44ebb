/*
 * Starts the simulator with posix_spawn, takes the first line it prints as the sign that its port
 * is there, and steers it by signals from then on. m_pid is positive while there is a child to
 * signal or reap and -1 afterwards. waitForExit() reaps a child that ends by itself or on SIGTERM;
 * stop() builds on it and reaps by itself only after SIGKILL.
 */
#include "sim_process.h"

#include "test_failure.h"

#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <stdexcept>
#include <thread>

extern char** environ;

namespace tarnellcd::test {
namespace {

// Reads byte by byte, so nothing after the newline is taken. The 5 s limit holds for each byte,
// not for the line. On a timeout or end of file it returns what has come so far, which may be
// empty.
std::string readFirstLine(int fd)
{
    std::string line;
    char c = 0;
    pollfd p{fd, POLLIN, 0};
    while (::poll(&p, 1, 5000) > 0 && ::read(fd, &c, 1) == 1 && c != '\n')
        line += c;
    return line;
}

} // namespace

SimProcess::SimProcess(const std::vector<std::string>& args, const std::string& device)
{
    static std::atomic<int> counter{0};
    const std::string base =
        (std::filesystem::temp_directory_path() /
         ("tarnellcd-sim-" + std::to_string(::getpid()) + "-" + std::to_string(counter++)))
            .string();
    m_logPath = base + ".log";
    // The port is a symlink of this simulator's own, gone when it ends: a
    // pseudo-terminal number freed by a vanished line is soon another test's.
    m_device = device.empty() ? base + ".tty" : device;
    std::vector<std::string> all{TARNELLCD_SIM, "--log", m_logPath.string(), "--link", m_device};
    for (std::string& arg : simArguments(args))
        all.push_back(std::move(arg));
    // Filled only once `all` is complete: adding to `all` could move its strings and leave these
    // pointers dangling.
    std::vector<char*> argv;
    for (std::string& arg : all)
        argv.push_back(arg.data());
    argv.push_back(nullptr);

    int out[2];
    if (::pipe(out) != 0)
        throw std::runtime_error("pipe");
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], 1);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    pid_t pid = -1;
    const int spawned = ::posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    m_pid = pid;
    posix_spawn_file_actions_destroy(&actions);
    ::close(out[1]);
    if (spawned != 0)
        throw std::runtime_error("cannot start tarnellcd-sim");
    // The parent's own write end is closed by now, so a child that dies without printing gives end
    // of file here at once.
    const std::string printed = readFirstLine(out[0]);
    ::close(out[0]); // later output (--show) is not wanted here
    if (printed.empty())
        throw std::runtime_error("tarnellcd-sim printed no device");
}

SimProcess::~SimProcess()
{
    stop();
    std::error_code ignored;
    std::filesystem::remove(m_logPath, ignored);
}

// The check on m_pid makes a second call do nothing. It also matters because kill() with -1
// signals every process the user may signal.
void SimProcess::stop()
{
    if (m_pid <= 0)
        return;
    ::kill(static_cast<pid_t>(m_pid), SIGTERM);
    if (waitForExit(5000))
        return;
    failRunningTest("tarnellcd-sim (pid " + std::to_string(m_pid) +
                    ") did not end within 5 s of SIGTERM: killed");
    ::kill(static_cast<pid_t>(m_pid), SIGKILL);
    ::waitpid(static_cast<pid_t>(m_pid), nullptr, 0);
    m_pid = -1;
}

void SimProcess::play()
{
    if (m_pid > 0)
        ::kill(static_cast<pid_t>(m_pid), SIGUSR1);
}

void SimProcess::sendSwapSignal()
{
    if (m_pid > 0)
        ::kill(static_cast<pid_t>(m_pid), SIGUSR2);
}

// Polls every 5 ms without blocking. True means that no child is left, also when there was none to
// wait for.
bool SimProcess::waitForExit(int timeoutMs)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (m_pid > 0 && std::chrono::steady_clock::now() < deadline) {
        int status = 0;
        if (::waitpid(static_cast<pid_t>(m_pid), &status, WNOHANG) == m_pid) {
            // It ends with 0 on SIGTERM and when its line vanishes; anything
            // else (a sanitizer's abort, a crash) fails the test.
            if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
                failRunningTest("tarnellcd-sim (pid " + std::to_string(m_pid) + ") ended " +
                                (WIFSIGNALED(status)
                                     ? "by signal " + std::to_string(WTERMSIG(status))
                                     : "with exit code " + std::to_string(WEXITSTATUS(status))));
            m_pid = -1;
            return true;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return m_pid <= 0;
}

} // namespace tarnellcd::test
