#pragma once

#include <string>
#include <vector>

namespace tarnellcd::test {

struct ProgramResult {
    int exitCode = -1;
    std::string out;
    std::string err;
};

// Runs `program` with `args` (no shell), collecting stdout and stderr.
ProgramResult runProgram(const std::string& program, const std::vector<std::string>& args);

} // namespace tarnellcd::test
