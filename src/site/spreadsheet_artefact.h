#pragma once

#include <string_view>

namespace tarnellcd {

// What a spreadsheet may have put in a cell instead of the text typed there.
enum class SpreadsheetArtefact {
    None,
    ErrorValue, // "#NAZWA?", "#N/A", ...: a formula's error, Polish or English
    Date,       // "01.lut", "1-Feb", "01.02.2026", ...: a fraction or text made a date
};

// What the whole cell, spaces and tabs around it aside, is: one of a Polish
// or English spreadsheet's error values, a date as one of them shows it
// (months by number or by their Polish or English abbreviation, in any
// case), or neither.
SpreadsheetArtefact spreadsheetArtefact(std::string_view cell);

} // namespace tarnellcd
