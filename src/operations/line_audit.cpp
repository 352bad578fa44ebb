/*
 * Reduces a scan to the addresses an audit compares with the plan, and turns a finished audit into
 * a journal entry.
 */
#include "operations/line_audit.h"

namespace tarnellcd {

std::vector<HeardAddress> heardAddresses(const ScanResult& scan)
{
    std::vector<HeardAddress> heard;
    // The second field is true where answers differed when asked again, so the address still
    // counts as heard.
    for (const ScanFinding& finding : scan.findings)
        if (finding.kind != ScanFinding::Kind::Short)
            heard.push_back({finding.address, finding.kind == ScanFinding::Kind::Garbled});
    return heard;
}

JournalEntry auditEntry(const SiteAudit& audit, const std::string& port, const std::string& line)
{
    JournalEntry entry;
    entry.line = line;
    entry.time = journalTime();
    entry.port = port;
    entry.name = "audyt linii";
    entry.settings = answeredText(audit);
    entry.verdict = auditSummary(audit);
    return entry;
}

} // namespace tarnellcd
