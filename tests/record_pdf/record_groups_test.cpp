// The controllers' table of a plan with lines: each line's heading laid
// out once, on the page of its first row.
#include "record_pdf/record_layout.h"

#include <gtest/gtest.h>

namespace tarnellcd {
namespace {

// Each byte one point wide, lines 10 points tall.
class ByteMeasure : public TextMeasure {
  public:
    double width(std::string_view utf8, TextStyle) const override { return double(utf8.size()); }
    double lineHeight(TextStyle) const override { return 10; }
};

// Rows of many heights, a line every two, after a first row of 1 to 9
// lines (so that some page's foot falls by a line's first row): each
// heading once, on the page of its line's first row and above it, never a
// row pushed below the body by it.
TEST(RecordLayoutByLine, KeepsEachLinesHeadingWithItsFirstRow)
{
    const std::string word(30, 'x'); // 13 of them fill a line of the name's column
    for (int lead = 0; lead < 9; ++lead) {
        RecordContent content;
        content.title = "Protokół";
        content.site = "Obiekt";
        content.date = "dziś";
        content.columns = {{"Wiersz", 20}, {"Nazwa", 80}};
        for (int r = 0; r < 60; ++r) {
            if (r % 2 == 1)
                content.groups.push_back({"linia L" + std::to_string(r), std::size_t(r)});
            std::string name = "nazwa";
            for (int w = 0; w < (r == 0 ? lead : r % 3) * 13; ++w)
                name += " " + word;
            content.rows.push_back({{wordsLine("R" + std::to_string(r))}, {wordsLine(name)}});
        }
        const PageFrame frame;
        const std::vector<LaidPage> pages = layoutRecord(content, ByteMeasure(), frame);
        for (std::size_t k = 0; k < pages.size(); ++k)
            for (const PlacedText& text : pages[k].texts)
                if (text.text.rfind("strona ", 0) != 0) {
                    EXPECT_LE(text.y + 10, frame.height - frame.bottom)
                        << "lead " << lead << ", page " << k + 1 << ": " << text.text;
                }
        for (const RecordGroup& group : content.groups) {
            int placed = 0;
            for (const LaidPage& page : pages)
                for (const PlacedText& text : page.texts) {
                    if (text.text != group.heading)
                        continue;
                    ++placed;
                    const std::string first = "R" + std::to_string(group.firstRow);
                    const auto row = std::find_if(
                        page.texts.begin(), page.texts.end(),
                        [&first](const PlacedText& other) { return other.text == first; });
                    ASSERT_NE(row, page.texts.end()) << "lead " << lead << ": " << group.heading
                                                     << " is not on the page of its first row";
                    EXPECT_LT(text.y, row->y) << group.heading;
                }
            EXPECT_EQ(placed, 1) << "lead " << lead << ": " << group.heading;
        }
    }
}

} // namespace
} // namespace tarnellcd
