#pragma once

#include "site/journal.h"
#include "site/site_plan.h"

#include <string>
#include <vector>

namespace tarnellcd {

// An address a scan of the line heard.
struct HeardAddress {
    int address = 0;
    bool garbled = false; // answers that differ: two controllers or more
};

// One address of the line against the plan.
struct AuditLine {
    enum class State { Answers, Missing, Garbled, Unplanned };
    int address = 0;
    const PlanRow* row = nullptr; // nullptr: not in the plan
    State state = State::Answers;
};

struct SiteAudit {
    std::vector<AuditLine> lines; // by address
    bool matches() const;         // every planned address answers, alone, and no other
    std::string time;             // when it was journalled; empty: not read from a journal
};

// The line as a scan heard it, against the plan: every row of it, right
// only for a plan of one line.
SiteAudit auditPlan(const SitePlan& plan, const std::vector<HeardAddress>& heard);
// One line of the plan as a scan heard it, against that line's rows.
SiteAudit auditPlan(const SitePlan& plan, const std::vector<HeardAddress>& heard,
                    const std::string& line);

// What a state says in full: "odpowiada", "nie odpowiada", "zniekształcona
// odpowiedź: dwa sterowniki pod jednym adresem?", ...
std::string stateText(AuditLine::State state);

// A state in a word or two, for a table's cell: "odpowiada", "nie odpowiada",
// "zniekształcona", "spoza planu".
std::string markText(AuditLine::State state);

// What a mark means, for its tooltip and the legend: "sterownik
// odpowiedział pod swoim adresem z planu", ...
std::string meaningText(AuditLine::State state);

// What an audit's marks mean, for a legend beside them: the audit's time,
// each mark's meaning, the addresses outside the plan that answered (and
// those garbled), and, where `unnamedRows`, why a row has no mark.
std::string auditLegend(const SiteAudit& audit, bool unnamedRows);

// What the audit's journal entry keeps beside its summary: the planned
// addresses that answered alone, "odpowiadają: 3 17 246" ("odpowiadają:
// żaden" where none did), so the audit can be read back whole.
std::string answeredText(const SiteAudit& audit);

// The audit an entry of the journal records, against `plan`: each address
// its summary names, and each it lists as answering, with the row of the
// plan that has it now on the entry's line. A planned address the entry names nowhere (added to
// the plan since, or in an entry made before the answering were listed)
// has no line: nothing is said of it.
SiteAudit auditFromEntry(const SitePlan& plan, const JournalEntry& entry);

// The audit in one line, for the journal and the record: "zgodna z planem"
// or "niezgodna z planem: nie odpowiada 17; spoza planu 5".
std::string auditSummary(const SiteAudit& audit);

} // namespace tarnellcd
