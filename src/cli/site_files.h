#pragma once

#include "site/site_plan.h"

#include <filesystem>
#include <string>

namespace tarnellcd::cli {

// The plan at `path` (UTF-8), the encoding it was read in and its warnings
// said on stderr; or every fault of it on stderr too and `exitCode` set to 2: nothing is sent from
// a plan that does not check clean. Throws std::invalid_argument for a file that cannot be read.
SitePlan checkedPlan(const std::string& path, int& exitCode);

// The journal of the plan at `planPath`: `named` when given, else beside
// the plan (plan.csv keeps it in plan-dziennik.csv).
std::filesystem::path journalPath(const std::string& planPath, const std::string& named);

// Who holds a journal while `command` runs, for a second run to name:
// "tarnellcd-cli site commission, proces 4321, od 2026-12-15 07:30:00".
std::string runHolder(const std::string& command);

} // namespace tarnellcd::cli
