#pragma once

#include "operations/line_scan.h"
#include "site/journal.h"
#include "site/site_audit.h"

#include <string>
#include <vector>

namespace tarnellcd {

// The addresses a whole-line scan heard answer, short answers left out:
// what the plan's audit is held against.
std::vector<HeardAddress> heardAddresses(const ScanResult& scan);

// The journal's entry of an audit of the line (row 0, address 0), now: its
// summary as the verdict, the planned addresses that answered in the
// settings' cell, so that the window can show it again after a restart.
JournalEntry auditEntry(const SiteAudit& audit, const std::string& port,
                        const std::string& line = {});

} // namespace tarnellcd
