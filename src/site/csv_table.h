#pragma once

#include "protocol/errors.h"

#include <string>
#include <string_view>
#include <vector>

namespace tarnellcd {

// One record of a spreadsheet's CSV, with the row number the spreadsheet
// shows for it (the header is row 1; a cell with a line break inside
// quotes keeps its record one row).
struct CsvRecord {
    int row = 0;
    std::vector<std::string> cells;
};

struct CsvTable {
    char separator = ';';
    std::vector<std::string> header;
    std::vector<CsvRecord> records; // records with every cell blank (empty, spaces, tabs) left out
};

// Text that is no table (a quote left open), naming the row it opened on.
class CsvError : public UserError {
  public:
    using UserError::UserError;
};

// The separator a spreadsheet chose, told by its header line: the most
// frequent of ';', ',' and tab outside quotes; ';' when none is there.
char detectSeparator(std::string_view headerLine);

// Reads UTF-8 CSV as spreadsheets write it: a header line that tells the
// separator, cells in double quotes where they hold a separator, a quote or
// a line break (a quote inside doubled), CRLF or LF line ends.
CsvTable readCsv(std::string_view utf8);

} // namespace tarnellcd
