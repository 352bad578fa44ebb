#pragma once

#include <string>

namespace tarnellcd::cli {

struct VerifyCommand {
    std::string plan;
    std::string journal;
    std::string record; // a record file this program made
    std::string code;   // or its code as the paper shows it
};

// `site verify`: whether the plan and the journal beside it are those the
// record was made from (the journal may have grown since). The exit code:
// 0 they are, 7 they are not; UserError for a code or a record that cannot
// be read.
int runVerify(const VerifyCommand& command);

} // namespace tarnellcd::cli
