/*
 * Turns the bytes of a plan file into a SitePlan and puts its rows and faults into words. readPlan
 * rules out the site's other files, decodes the text, splits it into records, finds the columns by
 * their headers, and then reads each record with a RowReader. Reading does not stop at the first
 * bad cell: problems are gathered in the plan's faults and warnings, and a faulty row is kept with
 * the rest. Only a file of another kind or a missing address column ends it early. The check for
 * repeated addresses comes last, when all rows are in place.
 */
#include "site/site_plan.h"

#include "language/language_choice.h"
#include "language/plural_rule.h"
#include "protocol/cp1250.h"
#include "protocol/field_rules.h"
#include "site/csv_table.h"
#include "site/plan_columns.h"
#include "site/plan_text.h"
#include "site/site_file_kind.h"
#include "site/spreadsheet_artefact.h"

#include <algorithm>
#include <cstdio>
#include <map>
#include <optional>

namespace tarnellcd {
namespace {

// A count of characters in the plan's own language, Polish in every
// console language: "1 znak", "23 znaki", "25 znaków".
std::string charactersText(std::size_t count)
{
    static constexpr const char* kForms[] = {" znak", " znaki", " znaków"};
    const int form = language::pluralIndex(language::Language::Polish, count);
    return std::to_string(count) + kForms[form];
}

// Where each plan column stands in the file, by its header.
struct ColumnPlace {
    std::size_t index = 0;
    std::string label; // "C (bramka)"
};

using ColumnPlaces = std::array<std::optional<ColumnPlace>, kPlanColumnCount>;

std::string columnLetters(std::size_t index)
{
    std::string letters;
    // Column letters have no zero digit, hence the n - 1 at each step. Index 27 starts with n =
    // 28: 27 % 26 = 1 gives 'B', then n = 27 / 26 = 1 gives 'A', so the result is "AB".
    for (std::size_t n = index + 1; n > 0; n = (n - 1) / 26)
        letters.insert(letters.begin(), static_cast<char>('A' + (n - 1) % 26));
    return letters;
}

std::string columnLabel(std::size_t index, const std::string& header)
{
    return columnLetters(index) + " (" + header + ")";
}

std::string trimmed(std::string_view text)
{
    // Line breaks are not trimmed, so hasControlCharacter still finds them in a trimmed text.
    const auto first = text.find_first_not_of(" \t");
    if (first == std::string_view::npos)
        return {};
    return std::string(text.substr(first, text.find_last_not_of(" \t") - first + 1));
}

// A name is for people only: a line break typed into its cell (Alt+Enter)
// or a tab becomes one space, so that the journal keeps an entry a line.
std::string oneLine(std::string_view text)
{
    std::string line;
    for (std::size_t pos = 0; pos < text.size();) {
        // Equal to pos when the character there is an ordinary one. Otherwise the whole run up to
        // it becomes one space: "a\r\nb" gives "a b". With npos the run reaches the end of the
        // text.
        const std::size_t breaks = text.find_first_not_of("\r\n\t", pos);
        if (breaks != pos) {
            line += ' ';
            pos = breaks == std::string_view::npos ? text.size() : breaks;
        } else {
            line += text[pos++];
        }
    }
    return line;
}

bool hasControlCharacter(std::string_view text)
{
    return std::any_of(text.begin(), text.end(), [](char c) {
        // Without the cast, where char is signed, the bytes of a Polish letter in UTF-8 would be
        // negative and so below 0x20.
        const auto byte = static_cast<unsigned char>(c);
        return byte < 0x20 || byte == 0x7F;
    });
}

// A line as the locative and the nominative alike take it: "A", "bez nazwy".
std::string lineName(const std::string& line) { return line.empty() ? "bez nazwy" : line; }

std::string knownColumns()
{
    std::string names;
    for (const std::string_view name : kPlanColumnNames)
        names += (names.empty() ? "" : ", ") + std::string(name);
    return names;
}

// Fills one place per known column found and leaves the others empty, so a column may be absent
// without a fault, except the address. Unknown and repeated headers are faults of row 1, the
// header's row; of two equal columns the first keeps its place.
ColumnPlaces placeColumns(const std::vector<std::string>& header, std::vector<PlanFault>& faults)
{
    ColumnPlaces places;
    for (std::size_t i = 0; i < header.size(); ++i) {
        const std::string name = trimmed(header[i]);
        if (name.empty())
            continue;
        const std::optional<PlanColumn> column = columnNamed(name);
        if (!column) {
            faults.push_back(
                {1, columnLabel(i, name), "nieznana kolumna; znane: " + knownColumns()});
            continue;
        }
        auto& place = places[static_cast<std::size_t>(*column)];
        if (place) {
            faults.push_back({1, columnLabel(i, name), "ta sama kolumna co " + place->label});
            continue;
        }
        place = ColumnPlace{i, columnLabel(i, name)};
    }
    if (!places[static_cast<std::size_t>(PlanColumn::Address)])
        faults.push_back({1, "", "brak kolumny adresu (adres)"});
    return places;
}

std::string decimalText(double value)
{
    char text[32];
    std::snprintf(text, sizeof text, "%.1f", value);
    std::string out = text;
    std::replace(out.begin(), out.end(), '.', ',');
    return out;
}

std::string rangeText(const FieldRule& rule)
{
    if (rule.kind == FieldKind::Whole)
        return std::to_string(static_cast<int>(rule.min)) + "–" +
               std::to_string(static_cast<int>(rule.max));
    return decimalText(rule.min) + "–" + decimalText(rule.max);
}

struct ValueColumn {
    PlanColumn column;
    Field field;
};

constexpr ValueColumn kValueColumns[] = {
    {PlanColumn::Address, Field::Address}, {PlanColumn::Gate, Field::GateTimeout},
    {PlanColumn::Alarm, Field::AlarmTime}, {PlanColumn::Delay, Field::Delay},
    {PlanColumn::Lock, Field::OpenTime},
};

// Reads one row's cells into `row`, naming each fault of it.
class RowReader {
  public:
    RowReader(const CsvRecord& record, const ColumnPlaces& places, std::vector<PlanFault>& faults,
              std::vector<PlanFault>& warnings)
        : m_record(record), m_places(places), m_faults(faults), m_warnings(warnings)
    {
    }

    PlanRow read()
    {
        PlanRow row;
        row.row = m_record.row;
        // Breaks become spaces before trimming, so one at either end of the cell disappears
        // altogether.
        row.name = trimmed(oneLine(cell(PlanColumn::Name)));
        // The settings start with their initial values; readValue takes the text both as the value
        // for an empty cell and as the place for the result.
        for (const ValueColumn& value : kValueColumns)
            readValue(value, row.settings.text(value.field));
        readConfirmation(row.settings.confirmation);
        // The column is Line1 plus the index, so the display line columns must stay consecutive
        // and in order in PlanColumn.
        for (std::size_t line = 0; line < row.lines.size(); ++line)
            row.lines[line] =
                readLine(static_cast<PlanColumn>(static_cast<int>(PlanColumn::Line1) + line));
        row.line = readSiteLine();
        return row;
    }

  private:
    std::string cell(PlanColumn column) const
    {
        const auto& place = m_places[static_cast<std::size_t>(column)];
        // An absent column and a record shorter than the header both read as an empty cell.
        if (!place || place->index >= m_record.cells.size())
            return {};
        return m_record.cells[place->index];
    }

    void fault(PlanColumn column, std::string message)
    {
        // Dereferences the column's place, so it may only be called for a column the header has.
        // The address column is certain here, because readPlan returns before reading rows when it
        // is absent.
        m_faults.push_back(
            {m_record.row, m_places[static_cast<std::size_t>(column)]->label, std::move(message)});
    }

    void warn(PlanColumn column, std::string message)
    {
        m_warnings.push_back(
            {m_record.row, m_places[static_cast<std::size_t>(column)]->label, std::move(message)});
    }

    // Stores the text with '.' as the decimal separator, the one the later conversions are given.
    // A value out of range is stored as well, beside its fault, so the row keeps what was typed,
    // with that separator.
    void readValue(const ValueColumn& value, std::string& text)
    {
        std::string given = trimmed(cell(value.column));
        if (given.empty() && value.field == Field::Address) {
            // Every row left without one would take the window's initial
            // address, and the controllers one address between them.
            fault(value.column, "brak adresu: każdy sterownik musi mieć swój adres");
            // Clears the initial address, which would otherwise look like one the plan gave.
            text.clear();
            return;
        }
        if (given.empty())
            given = text; // the window's initial value
        // Both separators are unambiguous here, whatever the spreadsheet's.
        std::replace(given.begin(), given.end(), ',', '.');
        const FieldRule& rule = ruleOf(value.field);
        if (!inRange(value.field, given, ".")) {
            std::string shown = trimmed(cell(value.column));
            fault(value.column,
                  "'" + shown + "' " +
                      (convertsAt(value.field, given) ? "poza zakresem "
                                                      : "nie jest liczbą z zakresu ") +
                      rangeText(rule));
        }
        text = given;
    }

    // Tells a number outside the range from text that is no number: the value is discarded, and
    // only whether the conversion throws matters.
    static bool convertsAt(Field field, const std::string& text)
    {
        try {
            convertField(field, text, ".");
            return true;
        } catch (const std::exception&) {
            return false;
        }
    }

    void readConfirmation(int& confirmation)
    {
        const std::string given = trimmed(cell(PlanColumn::Confirm));
        // An empty cell keeps the initial confirmation, and so does an unknown one, beside its
        // fault.
        if (given.empty())
            return;
        const int index = confirmationIndex(given);
        if (index < 0)
            fault(PlanColumn::Confirm,
                  "'" + given + "': typ potwierdzenia to 0->1, 1->0, 0 albo 1");
        else
            confirmation = index;
    }

    // Each check runs whatever the earlier ones found, so one cell can have several faults. The
    // cell is not trimmed, so its outer blanks count towards the length.
    std::string readLine(PlanColumn column)
    {
        std::string line = cell(column);
        // The site's journal keeps one entry per text line.
        if (hasControlCharacter(line))
            fault(column, "znak sterujący (np. koniec wiersza) w linii wyświetlacza");
        const std::size_t length = characterCount(line);
        if (length > kDisplayLineLength)
            fault(column, charactersText(length) + ", linia wyświetlacza ma najwyżej " +
                              std::to_string(kDisplayLineLength));
        const std::string missing = firstCharacterOutsideCp1250(line);
        if (!missing.empty())
            fault(column, "znaku „" + missing +
                              "” nie ma w Windows-1250, w którym tekst idzie na wyświetlacz");
        warnArtefact(column, line);
        return line;
    }

    // The line's name goes into the journal and names a section of the line
    // map: one text line, short enough to read in a table's cell.
    std::string readSiteLine()
    {
        std::string line = trimmed(cell(PlanColumn::SiteLine));
        if (hasControlCharacter(line))
            fault(PlanColumn::SiteLine,
                  "znak sterujący (np. koniec wiersza albo tabulator) w nazwie linii");
        const std::size_t length = characterCount(line);
        if (length > kLineNameLength)
            fault(PlanColumn::SiteLine, "nazwa linii ma " + charactersText(length) +
                                            ", a może mieć najwyżej " +
                                            std::to_string(kLineNameLength));
        return line;
    }

    // A likely artefact is only a warning: the text stays as it is and the row gets no fault for
    // it.
    void warnArtefact(PlanColumn column, const std::string& line)
    {
        switch (spreadsheetArtefact(line)) {
        case SpreadsheetArtefact::ErrorValue:
            warn(column, "„" + line + "” to błąd arkusza, nie tekst: popraw komórkę w arkuszu");
            break;
        case SpreadsheetArtefact::Date:
            warn(column, "„" + line +
                             "” wygląda na datę: arkusz zamienił ułamek lub tekst na datę; ustaw "
                             "kolumnę jako Tekst");
            break;
        case SpreadsheetArtefact::None:
            break;
        }
    }

    const CsvRecord& m_record;
    const ColumnPlaces& m_places;
    std::vector<PlanFault>& m_faults;
    std::vector<PlanFault>& m_warnings;
};

void faultOverflow(const CsvRecord& record, std::size_t headerSize, std::vector<PlanFault>& faults)
{
    // Starts past the header's last cell, so there is no label to give, only letters. Empty cells
    // there are accepted, as in "a;b;;" under a header of two columns.
    for (std::size_t i = headerSize; i < record.cells.size(); ++i)
        if (!trimmed(record.cells[i]).empty())
            faults.push_back({record.row, columnLetters(i), "komórka poza kolumnami nagłówka"});
}

// A byte Windows-1250 leaves undefined (read as U+FFFD) in a plan read as
// Windows-1250: the file is in neither encoding, and a name read from it
// would go garbled into the journal and the record.
void faultUndefinedBytes(const CsvTable& table, std::vector<PlanFault>& faults)
{
    const auto fault = [&](int row, std::size_t column) {
        faults.push_back({row, columnLetters(column),
                          "bajt bez znaku w Windows-1250: plik nie jest ani w Windows-1250, ani w "
                          "UTF-8; zapisz plan w arkuszu jako „CSV UTF-8”"});
    };
    const auto undefinedIn = [](const std::string& cell) {
        return cell.find("\uFFFD") != std::string::npos;
    };
    for (std::size_t i = 0; i < table.header.size(); ++i)
        if (undefinedIn(table.header[i]))
            fault(1, i);
    for (const CsvRecord& record : table.records)
        for (std::size_t i = 0; i < record.cells.size(); ++i)
            if (undefinedIn(record.cells[i]))
                fault(record.row, i);
}

// An address used twice on one line: the later row is named, with the row
// that has it. Each line is a bus of its own, so another line may have it.
void faultRepeatedAddresses(const SitePlan& plan, const ColumnPlaces& places,
                            std::vector<PlanFault>& faults)
{
    // Present by now: readPlan returns earlier when the header has no address column.
    const auto& address = places[static_cast<std::size_t>(PlanColumn::Address)];
    const bool named = plan.hasLines();
    // Keyed by line and address, with pointers into plan.rows, which must not change while the map
    // is in use.
    std::map<std::pair<std::string, std::uint8_t>, const PlanRow*> seen;
    for (const PlanRow& row : plan.rows) {
        // Such a row already has a fault for its address, and there is no valid number to compare.
        if (!inRange(Field::Address, row.settings.text(Field::Address), "."))
            continue;
        // emplace keeps the row already stored. If rows 2, 5 and 9 share an address on one line,
        // rows 5 and 9 are both faulted against row 2.
        const auto [first, added] =
            seen.emplace(std::pair(row.line, addressByte(row.settings)), &row);
        if (!added)
            faults.push_back({row.row, address->label,
                              "adres " + std::to_string(first->first.second) + " ma już wiersz " +
                                  std::to_string(first->second->row) + " (" +
                                  rowName(*first->second) + ")" +
                                  (named ? " na linii " + lineName(row.line) : "")});
    }
}

} // namespace

SitePlan readPlan(std::string_view bytes)
{
    SitePlan plan;
    if (auto other = siteFileNotAPlan(bytes)) {
        plan.faults.push_back({0, "", std::move(*other)});
        return plan;
    }
    const PlanText text = decodePlan(bytes);
    plan.encoding = text.encoding;
    if (!text.utf8Letter.empty())
        plan.warnings.push_back(
            {0, "",
             "plan odczytany jako Windows-1250: jako UTF-8 (bez znacznika BOM) miałby znak „" +
                 text.utf8Letter +
                 "”, którego nie ma w Windows-1250; jeśli nazwy wyglądają źle, zapisz plan w "
                 "arkuszu jako „CSV UTF-8”"});
    const CsvTable table = readCsv(text.utf8);
    if (text.encoding == PlanEncoding::Windows1250)
        faultUndefinedBytes(table, plan.faults);
    const ColumnPlaces places = placeColumns(table.header, plan.faults);
    if (!places[static_cast<std::size_t>(PlanColumn::Address)])
        return plan;
    for (const CsvRecord& record : table.records) {
        faultOverflow(record, table.header.size(), plan.faults);
        plan.rows.push_back(RowReader(record, places, plan.faults, plan.warnings).read());
    }
    faultRepeatedAddresses(plan, places, plan.faults);
    if (plan.rows.empty())
        plan.faults.push_back({0, "", "plan nie ma ani jednego sterownika"});
    // Faults were added check by check, so a repeated address found at the end moves up to its row
    // here. The sort is stable, so the faults of one row keep the order they were found in; those
    // of row 0, the whole plan, come first.
    std::stable_sort(plan.faults.begin(), plan.faults.end(),
                     [](const PlanFault& a, const PlanFault& b) { return a.row < b.row; });
    return plan;
}

std::string faultText(const PlanFault& fault)
{
    std::string where = fault.row > 0 ? "wiersz " + std::to_string(fault.row) : "plan";
    if (!fault.column.empty())
        where += ", kolumna " + fault.column;
    return where + ": " + fault.message;
}

std::string faultText(const SitePlan& plan, const PlanFault& fault)
{
    // A fault of the header or of the whole plan belongs to no row, and is worded without a line.
    const auto row = std::find_if(plan.rows.begin(), plan.rows.end(),
                                  [&fault](const PlanRow& r) { return r.row == fault.row; });
    // A name that is a fault itself is not one to print before others.
    if (!plan.hasLines() || row == plan.rows.end() || hasControlCharacter(row->line) ||
        characterCount(row->line) > kLineNameLength)
        return faultText(fault);
    return lineText(row->line) + ": " + faultText(fault);
}

std::string rowSettingsText(const PlanRow& row)
{
    // The values come from the bytes of the frames, so the text gives the converted values rather
    // than what was typed. Times are in tenths of a second: 75 becomes "7,5 s". The confirmation
    // byte counts from 1, hence the - 1 for the table. The separator "." is the one readValue
    // stored.
    const CommandFrame timing = addressTimingFrame(row.settings, ".");
    const CommandFrame lock = lockConfirmFrame(row.settings, ".");
    const auto seconds = [](std::uint8_t tenths) {
        return std::to_string(tenths / 10) + "," + std::to_string(tenths % 10) + " s";
    };
    return "adres " + std::to_string(timing[2]) + ", bramka " + seconds(timing[3]) + ", alarm " +
           seconds(timing[4]) + ", opóźnienie " + std::to_string(timing[5]) + ", zamek " +
           seconds(lock[2]) + ", potwierdzenie " +
           std::string(kConfirmationItems[static_cast<std::size_t>(lock[3] - 1)]);
}

std::vector<std::string> SitePlan::lines() const
{
    // In the order they first appear, with an empty name standing for rows that give no line.
    std::vector<std::string> names;
    for (const PlanRow& row : rows)
        if (std::find(names.begin(), names.end(), row.line) == names.end())
            names.push_back(row.line);
    return names;
}

bool SitePlan::hasLines() const
{
    // One named row is enough; rows without a line then count as a line of their own, "bez nazwy".
    return std::any_of(rows.begin(), rows.end(),
                       [](const PlanRow& row) { return !row.line.empty(); });
}

SitePlan SitePlan::ofLine(const std::string& line) const
{
    // Faults and warnings are not carried over, so look for them in the whole plan. The rows are
    // copies, and a pointer to one is valid only as long as this new plan.
    SitePlan one;
    one.encoding = encoding;
    for (const PlanRow& row : rows)
        if (row.line == line)
            one.rows.push_back(row);
    return one;
}

std::string lineText(const std::string& line) { return "linia " + lineName(line); }

std::string rowName(const PlanRow& row)
{
    return row.name.empty() ? "wiersz " + std::to_string(row.row) : row.name;
}

std::string planTemplate(bool byteOrderMark)
{
    std::string text = byteOrderMark ? "\xEF\xBB\xBF" : "";
    // SiteLine itself is left out, and the loop writes the columns before it, so it has to stay
    // after them in PlanColumn. The sample row must have one cell for each column written.
    const std::size_t written = static_cast<std::size_t>(PlanColumn::SiteLine);
    for (std::size_t i = 0; i < written; ++i)
        text += std::string(kPlanColumnNames[i]) + (i + 1 == written ? "\n" : ";");
    text += "Brama wjazdowa;3;7,5;8;210;1;0->1;Witamy;Brama wjazdowa;Proszę czekać;"
            "na otwarcie\n";
    return text;
}

} // namespace tarnellcd
