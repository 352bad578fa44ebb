/*
 * Runs a program to its end and returns its exit code with what it wrote. Its stdout and stderr
 * come through two pipes that one poll loop drains together, since a child blocks when a pipe
 * nobody reads is full. Once both pipes are closed the process is reaped. One deadline covers both
 * stages, and passing it in either kills the child.
 */
#include "run_program.h"

#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <stdexcept>

extern char** environ;

namespace tarnellcd::test {

ProgramResult runProgram(const std::string& program, const std::vector<std::string>& args,
                         int limitMs, const std::string& input)
{
    int outPipe[2];
    int errPipe[2];
    if (pipe(outPipe) != 0 || pipe(errPipe) != 0)
        throw std::runtime_error("pipe failed");
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, outPipe[1], 1);
    posix_spawn_file_actions_adddup2(&actions, errPipe[1], 2);
    posix_spawn_file_actions_addclose(&actions, outPipe[0]);
    posix_spawn_file_actions_addclose(&actions, errPipe[0]);
    // With no input named, the child shares this process's stdin.
    if (!input.empty())
        posix_spawn_file_actions_addopen(&actions, 0, input.c_str(), O_RDONLY, 0);

    std::vector<char*> argv{const_cast<char*>(program.c_str())};
    for (const std::string& arg : args)
        argv.push_back(const_cast<char*>(arg.c_str()));
    argv.push_back(nullptr);
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    // The parent's copies of the write ends must go, or read would never report the end of the
    // output.
    close(outPipe[1]);
    close(errPipe[1]);
    if (spawned != 0)
        throw std::runtime_error("cannot start " + program);

    ProgramResult result;
    pollfd fds[2] = {{outPipe[0], POLLIN, 0}, {errPipe[0], POLLIN, 0}};
    std::string* sinks[2] = {&result.out, &result.err};
    int open = 2;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(limitMs);
    // Milliseconds until the deadline, never below 0, because poll takes a negative timeout as no
    // limit.
    const auto left = [&] {
        return static_cast<int>(
            std::max<long>(0, std::chrono::duration_cast<std::chrono::milliseconds>(
                                  deadline - std::chrono::steady_clock::now())
                                  .count()));
    };
    // Reaps the child after the kill so no zombie stays, and closes only the pipes still open. The
    // exit code keeps its initial -1, and output read so far is kept.
    const auto killed = [&] {
        kill(pid, SIGKILL);
        waitpid(pid, nullptr, 0);
        for (const pollfd& fd : fds)
            if (fd.fd >= 0)
                close(fd.fd);
        result.err += "\n[" + program + " did not end within " + std::to_string(limitMs / 1000) +
                      " s: killed]\n";
        return result;
    };
    while (open > 0) {
        const int ready = poll(fds, 2, left());
        if (ready < 0 && errno == EINTR)
            continue;
        if (ready <= 0)
            return killed();
        for (int i = 0; i < 2; ++i) {
            if (fds[i].fd < 0 || fds[i].revents == 0)
                continue;
            char buffer[4096];
            const ssize_t n = read(fds[i].fd, buffer, sizeof buffer);
            if (n > 0) {
                sinks[i]->append(buffer, static_cast<std::size_t>(n));
            } else {
                close(fds[i].fd);
                // poll skips negative descriptors, so the other pipe can still be waited on alone.
                fds[i].fd = -1;
                --open;
            }
        }
    }
    // A program may close its output and go on: the limit holds here too.
    int status = 0;
    for (pid_t ended = 0; ended != pid;) {
        ended = waitpid(pid, &status, WNOHANG);
        if (ended < 0 && errno != EINTR)
            throw std::runtime_error("cannot wait for " + program);
        if (ended != pid && left() == 0)
            return killed();
        if (ended != pid)
            usleep(2000);
    }
    // A death by signal becomes 128 plus its number, as in shells: SIGKILL, 9, gives 137.
    result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    return result;
}

} // namespace tarnellcd::test
