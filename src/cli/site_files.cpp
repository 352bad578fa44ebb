/*
 * Reads a plan from the disk, tells on stderr how it checked, and makes the paths and texts the
 * site commands share. checkedPlan gives the plan back even when it has faults, so a caller has to
 * look at plan.clean() or the exit code before going on. The bytes it hands out go to
 * planStillOnDisk, whose function tells later whether the file was edited meanwhile.
 */
#include "cli/site_files.h"

#include "language/translate.h"

#include "cli/exit_codes.h"
#include "settings/path_text.h"
#include "site/file_bytes.h"
#include "site/journal.h"
#include "site/journal_file.h"
#include "site/plan_text.h"

#include <fstream>
#include <iostream>
#include <iterator>
#include <stdexcept>

namespace tarnellcd::cli {
namespace {

std::string fileBytes(const std::string& path)
{
    // Binary mode keeps line ends as they are in the file, so the text held for the later
    // comparison is byte for byte what was read.
    std::ifstream in(pathFromUtf8(path), std::ios::binary);
    if (!in)
        throw std::invalid_argument(fill(tr_("cannot read the plan {1}"), {path}));
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

} // namespace

SitePlan checkedPlan(const std::string& path, int& exitCode, std::string* bytes)
{
    const std::string read = fileBytes(path);
    // Taken from the same read as the plan below; a second read could pick up an edit made in
    // between.
    if (bytes)
        *bytes = read;
    SitePlan plan = readPlan(read);
    std::cerr << fill(tr_("{1}: read as {2}"), {path, encodingName(plan.encoding)}) << '\n';
    for (const PlanFault& warning : plan.warnings)
        std::cerr << fill(tr_("warning: {1}"), {faultText(plan, warning)}) << '\n';
    for (const PlanFault& fault : plan.faults)
        std::cerr << faultText(plan, fault) << '\n';
    if (!plan.clean()) {
        std::cerr << fill(tr_("{1}: faults in the plan: {2}; nothing was sent"),
                          {path, std::to_string(plan.faults.size())})
                  << '\n';
        // Set only for a plan with faults: otherwise the caller's value stays, so it must be
        // initialised before the call.
        exitCode = kExitBadInput;
    }
    return plan;
}

std::function<bool()> planStillOnDisk(const std::string& path, std::string bytes)
{
    return stillHolds(readFileBytes, pathFromUtf8(path), std::move(bytes));
}

std::string planChangedText(const std::string& path)
{
    return fill(tr_("the plan {1} has changed on the disk since it was read: nothing more was "
                    "sent; run the command again to read it anew"),
                {path});
}

std::string auditPlanChangedText(const std::string& path)
{
    return fill(tr_("the plan {1} has changed on the disk during the audit: the audit "
                    "was not written to the journal; run it again"),
                {path});
}

std::filesystem::path journalPath(const std::string& planPath, const std::string& named)
{
    if (!named.empty())
        return pathFromUtf8(named);
    return journalBeside(pathFromUtf8(planPath));
}

std::string runHolder(const std::string& command)
{
    return JournalLock::holderText("tarnellcd-cli site " + command);
}

} // namespace tarnellcd::cli
