#pragma once

#include "site/site_plan.h"

#include <filesystem>
#include <functional>
#include <string>

namespace tarnellcd::cli {

// The plan at `path` (UTF-8), the encoding it was read in and its warnings
// said on stderr; or every fault of it on stderr too and `exitCode` set to 2: nothing is sent from
// a plan that does not check clean. `bytes`, where given, takes the file's bytes as read. Throws
// std::invalid_argument for a file that cannot be read.
SitePlan checkedPlan(const std::string& path, int& exitCode, std::string* bytes = nullptr);

// Whether the plan's file at `path` still holds `bytes`, those its plan was
// read from; for a run to ask before each row.
std::function<bool()> planStillOnDisk(const std::string& path, std::string bytes);

// "the plan PLAN has changed on the disk since it was read: ...", said when
// a run or an audit ends on it.
std::string planChangedText(const std::string& path);
// An audit's: it is not written to the journal.
std::string auditPlanChangedText(const std::string& path);

// The journal of the plan at `planPath`: `named` when given, else beside
// the plan (plan.csv keeps it in plan-dziennik.csv).
std::filesystem::path journalPath(const std::string& planPath, const std::string& named);

// Who holds a journal while `command` runs, for a second run to name:
// "tarnellcd-cli site commission, proces 4321, od 2026-12-15 07:30:00".
std::string runHolder(const std::string& command);

} // namespace tarnellcd::cli
