/*
 * Turns CSV text into a header and numbered records in a single forward pass. The separator is
 * settled first, from the first line, and handed to a cutter that keeps its place and row count
 * between calls. Reading then pulls one record after another, the first as the header, until the
 * text runs out. The cutter's next() expects done() to have been asked first, and a quote left
 * open ends the whole read with CsvError.
 */
#include "site/csv_table.h"

#include <algorithm>
#include <array>
#include <utility>

namespace tarnellcd {
namespace {

// A spreadsheet saves a row it once held, or a stray space, as a record of
// blank cells: nothing was meant by it.
bool allBlank(const std::vector<std::string>& cells)
{
    return std::all_of(cells.begin(), cells.end(), [](const std::string& c) {
        return c.find_first_not_of(" \t") == std::string::npos;
    });
}

// Cuts records cell by cell; a record ends at a line end outside quotes.
class RecordCutter {
  public:
    RecordCutter(std::string_view text, char separator) : m_text(text), m_separator(separator) {}

    bool done() const { return m_pos >= m_text.size(); }
    int row() const { return m_row; }

    std::vector<std::string> next()
    {
        // There is a cell from the start, so back() is valid before a character is read, and an
        // empty line gives one empty cell.
        std::vector<std::string> cells(1);
        const int opened = m_row;
        bool quoted = false;
        bool cellStart = true; // a quote opens a cell only at its start
        while (m_pos < m_text.size()) {
            const char c = m_text[m_pos++];
            const bool atStart = std::exchange(cellStart, false);
            if (quoted) {
                // Inside quotes, separators and line ends are plain text. A doubled quote gives
                // one: "x;""y""" reads as x;"y".
                if (c != '"')
                    cells.back() += c;
                else if (m_pos < m_text.size() && m_text[m_pos] == '"')
                    cells.back() += m_text[m_pos++];
                else
                    quoted = false;
            } else if (c == '"' && atStart) {
                quoted = true;
            } else if (c == m_separator) {
                cells.emplace_back();
                cellStart = true;
            } else if (c == '\n' || c == '\r') {
                if (c == '\r' && m_pos < m_text.size() && m_text[m_pos] == '\n')
                    ++m_pos;
                break;
            } else {
                cells.back() += c;
            }
        }
        if (quoted)
            throw CsvError("wiersz " + std::to_string(opened) +
                           ": cudzysłów otwarty i niezamknięty do końca pliku");
        ++m_row;
        return cells;
    }

  private:
    std::string_view m_text;
    char m_separator;
    std::size_t m_pos = 0;
    int m_row = 1;
};

} // namespace

char detectSeparator(std::string_view headerLine)
{
    constexpr std::array<char, 3> kSeparators{';', ',', '\t'};
    std::array<int, 3> counts{};
    bool quoted = false;
    for (const char c : headerLine) {
        if (c == '\n' || c == '\r')
            break;
        if (c == '"')
            quoted = !quoted;
        for (std::size_t i = 0; i < kSeparators.size() && !quoted; ++i)
            counts[i] += c == kSeparators[i];
    }
    // max_element gives the first of equal counts, so ties go by the order of kSeparators: a,b;c
    // has one of each and gives ';'.
    const auto most = std::max_element(counts.begin(), counts.end());
    return *most == 0 ? ';' : kSeparators[static_cast<std::size_t>(most - counts.begin())];
}

CsvTable readCsv(std::string_view utf8)
{
    CsvTable table;
    table.separator = detectSeparator(utf8);
    RecordCutter cutter(utf8, table.separator);
    if (!cutter.done())
        table.header = cutter.next();
    while (!cutter.done()) {
        // Taken before next(), which moves the count on. Blank records count too, so with row 2
        // blank the next record is still row 3.
        const int row = cutter.row();
        std::vector<std::string> cells = cutter.next();
        if (!allBlank(cells))
            table.records.push_back({row, std::move(cells)});
    }
    return table;
}

} // namespace tarnellcd
