#pragma once

#include "site/journal.h"
#include "site/site_plan.h"

#include <filesystem>
#include <string>

namespace tarnellcd::cli {

// The plan at `path` (UTF-8), or every fault of it on stderr and `exitCode`
// set to 2: nothing is sent from a plan that does not check clean. Throws
// std::invalid_argument for a file that cannot be read.
SitePlan checkedPlan(const std::string& path, int& exitCode);

// The journal of the plan at `planPath`: `named` when given, else beside
// the plan (plan.csv keeps it in plan-dziennik.csv).
std::filesystem::path journalPath(const std::string& planPath, const std::string& named);

// A journal's bytes; empty when there is none yet.
std::string journalBytes(const std::filesystem::path& path);

// Appends an entry, the header first in a new journal. Throws
// std::invalid_argument when it cannot be written.
void record(const std::filesystem::path& path, const JournalEntry& entry);

// Now, local: "2026-12-14 21:56:12".
std::string localTime();

} // namespace tarnellcd::cli
