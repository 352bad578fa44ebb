#pragma once

#include "protocol/device_settings.h"
#include "site/plan_text.h"

#include <array>
#include <string>
#include <string_view>
#include <vector>

namespace tarnellcd {

// A fault of a plan, where the spreadsheet shows it: its row (0: the plan
// as a whole) and its column ("C (bramka)"; empty: the whole row).
struct PlanFault {
    int row = 0;
    std::string column;
    std::string message;
};

// One controller of a plan, checked by the window's rules: decimals with a
// point, so its frames are built with the separator ".".
struct PlanRow {
    int row = 0;
    std::string name;
    DeviceSettings settings;
    std::array<std::string, 4> lines; // UTF-8, each at most 20 characters of Windows-1250
    // The RS-485 line it is on, trimmed, at most kLineNameLength characters,
    // no control character; empty: the plan's one line.
    std::string line;
};

inline constexpr std::size_t kLineNameLength = 20;

struct SitePlan {
    std::vector<PlanRow> rows;
    std::vector<PlanFault> faults;
    // What a spreadsheet seems to have done to a display line (an error
    // value, a date where a fraction was typed): said, never refused.
    std::vector<PlanFault> warnings;
    PlanEncoding encoding = PlanEncoding::Utf8; // how the file's bytes were read

    bool clean() const { return faults.empty(); }
    // The lines its rows are on, in the order they first appear ("" for
    // rows that name none).
    std::vector<std::string> lines() const;
    // Whether any row names a line: then faults and texts name lines.
    bool hasLines() const;
    // The rows of one line alone, in order: what that line is held to.
    SitePlan ofLine(const std::string& line) const;
};

// Reads a plan file's bytes (see plan_text.h and csv_table.h) and checks
// every value as the window's fields do, every address once on its line,
// every display line; a plan with faults names them all. Rows whose cells are all blank
// are no rows. An empty address is a fault; another empty value cell takes
// the window's initial value; an empty display line goes out blank. A
// display line may hold no control character (a line break typed in the
// cell); in a name, line breaks and tabs become single spaces. Faults and
// warnings come in row order. Throws CsvError for text that is no table.
SitePlan readPlan(std::string_view bytes);

// "wiersz 3, kolumna C (bramka): ..."
std::string faultText(const PlanFault& fault);

// The same, after the line of the fault's row where the plan has lines:
// "linia A: wiersz 3, kolumna B (adres): ..."; a fault of the plan as a
// whole, or of its header, as faultText says it.
std::string faultText(const SitePlan& plan, const PlanFault& fault);

// What a row will put on the line, in the window's terms: "adres 3, bramka
// 7,5 s, alarm 8,0 s, opóźnienie 210, zamek 1,0 s, potwierdzenie 0->1".
std::string rowSettingsText(const PlanRow& row);

// How a plan names its row to people: its name, else "wiersz N".
std::string rowName(const PlanRow& row);

// How texts name a line: "linia A", "linia bez nazwy" for "".
std::string lineText(const std::string& line);

// A header and one example row, as a Polish spreadsheet saves them (LF line
// ends, which a Windows console makes CRLF), with a byte order mark (for a
// file a spreadsheet opens, so that it reads UTF-8) or without.
std::string planTemplate(bool byteOrderMark);

} // namespace tarnellcd
