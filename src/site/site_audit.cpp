/*
 * Compares the addresses heard on a line with the rows of a plan, and turns the result into text
 * for the journal and back again. auditPlan builds one AuditLine per address, sorted by address,
 * and the text functions take their words from a single table of states. What auditSummary and
 * answeredText write is what auditFromEntry later searches for, so the wording on both sides has
 * to stay the same. An AuditLine points into the plan's own rows, so the plan must outlive the
 * audit and its rows must not move meanwhile.
 */
#include "site/site_audit.h"

#include <algorithm>
#include <map>
#include <sstream>
#include <string_view>

namespace tarnellcd {
namespace {

using State = AuditLine::State;

struct StateSaid {
    State state;
    const char* text;
    const char* mark;
    const char* meaning;
    const char* summary; // how the summary lists addresses in this state
};

// Every State needs an entry, because said() dereferences what it finds. The summary words are
// also read back from journal entries, so changing one would leave older entries without those
// addresses. Answers has no summary word: answeredText lists those addresses apart from the
// differences.
constexpr StateSaid kStates[] = {
    {State::Answers, "odpowiada", "odpowiada", "sterownik odpowiedział pod swoim adresem z planu",
     nullptr},
    {State::Missing, "nie odpowiada", "nie odpowiada",
     "pod tym adresem z planu nic nie odpowiedziało", "nie odpowiada"},
    {State::Garbled, "zniekształcona odpowiedź: dwa sterowniki pod jednym adresem?",
     "zniekształcona",
     "odpowiedź pod tym adresem przyszła zniekształcona: dwa sterowniki pod jednym adresem?",
     "zniekształcone"},
    {State::Unplanned, "odpowiada, a nie ma go w planie", "spoza planu",
     "odpowiada adres, którego nie ma w planie", "spoza planu"},
};

constexpr std::string_view kAnswered = "odpowiadają:";
constexpr std::string_view kNone = "żaden";

// The addresses after `words` in `text` ("nie odpowiada 17 18; ..."), up to
// the next "; ".
std::vector<int> addressesAfter(std::string_view text, std::string_view words)
{
    std::vector<int> addresses;
    const std::size_t at = text.find(words);
    if (at == std::string_view::npos)
        return addresses;
    // The cut ends at the next ';', or at the end of the text when there is none, since substr
    // shortens an overlong count. Reading stops at the first thing that is not a number:
    // "odpowiadają: żaden" gives an empty list.
    std::istringstream numbers(
        std::string(text.substr(at + words.size(), text.find(';', at) - at - words.size())));
    for (int address = 0; numbers >> address;)
        addresses.push_back(address);
    return addresses;
}

const StateSaid& said(State state)
{
    return *std::find_if(std::begin(kStates), std::end(kStates),
                         [state](const StateSaid& entry) { return entry.state == state; });
}

// Every row, or only those of one line (nullptr: every row).
SiteAudit auditRows(const SitePlan& plan, const std::vector<HeardAddress>& heard,
                    const std::string* onlyLine)
{
    // The map gives one line per address in ascending order. Of two rows with one address only the
    // later one stays, whatever lines they are on.
    std::map<int, AuditLine> byAddress;
    for (const PlanRow& row : plan.rows) {
        if (onlyLine && row.line != *onlyLine)
            continue;
        const int address = addressByte(row.settings);
        byAddress[address] = {address, &row, State::Missing};
    }
    // An address no row has gets a fresh line here with a null row, which is what makes it
    // Unplanned. With 3 and 17 planned and 3 and 5 heard, 3 answers, 17 stays Missing and 5 is
    // Unplanned. Garbled is tested first, so it holds with or without a row.
    for (const HeardAddress& address : heard) {
        AuditLine& line = byAddress[address.address];
        line.address = address.address;
        line.state = address.garbled ? State::Garbled
                     : line.row      ? State::Answers
                                     : State::Unplanned;
    }
    SiteAudit audit;
    for (auto& [address, line] : byAddress)
        audit.lines.push_back(line);
    return audit;
}

} // namespace

bool SiteAudit::matches() const
{
    // True also for an audit with no lines at all.
    return std::all_of(lines.begin(), lines.end(),
                       [](const AuditLine& line) { return line.state == State::Answers; });
}

SiteAudit auditPlan(const SitePlan& plan, const std::vector<HeardAddress>& heard)
{
    return auditRows(plan, heard, nullptr);
}

SiteAudit auditPlan(const SitePlan& plan, const std::vector<HeardAddress>& heard,
                    const std::string& line)
{
    return auditRows(plan, heard, &line);
}

std::string stateText(State state) { return said(state).text; }

std::string markText(State state) { return said(state).mark; }

std::string meaningText(State state) { return said(state).meaning; }

std::string auditLegend(const SiteAudit& audit, bool unnamedRows)
{
    std::string legend = "Audyt linii " + audit.time + ":";
    for (const State state : {State::Answers, State::Missing, State::Garbled})
        legend += " " + markText(state) + " — " + meaningText(state) + ";";
    std::string unplanned;
    std::string garbled;
    for (const AuditLine& line : audit.lines) {
        if (line.state == State::Unplanned)
            unplanned += " " + std::to_string(line.address);
        else if (line.state == State::Garbled && !line.row)
            garbled += " " + std::to_string(line.address);
    }
    legend += unplanned.empty() ? " żaden adres spoza planu nie odpowiada."
                                : " " + markText(State::Unplanned) + " — " +
                                      meaningText(State::Unplanned) + ":" + unplanned + ".";
    if (!garbled.empty())
        legend += " Zniekształcone odpowiedzi spoza planu:" + garbled + ".";
    if (unnamedRows)
        legend += " Puste pole: audyt nie mówi nic o tym adresie (doszedł do planu po audycie "
                  "albo audyt zapisała starsza wersja programu, która wymieniała tylko adresy "
                  "niezgodne).";
    return legend;
}

std::string answeredText(const SiteAudit& audit)
{
    std::string addresses;
    for (const AuditLine& line : audit.lines)
        if (line.state == State::Answers)
            addresses += " " + std::to_string(line.address);
    return std::string(kAnswered) + (addresses.empty() ? " " + std::string(kNone) : addresses);
}

SiteAudit auditFromEntry(const SitePlan& plan, const JournalEntry& entry)
{
    std::map<int, State> named;
    if (entry.settings.starts_with(kAnswered))
        for (const int address : addressesAfter(entry.settings, kAnswered))
            named[address] = State::Answers;
    // A verdict without a colon, such as "zgodna z planem", names no differences, so the searches
    // below find nothing.
    const std::size_t colon = entry.verdict.find(':');
    const std::string_view differences = colon == std::string::npos
                                             ? std::string_view()
                                             : std::string_view(entry.verdict).substr(colon);
    // Runs after the answering addresses are stored, so a difference named for the same address
    // replaces Answers.
    for (const StateSaid& state : kStates)
        if (state.summary)
            for (const int address : addressesAfter(differences, state.summary))
                named[address] = state.state;
    SiteAudit audit;
    audit.time = entry.time;
    for (const auto& [address, state] : named) {
        const int at = address; // a lambda may not take a structured binding (clang 14)
        // The state comes from the entry but the row from the plan as it is now, so an address
        // recorded as Unplanned may have a row by this time.
        const auto row =
            std::find_if(plan.rows.begin(), plan.rows.end(), [at, &entry](const PlanRow& r) {
                return addressByte(r.settings) == at && r.line == entry.line;
            });
        audit.lines.push_back({at, row == plan.rows.end() ? nullptr : &*row, state});
    }
    return audit;
}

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
        // The summary still ends with ':' before the first group, which follows after a space;
        // later groups follow after "; ", where addressesAfter stops reading.
        if (!addresses.empty())
            summary += std::string(summary.back() == ':' ? " " : "; ") + state.summary + addresses;
    }
    return summary;
}

} // namespace tarnellcd
