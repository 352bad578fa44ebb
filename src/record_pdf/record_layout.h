#pragma once

#include "site/record_content.h"

#include <string>
#include <string_view>
#include <vector>

namespace tarnellcd {

// The faces the record's PDF is set in: all of the one embedded family.
enum class TextStyle { Title, Heading, Body, Bold, Small, SmallBold, Display };

// How wide a text is and how tall its line, in points (1/72 inch).
class TextMeasure {
  public:
    virtual ~TextMeasure() = default;
    virtual double width(std::string_view utf8, TextStyle style) const = 0;
    virtual double lineHeight(TextStyle style) const = 0;
};

// A text placed on a page: `y` is the top of its line.
struct PlacedText {
    std::string text;
    TextStyle style;
    Tone tone;
    double x;
    double y;
};

struct PlacedRule {
    double x1, y1, x2, y2;
};

struct PlacedShade {
    double x, y, width, height;
};

// One page, everything on it placed; `rows` are the indexes of the
// content's table rows it holds.
struct LaidPage {
    std::vector<PlacedText> texts;
    std::vector<PlacedRule> rules;
    std::vector<PlacedShade> shades;
    std::vector<std::size_t> rows;
};

// A4 portrait in points, and its margins.
struct PageFrame {
    double width = 595.276;
    double height = 841.890;
    double margin = 42.52; // 15 mm
    double top = 56.69;    // 20 mm: the header above the body
    double bottom = 56.69; // the footer below it
    double right() const { return width - margin; }
};

// The record laid out on A4 pages: a header with the site and the date and
// a footer "strona k z N" on every page (N the pages laid out), the table's
// head on each page it runs over, no table row across two pages (a row
// too tall for a page under the head throws UserError naming its plan
// row: cut, it would lose its foot), the headings kept with what follows
// them. Details, notes and signature blocks go on over pages, never cut:
// what still would fall below a page's body throws UserError. Every text
// wraps inside its column between values; a value wider than its column
// alone is broken between characters with a hyphen. Nothing is placed
// past the right margin.
// `copy` names the party a copy is for, on each of its pages; empty: one
// copy, unmarked.
std::vector<LaidPage> layoutRecord(const RecordContent& content, const TextMeasure& measure,
                                   const PageFrame& frame = {}, const std::string& copy = {});

// The lines `line` takes in `width`.
std::vector<std::string> wrapLine(const RecordLine& line, double width, TextStyle style,
                                  const TextMeasure& measure);

} // namespace tarnellcd
