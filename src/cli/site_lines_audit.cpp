/*
 * Audits several lines of a plan at once and reports each apart. runLinesAudit locks the journal,
 * scans the lines together, and only after all scans are back compares what was heard with the
 * plan, prints it and adds journal entries. LinesProgress and the opening of ports are called
 * while the lines work side by side, so each has its own mutex. The places, the lines to scan, the
 * scans and the progress counts share one index, so their order must stay the same.
 */
#include "cli/site_lines_audit.h"

#include "language/translate.h"

#include "cli/cli_report.h"
#include "cli/exit_codes.h"
#include "cli/interrupt.h"
#include "cli/open_port.h"
#include "cli/scan_report.h"
#include "cli/site_files.h"
#include "operations/line_audit.h"
#include "operations/lines_scan.h"
#include "site/journal_file.h"
#include "site/site_audit.h"

#include <iomanip>
#include <iostream>
#include <mutex>

namespace tarnellcd::cli {
namespace {

// Every line's progress on the one progress line: "A 120/246, B 98/246".
class LinesProgress {
  public:
    // The counts get their full size here, so step can write by index without the vector growing
    // under another thread.
    explicit LinesProgress(const std::vector<SitePlace>& places) : m_done(places.size(), 0)
    {
        for (const SitePlace& place : places)
            m_names.push_back(place.line.value_or(place.port));
    }

    // One line's step redraws the text for all of them, so the lock covers both the counts and the
    // drawing.
    void step(std::size_t line, const ScanProgress& progress)
    {
        const std::lock_guard lock(m_mutex);
        // While a line is in its checking phase its count is shown as full, whatever progress.done
        // holds.
        m_done[line] = progress.checking ? kLastAddress : progress.done;
        std::string text;
        for (std::size_t at = 0; at < m_names.size(); ++at)
            text += (at ? ", " : "") + m_names[at] + " " + std::to_string(m_done[at]) + "/" +
                    std::to_string(kLastAddress);
        m_line.drawText(text);
    }

    void clear()
    {
        const std::lock_guard lock(m_mutex);
        m_line.clear();
    }

  private:
    std::vector<std::string> m_names;
    std::vector<int> m_done;
    ProgressLine m_line;
    std::mutex m_mutex;
};

void printLineAudit(const SitePlace& place, const SiteAudit& audit)
{
    std::cout << fill(tr_("line {1} on {2}:"), {place.line.value_or(""), place.port}) << '\n'
              << tr_(" addr     row  name: state") << '\n';
    for (const AuditLine& line : audit.lines)
        std::cout << std::setw(5) << line.address << "  " << std::setw(6)
                  << (line.row ? std::to_string(line.row->row) : "-") << "  "
                  << (line.row ? rowName(*line.row) : "-") << ": " << stateText(line.state) << '\n';
    std::cout << fill(tr_("line {1}: {2}"), {place.line.value_or(""), auditSummary(audit)})
              << std::endl;
}

} // namespace

int runLinesAudit(const AuditCommand& command, const SitePlan& plan, std::string planBytes,
                  const std::vector<SitePlace>& places)
{
    const auto planOnDisk = planStillOnDisk(command.plan, std::move(planBytes));
    JournalFile journal(journalPath(command.plan, command.journal));
    // Held to the end of the function, so the header check, the scans and the appends all happen
    // under one lock.
    const JournalLock lock(journal.path(), runHolder("audit"));
    journal.checkHeader();
    std::vector<LineToScan> lines;
    // A window given on the command line goes before the one kept for the line.
    for (const SitePlace& place : places)
        lines.push_back({place.port, command.windowMs ? command.windowMs : place.windowMs});
    // Keeps the messages about ports that do not open from mixing; it also means the ports are
    // opened one after another.
    std::mutex said;
    LinesProgress progress(places);
    catchInterrupt();
    const std::vector<LineScanned> scans = scanLinesAtOnce(
        lines, {[&](SerialLink& link, std::size_t, const std::string& port) {
                    CliReport report(true, {}, false);
                    const std::lock_guard lock(said);
                    return openOrExplain(link, port, report);
                },
                [&progress](std::size_t at, const ScanProgress& step) { progress.step(at, step); },
                interrupted});
    progress.clear();
    releaseInterrupt();
    // Tested before any result is used: after Ctrl+C even lines scanned to the end are neither
    // printed nor put in the journal.
    if (interrupted()) {
        std::cerr << tr_("audit stopped (Ctrl+C)") << std::endl;
        return kExitStopped;
    }
    // Asked once, after the scans and before the first append, so a plan changed by then adds no
    // entry for any line.
    if (!planOnDisk()) {
        std::cerr << auditPlanChangedText(command.plan) << std::endl;
        return kExitBadInput;
    }
    int exitCode = kExitDone;
    for (std::size_t at = 0; at < places.size(); ++at) {
        const SitePlace& place = places[at];
        const ScanResult& scan = scans[at].scan;
        // A failed line gets no journal entry, and the loop goes on to the others. For a port that
        // did not open there is no message here, as openOrExplain was given the report to explain
        // it.
        if (!scans[at].opened || scan.busy || scan.portLost || scan.stopped) {
            if (scans[at].opened)
                std::cerr << fill(tr_("line {1}: {2}"),
                                  {place.line.value_or(""),
                                   scan.busy ? busyNote(place.port)
                                             : fill(tr_("port {1} went away"), {place.port})})
                          << std::endl;
            exitCode = kExitPort;
            continue;
        }
        printScanNotes(scan);
        const SiteAudit audit = auditPlan(plan, heardAddresses(scan), place.line.value_or(""));
        printLineAudit(place, audit);
        journal.append(auditEntry(audit, place.port, place.line.value_or("")));
        // A port failure outranks a mismatch in either order: line A not as planned and line B
        // without its port end in kExitPort, and so do the two swapped.
        if (!audit.matches() && exitCode == kExitDone)
            exitCode = kExitNoReply;
    }
    return exitCode;
}

} // namespace tarnellcd::cli
