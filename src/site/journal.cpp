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

int number(const std::string& text)
{
    int value = -1;
    std::from_chars(text.data(), text.data() + text.size(), value);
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

std::vector<JournalEntry> readJournal(std::string_view journal)
{
    const CsvTable table = readCsv(planUtf8(journal));
    // Columns by their names, so that a journal a spreadsheet has
    // rearranged still reads.
    std::array<std::size_t, kJournalColumns.size()> at{};
    for (std::size_t column = 0; column < kJournalColumns.size(); ++column) {
        at[column] = table.header.size();
        for (std::size_t i = 0; i < table.header.size(); ++i)
            if (foldHeader(table.header[i]) == foldHeader(kJournalColumns[column]))
                at[column] = i;
    }
    std::vector<JournalEntry> entries;
    for (const CsvRecord& record : table.records) {
        const auto text = [&](std::size_t column) {
            return at[column] < record.cells.size() ? record.cells[at[column]] : std::string();
        };
        entries.push_back({text(0),
                           text(1),
                           number(text(2)),
                           text(3),
                           text(4),
                           number(text(5)),
                           text(6),
                           {text(7), text(8), text(9), text(10)},
                           text(11),
                           text(12)});
    }
    return entries;
}

std::set<std::pair<int, int>> doneRows(std::string_view journal)
{
    std::map<int, std::pair<int, bool>> last; // row: address, done
    for (const JournalEntry& entry : readJournal(journal))
        last[entry.row] = {entry.address, entry.verdict == kJournalDone};
    std::set<std::pair<int, int>> rows;
    for (const auto& [row, outcome] : last)
        if (outcome.second)
            rows.insert({row, outcome.first});
    return rows;
}

} // namespace tarnellcd
