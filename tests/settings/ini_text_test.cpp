/*
 * Checks iniRead and iniWrite, which both take the whole content of an INI file as a string;
 * iniWrite hands back the new content, so no file is touched. Two tables of rows drive the
 * parameterised suites, and each row is a text with the result expected for the key Adress in
 * section Values. Two plain tests at the end cover an odd last line and a value that holds a line
 * break. The tests share no state and can run in any order.
 */
#include "settings/ini_text.h"

#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <string>

namespace tarnellcd {
namespace {

using namespace std::string_literals;

struct ReadCase {
    // Becomes part of the test's name, so it must be unique in the table and hold only letters,
    // digits and underscores.
    const char* name;
    std::string content;
    // nullopt means the key was not found, an empty string that it is there with nothing after the
    // equals sign.
    std::optional<std::string> expected; // Values/Adress
};

// GoogleTest finds this by argument-dependent lookup, so it stays in the namespace of the row
// type; without it a failure would print the row's raw bytes.
void PrintTo(const ReadCase& row, std::ostream* out) { *out << row.name; }

class IniRead : public testing::TestWithParam<ReadCase> {};

TEST_P(IniRead, FindsTheValueLikeTheProfileServices)
{
    EXPECT_EQ(iniRead(GetParam().content, "Values", "Adress"), GetParam().expected);
}

// Trimming comes before unquoting, so the spaces inside "\" 12 \"" survive. In first_section_wins
// the search ends with the first [Values], which has only Delay. The nul_bytes row needs its s
// suffix: a plain literal would stop at the first NUL and lose the [Values] part. Of 3000 nines,
// 2047 come back.
INSTANTIATE_TEST_SUITE_P(
    Rows, IniRead,
    testing::Values(ReadCase{"plain", "[Values]\nAdress=12\n", "12"},
                    ReadCase{"crlf", "[Values]\r\nAdress=12\r\n", "12"},
                    ReadCase{"no_final_newline", "[Values]\nAdress=12", "12"},
                    ReadCase{"carriage_returns_end_the_line", "[Values]\nAdress=12\r\r\n", "12"},
                    ReadCase{"carriage_returns_end_the_file", "[Values]\nAdress=12\r\r", "12"},
                    ReadCase{"other_case", "[vALUES]\nADRESS=12\n", "12"},
                    ReadCase{"after_first_equals", "[Values]\nAdress=b=c\n", "b=c"},
                    ReadCase{"trimmed", "[Values]\n  Adress \t=  12 \t\n", "12"},
                    ReadCase{"double_quotes", "[Values]\nAdress=\" 12 \"\n", " 12 "},
                    ReadCase{"single_quotes", "[Values]\nAdress='12'\n", "12"},
                    ReadCase{"unmatched_quotes", "[Values]\nAdress=\"12'\n", "\"12'"},
                    ReadCase{"no_inline_comment", "[Values]\nAdress=12 ; note\n", "12 ; note"},
                    ReadCase{"empty_value", "[Values]\nAdress=\n", ""},
                    ReadCase{"line_without_equals", "[Values]\nAdress\n", std::nullopt},
                    ReadCase{"first_key_wins", "[Values]\nAdress=1\nAdress=2\n", "1"},
                    ReadCase{"first_section_wins", "[Values]\nDelay=3\n[Values]\nAdress=2\n",
                             std::nullopt},
                    ReadCase{"other_section", "[Config]\nAdress=2\n", std::nullopt},
                    ReadCase{"key_before_any_section", "Adress=2\n[Values]\n", std::nullopt},
                    ReadCase{"byte_order_mark", "\xEF\xBB\xBF[Values]\nAdress=7\n", "7"},
                    ReadCase{"nul_bytes_elsewhere", "[X]\n\0\0\n[Values]\nAdress=5\n"s, "5"},
                    ReadCase{"long_value_cut", "[Values]\nAdress=" + std::string(3000, '9') + "\n",
                             std::string(2047, '9')}),
    [](const auto& info) { return std::string(info.param.name); });

struct WriteCase {
    const char* name;
    std::string before;
    std::string after; // after writing Values/Adress=5
};

void PrintTo(const WriteCase& row, std::ostream* out) { *out << row.name; }

class IniWrite : public testing::TestWithParam<WriteCase> {};

TEST_P(IniWrite, ChangesOnlyTheWrittenKey)
{
    // The whole text is compared, so a change to any other byte fails. The last argument is the
    // line ending for a text that has none, as in new_file; crlf_kept expects \r\n although "\n"
    // is passed.
    EXPECT_EQ(iniWrite(GetParam().before, "Values", "Adress", "5", "\n"), GetParam().after);
}

// A replaced line keeps its key's spelling but loses the spaces around the equals sign and after
// the value. In same_value_untouched the stored value already reads as 5, so even its quotes and
// spaces stay. With two [Values] sections the key goes into the first, the only one iniRead looks
// in.
INSTANTIATE_TEST_SUITE_P(
    Rows, IniWrite,
    testing::Values(
        WriteCase{"new_file", "", "[Values]\nAdress=5\n"},
        WriteCase{"replace_keeps_stored_spelling", "[VALUES]\nadress = 1\nDelay=2\n",
                  "[VALUES]\nadress=5\nDelay=2\n"},
        WriteCase{"same_value_untouched", "[Values]\n Adress = \"5\" \n",
                  "[Values]\n Adress = \"5\" \n"},
        WriteCase{"new_key_after_last_non_blank_line",
                  "[Values]\nDelay=2\n\n\n[Config]\nComPort=COM1\n",
                  "[Values]\nDelay=2\nAdress=5\n\n\n[Config]\nComPort=COM1\n"},
        WriteCase{"new_section_appended", "; mine\n[Config]\nComPort=COM1\n",
                  "; mine\n[Config]\nComPort=COM1\n[Values]\nAdress=5\n"},
        WriteCase{"missing_final_newline", "[Config]\nComPort=COM1",
                  "[Config]\nComPort=COM1\n[Values]\nAdress=5\n"},
        WriteCase{"last_line_of_section_unterminated", "[Values]\nDelay=2",
                  "[Values]\nDelay=2\nAdress=5\n"},
        WriteCase{"crlf_kept", "[Values]\r\nDelay=2\r\n", "[Values]\r\nDelay=2\r\nAdress=5\r\n"},
        WriteCase{"carriage_returns_kept", "[Values]\nAdress=1\r\r\n", "[Values]\nAdress=5\r\r\n"},
        WriteCase{"only_first_duplicate_section", "[Values]\nDelay=1\n[Values]\nAdress=1\n",
                  "[Values]\nDelay=1\nAdress=5\n[Values]\nAdress=1\n"},
        WriteCase{"byte_order_mark_kept", "\xEF\xBB\xBF[Values]\nAdress=1\n",
                  "\xEF\xBB\xBF[Values]\nAdress=5\n"},
        WriteCase{"comments_and_foreign_lines_kept",
                  "# top\r\n[Other]\r\nx = y \r\n\r\n[Values]\r\n;c\r\nAdress=1   \r\n\r\n",
                  "# top\r\n[Other]\r\nx = y \r\n\r\n[Values]\r\n;c\r\nAdress=5\r\n\r\n"}),
    [](const auto& info) { return std::string(info.param.name); });

// A key added after a last line that ends in carriage returns alone leaves
// that line's value as it read.
TEST(IniWrite, AnAddedLineLeavesTheLastLineAsItRead)
{
    const std::string before = "[Values]\r\nAdress=\r\r";
    const std::string after = iniWrite(before, "Values", "Timeout", "7", "\r\n");
    // The added \r\n follows the two carriage returns already there, and all three count as the
    // line's ending, so Adress still reads as empty.
    EXPECT_EQ(after, "[Values]\r\nAdress=\r\r\r\nTimeout=7\r\n");
    EXPECT_EQ(iniRead(after, "Values", "Adress"), "");
}

TEST(IniWrite, ValueKeepsToItsFirstLine)
{
    // Written whole, this value would add a [Values] section with Adress=9 that a later read would
    // find; it is cut at the line break, leaving COM7.
    EXPECT_EQ(iniWrite("", "Config", "ComPort", "COM7\n[Values]\nAdress=9", "\n"),
              "[Config]\nComPort=COM7\n");
}

} // namespace
} // namespace tarnellcd
