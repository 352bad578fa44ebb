/*
 * Builds the hand-over record as one HTML string. siteRecordHtml goes through the plan's rows in
 * order; for each, controllerRow has rowStatus weigh the row against the journal once, and
 * sentCells and verdictCell turn that one status into table cells. The line's audit comes from the
 * same journal, under row 0. Text taken from the plan, the journal or the record passes through
 * htmlEscaped on its way into the markup, and a new field needs the same.
 */
#include "site/site_report.h"

#include "site/row_state.h"

#include <algorithm>

namespace tarnellcd {
namespace {

// Fits A4 with its margins: the table's columns are fixed, long words
// break, display lines keep their spaces.
constexpr std::string_view kPageHead = R"(<!DOCTYPE html>
<html lang="pl">
<head>
<meta charset="utf-8">
<style>
@page { size: A4; margin: 15mm; }
body { font-family: "DejaVu Sans", Arial, sans-serif; font-size: 9pt; margin: 0; }
table { width: 100%; border-collapse: collapse; table-layout: fixed; }
th, td { border: 1px solid #777; padding: 2pt 3pt; vertical-align: top; text-align: left; }
td { overflow-wrap: anywhere; }
th { background: #eee; }
.display { font-family: "DejaVu Sans Mono", "Courier New", monospace; font-size: 7.5pt;
           white-space: pre; }
.ok { color: #060; } .fault { color: #a00; font-weight: bold; } .note { color: #444; }
</style>
)";

constexpr std::string_view kOkMeaning =
    "Ustawienia i wyświetlacz to to, co dziennik zapisał jako wysłane. „OK” znaczy: po zapisie "
    "sterownik odpowiedział pod nowym adresem co najmniej 6 bajtami, dwa razy tak samo. To nie "
    "jest odczyt ustawień: sterownik nie odsyła tego, co ma zapisane.";

// Searches from the back, so of several entries for one row the one furthest on in the vector
// wins. The pointer refers into `journal` and lasts only as long as that vector stays unchanged;
// null means the row has no entry.
const JournalEntry* lastEntry(const std::vector<JournalEntry>& journal, int row)
{
    const auto found = std::find_if(journal.rbegin(), journal.rend(),
                                    [row](const JournalEntry& entry) { return entry.row == row; });
    return found == journal.rend() ? nullptr : &*found;
}

struct StateCell {
    RowState state;
    const char* text; // empty: the last entry's own verdict
    // picks the "ok" or the "fault" style
    bool good;
};

// One entry for each state to be shown. Only Done is styled as good: a row that ended in OK but
// was changed in the plan since then is marked like a failure.
constexpr StateCell kStateCells[] = {
    {RowState::ToDo, "nie uruchomiono", false},
    {RowState::Started, "rozpoczęty i nieukończony", false},
    {RowState::Done, "", true},
    {RowState::Changed, "OK, ale zmieniony w planie po uruchomieniu", false},
    {RowState::Failed, "", false},
    {RowState::Skipped, "", false},
};

std::string verdictCell(const RowStatus& status)
{
    for (const StateCell& cell : kStateCells) {
        if (cell.state != status.state)
            continue;
        // An empty text means the verdict is read through `status.last`, so a state listed that
        // way must come with a last entry; the states with a text of their own may lack one.
        const std::string text = *cell.text ? cell.text : status.last->verdict;
        return std::string("<td class=\"") + (cell.good ? "ok" : "fault") + "\">" +
               htmlEscaped(text) + "</td><td>" +
               (status.last ? htmlEscaped(status.last->time) : std::string()) + "</td>";
    }
    // A state missing from the table still yields two cells, which keeps the row at seven columns.
    return "<td></td><td></td>";
}

// What the journal says went out to the controller, never the plan's
// values in its place. A run cut off, or an entry of an older journal, may
// have sent the plan's values then, which no entry tells: said, never
// guessed.
std::string sentCells(const RowStatus& status)
{
    const std::string unknown = status.moreMayHaveGone
                                    ? "<span class=\"fault\">później mogło pójść więcej: "
                                      "dziennik nie mówi co (przerwany zapis albo starszy "
                                      "dziennik)</span>"
                                    : "";
    // "Nothing was sent" may be claimed only when no more can have gone out; otherwise the doubt
    // takes its place.
    const auto nothing = [&](const char* text) {
        return unknown.empty() ? "<span class=\"fault\">" + std::string(text) + "</span>" : unknown;
    };
    const std::string settings = status.sent ? htmlEscaped(status.sent->settings) +
                                                   "<br><span class=\"note\">wysłano " +
                                                   htmlEscaped(status.sent->time) + "</span>" +
                                                   (unknown.empty() ? "" : "<br>" + unknown)
                                             : nothing("nic nie wysłano");
    std::string display;
    if (status.displaySent) {
        display = "<td class=\"display\">";
        // The "display" class keeps white space as it is, so each newline here ends a visible
        // line, and the doubt added below starts on a line of its own.
        for (const std::string& line : status.displaySent->lines)
            display += htmlEscaped(line) + "\n";
        display += unknown.empty() ? "" : unknown;
    } else {
        display = "<td>" + nothing("nie wysłano");
    }
    return "<td>" + settings + "</td>" + display + "</td>";
}

std::string controllerRow(const PlanRow& row, const std::vector<JournalEntry>& journal)
{
    const RowStatus status = rowStatus(row, journal);
    // Number, name and address come from the plan; sentCells and verdictCell add two cells each,
    // which makes the seven the header row has.
    return "<tr><td>" + std::to_string(row.row) + "</td><td>" + htmlEscaped(rowName(row)) +
           "</td><td>" + std::to_string(addressByte(row.settings)) + "</td>" + sentCells(status) +
           verdictCell(status) + "</tr>\n";
}

std::string auditPart(const std::vector<JournalEntry>& journal)
{
    const JournalEntry* audit = lastEntry(journal, 0);
    if (!audit)
        return "<p class=\"fault\">Linii nie sprawdzono (tarnellcd-cli site audit).</p>\n";
    // With position 0, rfind tests only the start of the verdict: "zgodna" followed by anything
    // matches, while "niezgodna", which holds the word at index 3, does not.
    const bool matches = audit->verdict.rfind("zgodna", 0) == 0;
    return "<p>" + htmlEscaped(audit->time) + ", port " + htmlEscaped(audit->port) +
           ": <span class=\"" + (matches ? "ok" : "fault") + "\">linia " +
           htmlEscaped(audit->verdict) + "</span></p>\n";
}

} // namespace

// Works byte by byte, which leaves UTF-8 letters whole, since their bytes are all 0x80 or above
// and match no case. Apply it once only: a second pass would escape the ampersands the first one
// wrote.
std::string htmlEscaped(std::string_view text)
{
    std::string out;
    for (const char c : text) {
        switch (c) {
        case '&':
            out += "&amp;";
            break;
        case '<':
            out += "&lt;";
            break;
        case '>':
            out += "&gt;";
            break;
        case '"':
            out += "&quot;";
            break;
        case '\'':
            out += "&#39;";
            break;
        default:
            out += c;
        }
    }
    return out;
}

std::string siteRecordHtml(const SiteRecord& record)
{
    std::string html(kPageHead);
    // kPageHead leaves the head element open so that the title can go in here.
    html += "<title>Protokół uruchomienia: " + htmlEscaped(record.site) + "</title>\n</head>\n";
    html += "<body>\n<h1>Protokół uruchomienia: " + htmlEscaped(record.site) + "</h1>\n";
    html += "<p>Sporządzono " + htmlEscaped(record.date) + ".</p>\n";
    // The fixed layout takes its widths from these columns: 8 + 15 + 7 + 23 + 22 + 13 + 12 = 100%.
    // A column added or dropped changes this list, the header and controllerRow together.
    html += "<table>\n<colgroup><col style=\"width:8%\"><col style=\"width:15%\">"
            "<col style=\"width:7%\"><col style=\"width:23%\"><col style=\"width:22%\">"
            "<col style=\"width:13%\"><col style=\"width:12%\"></colgroup>\n"
            "<tr><th>Wiersz</th><th>Nazwa</th><th>Adres</th><th>Wysłane ustawienia</th>"
            "<th>Wysłany wyświetlacz</th><th>Wynik</th><th>Czas</th></tr>\n";
    // `plan` is null by default and not checked here, so the caller must set it and keep the plan
    // alive during the call.
    for (const PlanRow& row : record.plan->rows)
        html += controllerRow(row, record.journal);
    html += "</table>\n<p class=\"note\">" + htmlEscaped(kOkMeaning) + "</p>\n";
    html += "<h2>Sprawdzenie linii</h2>\n" + auditPart(record.journal);
    return html + "</body>\n</html>\n";
}

} // namespace tarnellcd
