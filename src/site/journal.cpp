#include "site/journal.h"

#include "protocol/field_rules.h"
#include "site/csv_table.h"
#include "site/plan_text.h"

#include <algorithm>
#include <charconv>
#include <chrono>
#include <ctime>
#include <iomanip>
#include <iterator>
#include <optional>
#include <span>
#include <sstream>

namespace tarnellcd {
namespace {

enum Column {
    Time,
    Port,
    Row,
    Name,
    SeenBefore,
    Address,
    Settings,
    Line1,
    Line2,
    Line3,
    Line4,
    Verdict,
    Reply,
    Sent, // added at the end, so that entries appended to an older journal line up
    Line, // and after it, for the same reason
    ColumnCount
};

constexpr std::array<std::string_view, ColumnCount> kJournalColumns{
    "czas",   "port",   "wiersz", "nazwa", "adres przed", "adres",   "ustawienia", "linia1",
    "linia2", "linia3", "linia4", "wynik", "odpowiedź",   "wysłano", "linia"};

// What went out, as the "wysłano" column says it.
struct SentText {
    std::string_view text;
    bool settings;
    bool display;
    bool displayCut = false;
};

constexpr SentText kSentTexts[] = {
    {"nie", false, false},
    {"ustawienia", true, false},
    {"ustawienia i wyświetlacz", true, true},
    {"ustawienia, wyświetlacz przerwany", true, false, true},
};

// Verdicts of journals written before the "wysłano" column that tell what
// had gone out; of the others, it is not known.
constexpr SentText kSentByVerdict[] = {
    {"OK", true, true},
    {"brak sterownika na linii", false, false},
    {"więcej niż jeden sterownik na linii", false, false},
    {"pominięty", false, false},
};

// The apostrophe is in the set so that escaping can be undone exactly: 'x is written as ''x, and
// unescaped, which drops one, gives 'x again.
bool spreadsheetWouldRun(std::string_view text)
{
    return !text.empty() &&
           std::string_view("=+-@\t\r'").find(text.front()) != std::string_view::npos;
}

std::string_view sentText(const JournalEntry& entry)
{
    // The most that may have gone first: never less than went.
    return entry.displayCut    ? kSentTexts[3].text
           : entry.displaySent ? kSentTexts[2].text
           : entry.sent        ? kSentTexts[1].text
                               : kSentTexts[0].text;
}

// The apostrophe is decided on the text as given, before line breaks become spaces, and goes
// inside the quotes if there are some. Quotes are put on just for ';' and '"': a;"b comes out as
// "a;""b".
std::string cell(std::string_view text)
{
    std::string plain = spreadsheetWouldRun(text) ? "'" : "";
    for (const char c : text)
        plain += c == '\n' || c == '\r' ? ' ' : c;
    if (plain.find_first_of(";\"") == std::string::npos)
        return plain;
    std::string quoted = "\"";
    for (const char c : plain)
        quoted += c == '"' ? std::string("\"\"") : std::string(1, c);
    return quoted + "\"";
}

// The first cell has to hold something, as a ';' goes in only once the line is not empty; here
// that cell is the time or its heading.
std::string csvLine(const std::vector<std::string>& cells)
{
    std::string line;
    for (const std::string& text : cells)
        line += (line.empty() ? "" : ";") + cell(text);
    return line + "\n";
}

// An entry's line: `cells`, then its RS-485 line where it has one, so that
// the entries of a plan of one line stay as they were before that column.
std::string csvLine(std::vector<std::string> cells, const std::string& siteLine)
{
    if (!siteLine.empty())
        cells.push_back(siteLine);
    return csvLine(cells);
}

std::string unescaped(std::string text)
{
    if (!text.empty() && text.front() == '\'')
        text.erase(0, 1);
    return text;
}

// One line's cells; nullopt for a quote left open (a line cut short).
std::optional<std::vector<std::string>> lineCells(std::string_view line, char separator)
{
    std::vector<std::string> cells(1);
    bool quoted = false;
    for (std::size_t i = 0; i < line.size(); ++i) {
        const char c = line[i];
        if (quoted) {
            if (c != '"')
                cells.back() += c;
            else if (i + 1 < line.size() && line[i + 1] == '"')
                cells.back() += line[++i];
            else
                quoted = false;
        } else if (c == '"') {
            quoted = true;
        } else if (c == separator) {
            cells.emplace_back();
        } else {
            cells.back() += c;
        }
    }
    if (quoted)
        return std::nullopt;
    return cells;
}

// Takes the whole text or nothing: from_chars has to stop at the very end, so "12a" and " 12"
// fail, as do an empty text, a negative number and one too big for int.
std::optional<int> number(const std::string& text)
{
    int value = -1;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size() || value < 0)
        return std::nullopt;
    return value;
}

// The views point into `text`, which must outlive them. A '\n' at the very end adds no empty line:
// "a\r\nb\n" gives a and b.
std::vector<std::string_view> physicalLines(std::string_view text)
{
    std::vector<std::string_view> lines;
    while (!text.empty()) {
        const std::size_t end = text.find('\n');
        std::string_view line = text.substr(0, end);
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        lines.push_back(line);
        text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
    }
    return lines;
}

// Where each column stands, by the header's names, so that a journal a
// spreadsheet has rearranged still reads; ColumnCount's worth past the end
// for a column the header lacks.
std::array<std::size_t, ColumnCount> placeColumns(const std::vector<std::string>& header)
{
    std::array<std::size_t, ColumnCount> at{};
    for (std::size_t column = 0; column < ColumnCount; ++column) {
        at[column] = header.size() + ColumnCount;
        for (std::size_t i = 0; i < header.size(); ++i)
            if (foldHeader(header[i]) == foldHeader(kJournalColumns[column]))
                at[column] = i;
    }
    // A journal begun before the "wysłano" column: the entries appended
    // since carry it one past the header's end.
    if (at[Sent] > header.size())
        at[Sent] = header.size();
    // Begun before the "linia" column: the same, one past the last column.
    if (at[Line] > header.size())
        at[Line] = std::max(header.size(), at[Sent] + 1);
    return at;
}

std::optional<JournalEntry> entryOf(const std::vector<std::string>& cells,
                                    const std::array<std::size_t, ColumnCount>& at,
                                    std::size_t headerSize)
{
    // An entry of the plan's one line leaves the last cell out, as it was
    // before the "linia" column.
    const bool lineLast = headerSize > 0 && at[Line] == headerSize - 1;
    if (cells.size() + (lineLast ? 1 : 0) < headerSize)
        return std::nullopt; // cut short
    const auto text = [&](Column column) {
        return at[column] < cells.size() ? unescaped(cells[at[column]]) : std::string();
    };
    const auto row = number(text(Row));
    const auto address = number(text(Address));
    if (!row || !address || text(Time).empty() || text(Verdict).empty())
        return std::nullopt;
    JournalEntry entry{text(Time),
                       text(Port),
                       *row,
                       text(Name),
                       text(SeenBefore),
                       *address,
                       text(Settings),
                       {text(Line1), text(Line2), text(Line3), text(Line4)},
                       text(Verdict),
                       text(Reply),
                       false};
    const bool audit = *row == 0;
    const FieldRule& addresses = ruleOf(Field::Address);
    if (audit ? *address != 0 : *address < addresses.min || *address > addresses.max)
        return std::nullopt;
    entry.line = text(Line);
    const std::string sent = text(Sent);
    const bool columnThere = at[Sent] < headerSize || !sent.empty();
    const std::span<const SentText> known = columnThere ? std::span<const SentText>(kSentTexts)
                                                        : std::span<const SentText>(kSentByVerdict);
    const std::string& key = columnThere ? sent : entry.verdict;
    const auto found =
        std::ranges::find_if(known, [&](const SentText& s) { return s.text == key; });
    if (found != known.end()) {
        entry.sent = found->settings;
        entry.displaySent = found->display;
        entry.displayCut = found->displayCut;
    } else if (columnThere) {
        return std::nullopt; // the column is there, its cell cut or edited
    } else {
        entry.sent = true; // its address may have been given: asked before each write
        entry.sentKnown = false;
    }
    return entry;
}

// The first line with anything on it, without its line end.
std::string headerLine(std::string_view bytes)
{
    if (bytes.starts_with("\xEF\xBB\xBF"))
        bytes.remove_prefix(3);
    for (const std::string_view line : physicalLines(bytes))
        if (line.find_first_not_of(" \t") != std::string_view::npos)
            return std::string(line);
    return {};
}

} // namespace

bool takesOurLines(std::string_view bytes)
{
    const std::string ours = headerLine(journalHeader());
    const std::string line = headerLine(bytes);
    // Begun before the "linia" column, or also before the "wysłano" one: the
    // same, one or two columns short.
    const std::string beforeLine = ours.substr(0, ours.rfind(';'));
    return line == ours || line == beforeLine ||
           line == beforeLine.substr(0, beforeLine.rfind(';'));
}

std::string journalHeader()
{
    const std::vector<std::string> names(kJournalColumns.begin(), kJournalColumns.end());
    return "\xEF\xBB\xBF" + csvLine(names);
}

std::string journalLine(const JournalEntry& entry)
{
    return csvLine({entry.time, entry.port, std::to_string(entry.row), entry.name, entry.seenBefore,
                    std::to_string(entry.address), entry.settings, entry.lines[0], entry.lines[1],
                    entry.lines[2], entry.lines[3], entry.verdict, entry.reply,
                    std::string(sentText(entry))},
                   entry.line);
}

Journal readJournal(std::string_view bytes)
{
    Journal journal;
    // Must live as long as `lines`, which holds views into it.
    const std::string text = planUtf8(bytes);
    const std::vector<std::string_view> lines = physicalLines(text);
    // The header is the first line with anything on it.
    std::size_t first = 0;
    while (first < lines.size() && lines[first].find_first_not_of(" \t") == std::string_view::npos)
        ++first;
    if (first == lines.size())
        return journal;
    const char separator = detectSeparator(lines[first]);
    const auto header = lineCells(lines[first], separator);
    // Without a header no column can be placed, so its own line is reported and the rest is left
    // unread.
    if (!header) {
        journal.damagedLines.push_back(static_cast<int>(first + 1));
        return journal;
    }
    const auto at = placeColumns(*header);
    for (std::size_t i = first + 1; i < lines.size(); ++i) {
        if (lines[i].find_first_not_of(" \t;") == std::string_view::npos)
            continue; // an empty line, or one a spreadsheet left of separators
        const auto cells = lineCells(lines[i], separator);
        // An open quote and cells that make no entry both end up as a damaged line, numbered from
        // 1 by its place in the text, blank lines included.
        const auto entry = cells ? entryOf(*cells, at, header->size()) : std::nullopt;
        if (entry)
            journal.entries.push_back(*entry);
        else
            journal.damagedLines.push_back(static_cast<int>(i + 1));
    }
    return journal;
}

std::string journalTime()
{
    const std::time_t now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
    // Both calls fill a tm of our own, not the shared one of std::localtime; their arguments stand
    // in opposite order.
    std::tm local{};
#ifdef _WIN32
    localtime_s(&local, &now);
#else
    localtime_r(&now, &local);
#endif
    std::ostringstream text;
    text << std::put_time(&local, "%Y-%m-%d %H:%M:%S");
    return text.str();
}

} // namespace tarnellcd
