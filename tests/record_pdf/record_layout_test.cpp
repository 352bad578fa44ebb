#include "protocol/errors.h"
#include "record_pdf/record_layout.h"

#include <gtest/gtest.h>

namespace tarnellcd {
namespace {

// Each byte one point wide (a UTF-8 letter of two bytes, two), lines 10
// points tall: widths that can be counted by eye.
class ByteMeasure : public TextMeasure {
  public:
    double width(std::string_view utf8, TextStyle) const override { return double(utf8.size()); }
    double lineHeight(TextStyle) const override { return 10; }
};

// A record of a row number and a name a row, the rest short.
RecordContent twoColumns()
{
    RecordContent content;
    content.title = "Protokół";
    content.site = "Obiekt";
    content.date = "dziś";
    content.columns = {{"Wiersz", 20}, {"Nazwa", 80}};
    return content;
}

struct WrapCase {
    const char* name;
    std::vector<std::string> values;
    double width;
    std::vector<std::string> lines;
};

class WrapLine : public testing::TestWithParam<WrapCase> {};

// Lines break between values only; a value alone too wide for its column
// is broken between characters with a hyphen where one fits, never past
// the width.
TEST_P(WrapLine, BreaksBetweenValues)
{
    const WrapCase& c = GetParam();
    EXPECT_EQ(wrapLine({c.values, Tone::Plain, false}, c.width, TextStyle::Small, ByteMeasure()),
              c.lines);
}

INSTANTIATE_TEST_SUITE_P(
    Values, WrapLine,
    testing::Values(
        WrapCase{"all_fit", {"adres 3,", "bramka 7,5 s"}, 30, {"adres 3, bramka 7,5 s"}},
        WrapCase{"arrow_kept_whole",
                 {"zamek 1,0 s,", "potwierdzenie 1->0"},
                 20,
                 {"zamek 1,0 s,", "potwierdzenie 1->0"}},
        WrapCase{"seconds_kept_whole", {"bramka", "7,5 s"}, 8, {"bramka", "7,5 s"}},
        WrapCase{"too_wide_alone", {"ab", "WWWWWWWWWW"}, 4, {"ab", "WWW-", "WWW-", "WWWW"}},
        WrapCase{"letters_not_cut", {"łąka"}, 3, {"ł-", "ą-", "ka"}},
        WrapCase{"no_room_for_a_hyphen", {"WWW"}, 1, {"W", "W", "W"}},
        WrapCase{"empty_line_kept", {}, 10, {""}}),
    [](const testing::TestParamInfo<WrapCase>& info) { return std::string(info.param.name); });

// A display's text is broken where it must be, never with a hyphen it
// does not hold.
TEST(WrapLine, BreaksADisplayLineWithoutAHyphen)
{
    EXPECT_EQ(wrapLine({{"ABCDEFGH"}, Tone::Plain, true}, 4, TextStyle::Display, ByteMeasure()),
              (std::vector<std::string>{"ABCD", "EFGH"}));
}

// A site's name too long for the header's two lines is shortened there
// with an ellipsis; the date always shows, on every page.
TEST(RecordLayout, KeepsTheHeaderToTwoLinesWithItsDate)
{
    RecordContent content = twoColumns();
    content.site.clear();
    for (int word = 0; word < 300; ++word)
        content.site += "Budynek ";
    content.date = "3 stycznia 2027, 18:40";
    for (int r = 0; r < 80; ++r)
        content.rows.push_back({{wordsLine(std::to_string(r))}, {wordsLine("Brama")}});
    const PageFrame frame;
    const std::vector<LaidPage> pages = layoutRecord(content, ByteMeasure(), frame);
    ASSERT_GT(pages.size(), 1U);
    for (std::size_t k = 0; k < pages.size(); ++k) {
        std::string header;
        int lines = 0;
        for (const PlacedText& text : pages[k].texts)
            if (text.y < frame.top - 6) {
                header += text.text + "\n";
                ++lines;
            }
        EXPECT_EQ(lines, 2) << "page " << k + 1 << ": " << header;
        EXPECT_NE(header.find("…, 3 stycznia 2027, 18:40"), std::string::npos)
            << "page " << k + 1 << ": " << header;
    }
}

// Sixty rows of many heights over pages: each row on one page, once; one
// footer a page counting the pages; nothing below the body but the footer,
// nothing past the right margin.
TEST(RecordLayout, PaginatesRowsWhole)
{
    RecordContent content = twoColumns();
    for (int r = 0; r < 60; ++r) {
        std::string name = "nazwa";
        for (int word = 0; word < r % 7 * 20; ++word)
            name += " " + std::string(30, 'x');
        content.rows.push_back({{wordsLine(std::to_string(r))}, {wordsLine(name + " koniec")}});
    }
    content.signatures = {{"Przekazał", {"Firma"}, {}}, {"Odebrał", {}, {"Odbieram"}}};
    content.signatureLines = {"Data", "Podpis"};
    const PageFrame frame;
    const std::vector<LaidPage> pages = layoutRecord(content, ByteMeasure(), frame);
    ASSERT_GT(pages.size(), 2U);
    std::vector<int> seen(60, 0);
    int ends = 0; // each row's last word: none of a row cut off
    for (std::size_t k = 0; k < pages.size(); ++k) {
        for (const std::size_t row : pages[k].rows)
            ++seen.at(row);
        const std::string footer =
            "strona " + std::to_string(k + 1) + " z " + std::to_string(pages.size());
        int footers = 0;
        for (const PlacedText& text : pages[k].texts) {
            footers += text.text == footer;
            ends += text.text.size() >= 6 && text.text.substr(text.text.size() - 6) == "koniec";
            EXPECT_LE(text.x + ByteMeasure().width(text.text, text.style), frame.right())
                << "page " << k + 1 << ": " << text.text;
            if (text.text != footer) {
                EXPECT_LE(text.y + 10, frame.height - frame.bottom)
                    << "page " << k + 1 << ": " << text.text;
            }
        }
        EXPECT_EQ(footers, 1) << "page " << k + 1;
        for (const PlacedRule& rule : pages[k].rules)
            EXPECT_LE(std::max(rule.x1, rule.x2), frame.right()) << "page " << k + 1;
    }
    for (int r = 0; r < 60; ++r)
        EXPECT_EQ(seen[std::size_t(r)], 1) << "row " << r;
    EXPECT_EQ(ends, 60);
}

// A row too tall for a page under the head is refused, naming its plan
// row, rather than laid out cut at the page's foot.
TEST(RecordLayout, RefusesARowTallerThanAPage)
{
    RecordContent content = twoColumns();
    content.rows.push_back({{{{"2"}}}, {{{"Brama"}}}});
    RecordLine tall;
    for (int word = 0; word < 10000; ++word)
        tall.values.push_back("słowo");
    tall.values.push_back("KONIEC");
    content.rows.push_back({{{{"7"}}}, {tall}});
    try {
        layoutRecord(content, ByteMeasure());
        FAIL() << "a row taller than a page was laid out";
    } catch (const UserError& error) {
        EXPECT_NE(std::string(error.what()).find("7"), std::string::npos) << error.what();
    }
}

} // namespace
} // namespace tarnellcd
