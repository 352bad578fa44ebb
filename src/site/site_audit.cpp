/*
 * Sets the addresses a scan heard against those of the plan and puts the result into words.
 * auditPlan first marks the planned addresses missing and then lets each heard one correct or add
 * a line, keyed by address so that the lines come out in ascending order. The texts and the
 * summary both draw on one table of states, whose order is the order of the summary's groups.
 */
#include "site/site_audit.h"

#include <algorithm>
#include <map>

namespace tarnellcd {
namespace {

using State = AuditLine::State;

struct StateSaid {
    State state;
    const char* text;
    // nullptr keeps the state out of the summary.
    const char* summary; // how the summary lists addresses in this state
};

constexpr StateSaid kStates[] = {
    {State::Answers, "odpowiada", nullptr},
    {State::Missing, "nie odpowiada", "nie odpowiada"},
    {State::Garbled, "zniekształcona odpowiedź: dwa sterowniki pod jednym adresem?",
     "zniekształcone"},
    {State::Unplanned, "odpowiada, a nie ma go w planie", "spoza planu"},
};

const StateSaid& said(State state)
{
    // The result is dereferenced without a check, so each State needs its entry in kStates.
    return *std::find_if(std::begin(kStates), std::end(kStates),
                         [state](const StateSaid& entry) { return entry.state == state; });
}

} // namespace

bool SiteAudit::matches() const
{
    // True for an audit without lines as well.
    return std::all_of(lines.begin(), lines.end(),
                       [](const AuditLine& line) { return line.state == State::Answers; });
}

SiteAudit auditPlan(const SitePlan& plan, const std::vector<HeardAddress>& heard)
{
    std::map<int, AuditLine> byAddress;
    for (const PlanRow& row : plan.rows) {
        const int address = addressByte(row.settings);
        // The line keeps a pointer to the plan's row, so the plan has to outlive the audit.
        byAddress[address] = {address, &row, State::Missing};
    }
    for (const HeardAddress& address : heard) {
        // Creates a line with a null row when the plan lacks the address, and that null is what
        // tells Unplanned from Answers below. With 3 and 17 planned and 3 and 5 heard, 3 answers,
        // 17 stays missing and 5 is unplanned.
        AuditLine& line = byAddress[address.address];
        line.address = address.address;
        // Garbled is tested first, so it wins for planned and unplanned addresses alike.
        line.state = address.garbled ? State::Garbled
                     : line.row      ? State::Answers
                                     : State::Unplanned;
    }
    SiteAudit audit;
    for (auto& [address, line] : byAddress)
        audit.lines.push_back(line);
    return audit;
}

std::string stateText(State state) { return said(state).text; }

std::string auditSummary(const SiteAudit& audit)
{
    if (audit.matches())
        return "zgodna z planem";
    std::string summary = "niezgodna z planem:";
    for (const StateSaid& state : kStates) {
        if (!state.summary)
            continue;
        std::string addresses;
        for (const AuditLine& line : audit.lines)
            if (line.state == state.state)
                addresses += " " + std::to_string(line.address);
        // A colon at the end means no group has been written yet, so the first follows a space and
        // later ones a semicolon.
        if (!addresses.empty())
            summary += std::string(summary.back() == ':' ? " " : "; ") + state.summary + addresses;
    }
    return summary;
}

} // namespace tarnellcd
