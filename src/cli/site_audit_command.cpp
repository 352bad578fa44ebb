/*
 * Audits one serial line against a site plan: reads the plan, scans the addresses, compares what
 * was heard with what was planned, and records the verdict in the journal. A plan worked by
 * several lines is handed over to runLinesAudit. On a single line the order matters: the journal
 * is locked and its header checked before the port is opened, and the plan file is looked at again
 * after the scan, before anything is appended. A scan that was stopped, found the line busy or
 * lost its port leaves no entry in the journal.
 */
#include "cli/site_audit_command.h"

#include "language/translate.h"

#include "cli/cli_report.h"
#include "cli/exit_codes.h"
#include "cli/interrupt.h"
#include "cli/open_port.h"
#include "cli/scan_commands.h"
#include "cli/scan_report.h"
#include "cli/site_files.h"
#include "cli/site_lines.h"
#include "cli/site_lines_audit.h"
#include "operations/line_audit.h"
#include "site/journal_file.h"
#include "site/site_audit.h"

#include <iomanip>
#include <iostream>

namespace tarnellcd::cli {
namespace {

// An audit line without a plan row prints "-" in place of the row number and the name.
void printAudit(const SiteAudit& audit)
{
    std::cout << tr_(" addr     row  name: state") << '\n';
    for (const AuditLine& line : audit.lines)
        std::cout << std::setw(5) << line.address << "  " << std::setw(6)
                  << (line.row ? std::to_string(line.row->row) : "-") << "  "
                  << (line.row ? rowName(*line.row) : "-") << ": " << stateText(line.state) << '\n';
    std::cout << fill(tr_("line {1}"), {auditSummary(audit)}) << std::endl;
}

} // namespace

int runAudit(const AuditCommand& command)
{
    int exitCode = kExitDone;
    std::string bytes;
    // The raw bytes are kept along with the parsed plan, so that the file on the disk can later be
    // compared with what was read here.
    const SitePlan plan = checkedPlan(command.plan, exitCode, &bytes);
    if (!plan.clean())
        return exitCode;
    const auto ports = sitePorts(plan, command.plan, command.ports, exitCode);
    if (!ports)
        return exitCode;
    if (ports->kind == SitePorts::Kind::Places) {
        if (!plan.hasLines()) {
            std::cerr << tr_("an audit is of a line: give one --port, or LINE=PORT for the plan's "
                             "lines")
                      << std::endl;
            return kExitBadInput;
        }
        return runLinesAudit(command, plan, std::move(bytes), ports->places);
    }
    const std::string& port = ports->port;
    const auto planOnDisk = planStillOnDisk(command.plan, std::move(bytes));
    // The lock first: a journal that cannot take the audit is said before
    // the 14 s scan, not after it.
    JournalFile journal(journalPath(command.plan, command.journal));
    const JournalLock lock(journal.path(), runHolder("audit"));
    journal.checkHeader();
    CliReport report(true, {}, false);
    SerialLink link;
    if (!openOrExplain(link, port, report))
        return kExitPort;
    // The round trip is reported when no window was given; a window set by the user makes that
    // unnecessary.
    if (!command.windowMs)
        sayRoundTrip(link, LineUse::Scan, false);
    catchInterrupt();
    ProgressLine progress;
    const ScanResult scan = scanLine(
        link, 1, kLastAddress, replyWindow(command.windowMs, link),
        [&progress](const ScanProgress& step) { progress.draw(step); }, interrupted);
    progress.clear();
    // The port is released before any result is looked at, so each return below leaves it closed.
    link.close();
    printScanNotes(scan);
    // Tested before busy and portLost, so a scan stopped by the user ends with the code for
    // stopping even if one of those is set too.
    if (scan.stopped) {
        std::cerr << tr_("audit stopped (Ctrl+C)") << std::endl;
        return kExitStopped;
    }
    if (scan.busy || scan.portLost) {
        std::cerr << (scan.busy ? busyNote(port) : fill(tr_("port {1} went away"), {port}))
                  << std::endl;
        return kExitPort;
    }
    // The line is measured against the plan as read; a plan saved since is
    // another, and the journal never holds an audit of a plan not on the disk.
    if (!planOnDisk()) {
        std::cerr << auditPlanChangedText(command.plan) << std::endl;
        return kExitBadInput;
    }
    const SiteAudit audit = auditPlan(plan, heardAddresses(scan));
    printAudit(audit);
    journal.append(auditEntry(audit, port));
    // A mismatch is still a finished audit: it is printed and journaled first, and then told to
    // the shell through the exit code.
    return audit.matches() ? kExitDone : kExitNoReply;
}

} // namespace tarnellcd::cli
