#pragma once

#include <string>
#include <vector>

namespace tarnellcd::test {

struct ProgramResult {
    int exitCode = -1;
    std::string out;
    std::string err;
};

// Runs `program` with `args` (no shell), collecting stdout and stderr. A
// program still running after `limitMs` is killed: exit code -1, and stderr
// says so.
ProgramResult runProgram(const std::string& program, const std::vector<std::string>& args,
                         int limitMs = 60000);

} // namespace tarnellcd::test
