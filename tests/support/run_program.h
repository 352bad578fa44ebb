#pragma once

#include <string>
#include <vector>

namespace tarnellcd::test {

struct ProgramResult {
    int exitCode = -1;
    std::string out;
    std::string err;
};

// Runs `program` with `args` (no shell), collecting stdout and stderr, its
// stdin the file `input` when one is named. A program still running after
// `limitMs` is killed: exit code -1, and stderr says so.
ProgramResult runProgram(const std::string& program, const std::vector<std::string>& args,
                         int limitMs = 60000, const std::string& input = {});

} // namespace tarnellcd::test
