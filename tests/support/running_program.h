#pragma once

#include <sys/types.h>

#include <filesystem>
#include <string>
#include <vector>

namespace tarnellcd::test {

// A program left running, its stdout and stderr in files, ended by a
// signal; killed when destroyed.
class RunningProgram {
  public:
    // `input`, where given, is its stdin: a FIFO the test writes its
    // answers into when it chooses (opened for reading and writing, so that
    // neither end waits for the other).
    explicit RunningProgram(const std::vector<std::string>& args,
                            const std::filesystem::path& input = {});
    ~RunningProgram();
    RunningProgram(const RunningProgram&) = delete;
    RunningProgram& operator=(const RunningProgram&) = delete;

    // Its process id; -1 once it has ended or when it did not start.
    pid_t pid() const { return m_pid; }
    std::string out() const;
    std::string err() const;
    // Sends `signal` and waits (up to 5 s) for the end; the exit code, or -1
    // when it did not end by itself (then it is killed).
    int end(int signal);
    // Waits up to `limitMs` for it to end by itself; the exit code, or -1.
    int wait(int limitMs);

  private:
    std::filesystem::path m_out;
    std::filesystem::path m_err;
    pid_t m_pid = -1;
};

} // namespace tarnellcd::test
