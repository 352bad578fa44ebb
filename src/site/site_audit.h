#pragma once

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
};

// The line as a scan heard it, against the plan.
SiteAudit auditPlan(const SitePlan& plan, const std::vector<HeardAddress>& heard);

// What a state says: "odpowiada", "nie odpowiada", ...
std::string stateText(AuditLine::State state);

// The audit in one line, for the journal and the record: "zgodna z planem"
// or "niezgodna z planem: nie odpowiada 17; spoza planu 5".
std::string auditSummary(const SiteAudit& audit);

} // namespace tarnellcd
