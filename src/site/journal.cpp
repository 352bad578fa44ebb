#include "site/journal.h"

#include "site/csv_table.h"
#include "site/plan_text.h"

#include <algorithm>
#include <charconv>
#include <map>
#include <vector>

namespace tarnellcd {
namespace {

constexpr std::array<std::string_view, 13> kJournalColumns{
    "czas",   "port",   "wiersz", "nazwa",  "adres przed", "adres",    "ustawienia",
    "linia1", "linia2", "linia3", "linia4", "wynik",       "odpowiedź"};

std::string cell(std::string_view text)
{
    if (text.find_first_of(";\"\r\n") == std::string_view::npos)
        return std::string(text);
    std::string quoted = "\"";
    for (const char c : text)
        quoted += c == '"' ? std::string("\"\"") : std::string(1, c);
    return quoted + "\"";
}

std::string csvLine(const std::vector<std::string>& cells)
{
    std::string line;
    for (const std::string& text : cells)
        line += (line.empty() ? "" : ";") + cell(text);
    return line + "\n";
}

int number(const std::vector<std::string>& cells, std::size_t index)
{
    int value = -1;
    if (index < cells.size())
        std::from_chars(cells[index].data(), cells[index].data() + cells[index].size(), value);
    return value;
}

} // namespace

std::string journalHeader()
{
    const std::vector<std::string> names(kJournalColumns.begin(), kJournalColumns.end());
    return "\xEF\xBB\xBF" + csvLine(names);
}

std::string journalLine(const JournalEntry& entry)
{
    return csvLine({entry.time, entry.port, std::to_string(entry.row), entry.name, entry.seenBefore,
                    std::to_string(entry.address), entry.settings, entry.lines[0], entry.lines[1],
                    entry.lines[2], entry.lines[3], entry.verdict, entry.reply});
}

std::set<std::pair<int, int>> doneRows(std::string_view journal)
{
    const CsvTable table = readCsv(planUtf8(journal));
    const auto column = [&table](std::string_view name) {
        for (std::size_t i = 0; i < table.header.size(); ++i)
            if (foldHeader(table.header[i]) == foldHeader(name))
                return i;
        return table.header.size();
    };
    const std::size_t row = column("wiersz"), address = column("adres"), verdict = column("wynik");
    std::map<int, std::pair<int, bool>> last; // row: address, done
    for (const CsvRecord& record : table.records) {
        const bool done = verdict < record.cells.size() && record.cells[verdict] == kJournalDone;
        last[number(record.cells, row)] = {number(record.cells, address), done};
    }
    std::set<std::pair<int, int>> rows;
    for (const auto& [planRow, outcome] : last)
        if (outcome.second)
            rows.insert({planRow, outcome.first});
    return rows;
}

} // namespace tarnellcd
