/*
 * Checks which cell texts spreadsheetArtefact calls an error value, a date or neither. Each row of
 * one table becomes a named test that passes its text to the function and compares the answer with
 * the expected one. Near misses that must stay None stand beside the texts to be flagged, so a
 * rule that is too loose fails as surely as one too strict.
 */
#include "site/spreadsheet_artefact.h"

#include <gtest/gtest.h>

#include <string>

namespace tarnellcd {
namespace {

using enum SpreadsheetArtefact;

// The name becomes the test's suffix in GoogleTest, so it must be unique and hold only letters,
// digits and underscores.
struct Cell {
    const char* name;
    const char* text;
    SpreadsheetArtefact artefact;
};

const Cell kCells[] = {
    {"error_polish_name", "#NAZWA?", ErrorValue},
    {"error_polish_division", "#DZIEL/0!", ErrorValue},
    {"error_english_not_available", "#N/A", ErrorValue},
    {"error_with_spaces_around", " \t#ARG! ", ErrorValue},
    {"error_inside_text", "Brama #REF!", None},
    {"hash_text", "#1 wjazd", None},
    {"date_polish", "01.02.2026", Date},
    {"date_polish_one_digit_day", "1.02.2026", Date},
    {"date_polish_short_year", "01.02.26", Date},
    {"date_iso", "2026-02-01", Date},
    {"date_polish_month_after_point", "01.lut", Date},
    {"date_polish_month_after_dash", "1-lut", Date},
    {"date_polish_month_after_space", "1 lut", Date},
    {"date_polish_month_capitals", "12-PAŹ", Date},
    {"date_polish_month_with_mark", "3.paź", Date},
    {"date_english_month", "01-Feb", Date},
    {"date_english_month_one_digit", "1-Feb", Date},
    {"date_english_month_first", "Feb-01", Date},
    {"date_english_month_capitals", "1-DEC", Date},
    {"fraction_as_typed", "1/2", None},
    {"decimal_with_point", "1.5", None},
    {"day_out_of_range", "32.01.2026", None},
    {"month_out_of_range", "01.13.2026", None},
    {"three_digit_day", "001.02.2026", None},
    {"three_digit_year", "01.02.202", None},
    {"word_starting_with_a_month", "1 lutego", None},
    {"month_then_text", "Feb-01 x", None},
    {"plain_text", "Proszę czekać", None},
    {"number_alone", "2026", None},
    {"empty", "", None},
};

class SpreadsheetArtefacts : public testing::TestWithParam<Cell> {};

TEST_P(SpreadsheetArtefacts, AreToldByTheWholeCell)
{
    // The whole text decides: "1 lut" is a Date but "1 lutego" is None, and "#REF!" after another
    // word is no ErrorValue.
    EXPECT_EQ(spreadsheetArtefact(GetParam().text), GetParam().artefact);
}

INSTANTIATE_TEST_SUITE_P(Cells, SpreadsheetArtefacts, testing::ValuesIn(kCells),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace tarnellcd
