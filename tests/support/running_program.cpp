/*
 * Spawns a program with its output sent to two temporary files, which out() and err() read afresh
 * on each call, even while it runs. A positive m_pid means a child not yet reaped; wait() and
 * end() set it to -1 once they have collected it, so no later signal can reach a reused process
 * id.
 */
#include "running_program.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <fstream>
#include <sstream>
#include <thread>

extern char** environ;

namespace tarnellcd::test {
namespace {

namespace fs = std::filesystem;

std::string contents(const fs::path& path)
{
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

} // namespace

RunningProgram::RunningProgram(const std::vector<std::string>& args,
                               const std::filesystem::path& input)
{
    // The process id keeps test processes running side by side apart, the counter the objects
    // within one process.
    static std::atomic<int> counter{0};
    const std::string base =
        "tarnellcd-run-" + std::to_string(::getpid()) + "-" + std::to_string(counter++);
    m_out = fs::temp_directory_path() / (base + ".out");
    m_err = fs::temp_directory_path() / (base + ".err");
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, m_out.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                     0600);
    posix_spawn_file_actions_addopen(&actions, 2, m_err.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                     0600);
    if (!input.empty())
        posix_spawn_file_actions_addopen(&actions, 0, input.c_str(), O_RDWR, 0);
    std::vector<char*> argv;
    for (const std::string& arg : args)
        argv.push_back(const_cast<char*>(arg.c_str()));
    // The list must end in a null pointer. Its first entry is also the path to run, with no PATH
    // search, so `args` must not be empty.
    argv.push_back(nullptr);
    if (::posix_spawn(&m_pid, argv[0], &actions, nullptr, argv.data(), environ) != 0)
        m_pid = -1;
    posix_spawn_file_actions_destroy(&actions);
}

RunningProgram::~RunningProgram()
{
    end(SIGKILL);
    std::error_code ignored;
    fs::remove(m_out, ignored);
    fs::remove(m_err, ignored);
}

std::string RunningProgram::out() const { return contents(m_out); }

std::string RunningProgram::err() const { return contents(m_err); }

int RunningProgram::wait(int limitMs)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(limitMs);
    while (m_pid > 0) {
        int status = 0;
        // Exit code 3 gives 3; an end by a signal gives -1.
        if (::waitpid(m_pid, &status, WNOHANG) == m_pid) {
            m_pid = -1;
            return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        }
        // Checked after waitpid, so wait(0) still looks once; on a timeout m_pid stays set and the
        // program runs on.
        if (std::chrono::steady_clock::now() >= deadline)
            return -1;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return -1;
}

int RunningProgram::end(int signal)
{
    if (m_pid <= 0)
        return -1;
    ::kill(m_pid, signal);
    const int code = wait(5000);
    // Still set only when the wait ran out, so the child is killed and reaped here.
    if (m_pid > 0) {
        ::kill(m_pid, SIGKILL);
        ::waitpid(m_pid, nullptr, 0);
        m_pid = -1;
    }
    return code;
}

} // namespace tarnellcd::test
