#include "site/site_report.h"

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
.ok { color: #060; } .fault { color: #a00; font-weight: bold; }
</style>
)";

const JournalEntry* lastEntry(const std::vector<JournalEntry>& journal, int row)
{
    const auto found = std::find_if(journal.rbegin(), journal.rend(),
                                    [row](const JournalEntry& entry) { return entry.row == row; });
    return found == journal.rend() ? nullptr : &*found;
}

std::string verdictCell(const JournalEntry* entry)
{
    if (!entry)
        return "<td class=\"fault\">nie uruchomiono</td><td></td>";
    const bool done = entry->verdict == kJournalDone;
    return std::string("<td class=\"") + (done ? "ok" : "fault") + "\">" +
           htmlEscaped(entry->verdict) + "</td><td>" + htmlEscaped(entry->time) + "</td>";
}

std::string displayCell(const PlanRow& row)
{
    std::string cell = "<td class=\"display\">";
    for (const std::string& line : row.lines)
        cell += htmlEscaped(line) + "\n";
    return cell + "</td>";
}

std::string controllerRow(const PlanRow& row, const std::vector<JournalEntry>& journal)
{
    return "<tr><td>" + std::to_string(row.row) + "</td><td>" + htmlEscaped(rowName(row)) +
           "</td><td>" + std::to_string(addressByte(row.settings)) + "</td><td>" +
           htmlEscaped(rowSettingsText(row)) + "</td>" + displayCell(row) +
           verdictCell(lastEntry(journal, row.row)) + "</tr>\n";
}

std::string auditPart(const std::vector<JournalEntry>& journal)
{
    const JournalEntry* audit = lastEntry(journal, 0);
    if (!audit)
        return "<p class=\"fault\">Linii nie sprawdzono (tarnellcd-cli site audit).</p>\n";
    const bool matches = audit->verdict.rfind("zgodna", 0) == 0;
    return "<p>" + htmlEscaped(audit->time) + ", port " + htmlEscaped(audit->port) +
           ": <span class=\"" + (matches ? "ok" : "fault") + "\">linia " +
           htmlEscaped(audit->verdict) + "</span></p>\n";
}

} // namespace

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
    html += "<title>Protokół uruchomienia: " + htmlEscaped(record.site) + "</title>\n</head>\n";
    html += "<body>\n<h1>Protokół uruchomienia: " + htmlEscaped(record.site) + "</h1>\n";
    html += "<p>Sporządzono " + htmlEscaped(record.date) + ".</p>\n";
    html += "<table>\n<colgroup><col style=\"width:8%\"><col style=\"width:15%\">"
            "<col style=\"width:7%\"><col style=\"width:23%\"><col style=\"width:22%\">"
            "<col style=\"width:13%\"><col style=\"width:12%\"></colgroup>\n"
            "<tr><th>Wiersz</th><th>Nazwa</th><th>Adres</th><th>Ustawienia</th>"
            "<th>Wyświetlacz</th><th>Wynik</th><th>Czas</th></tr>\n";
    for (const PlanRow& row : record.plan->rows)
        html += controllerRow(row, record.journal);
    html += "</table>\n<h2>Sprawdzenie linii</h2>\n" + auditPart(record.journal);
    return html + "</body>\n</html>\n";
}

} // namespace tarnellcd
