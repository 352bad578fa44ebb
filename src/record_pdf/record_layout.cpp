#include "record_pdf/record_layout.h"

#include "language/translate.h"
#include "protocol/errors.h"

#include <algorithm>
#include <numeric>
#include <optional>

namespace tarnellcd {
namespace {

constexpr double kPad = 2.5;        // inside a table's cell
constexpr double kGap = 8;          // between two parts of the record
constexpr double kLabelWidth = 120; // the site details' labels
constexpr double kSignLine = 24;    // each signature line's height
constexpr double kColumnGap = 24;   // between the two signature blocks
constexpr double kRuleInset = 0.5;  // a rule's half width kept inside the margin

std::size_t charLength(unsigned char lead)
{
    if (lead >= 0xF0)
        return 4;
    if (lead >= 0xE0)
        return 3;
    if (lead >= 0xC0)
        return 2;
    return 1;
}

// A value wider than its column alone, broken between characters, each
// piece but the last ending in a hyphen (where `hyphens`, and the hyphen
// fits beside a letter): a reader sees the word go on.
std::vector<std::string> brokenValue(const std::string& value, double width, TextStyle style,
                                     const TextMeasure& measure, bool hyphens)
{
    std::vector<std::string> pieces;
    std::string piece;
    for (std::size_t at = 0; at < value.size();) {
        const std::size_t length = std::min(charLength(value[at]), value.size() - at);
        const std::string next = value.substr(at, length);
        const bool last = at + length == value.size();
        const std::string wanted = piece + next + (last || !hyphens ? "" : "-");
        if (!piece.empty() && measure.width(wanted, style) > width) {
            const bool hyphen = hyphens && measure.width(piece + "-", style) <= width;
            pieces.push_back(hyphen ? piece + "-" : piece);
            piece.clear();
        }
        piece += next;
        at += length;
    }
    pieces.push_back(piece);
    return pieces;
}

TextStyle paragraphStyle(Tone tone)
{
    return tone == Tone::Fault  ? TextStyle::Bold
           : tone == Tone::Note ? TextStyle::Small
                                : TextStyle::Body;
}

TextStyle cellStyle(const RecordLine& line)
{
    if (line.display)
        return TextStyle::Display;
    return line.tone == Tone::Fault ? TextStyle::SmallBold : TextStyle::Small;
}

struct Column {
    double x;
    double width;
};

// A table's cell, its lines wrapped.
struct WrappedLine {
    std::string text;
    TextStyle style;
    Tone tone;
};
using WrappedCell = std::vector<WrappedLine>;

class Layout {
  public:
    Layout(const TextMeasure& measure, const PageFrame& frame) : m_measure(measure), m_frame(frame)
    {
        newPage();
    }

    double lineHeight(TextStyle style) const { return m_measure.lineHeight(style); }
    const TextMeasure& measure() const { return m_measure; }
    double contentWidth() const { return m_frame.right() - m_frame.margin; }
    double bodyBottom() const { return m_frame.height - m_frame.bottom; }
    double bodyHeight() const { return bodyBottom() - m_frame.top; }
    bool fits(double height) const { return m_y + height <= bodyBottom(); }
    bool atTop() const { return m_y == m_frame.top; }
    double y() const { return m_y; }
    void advance(double height) { m_y += height; }
    LaidPage& page() { return m_pages.back(); }

    void newPage()
    {
        m_pages.emplace_back();
        m_y = m_frame.top;
    }
    // Room for `height` on this page, or a new one; false when it began one.
    bool ensure(double height)
    {
        if (fits(height) || atTop())
            return true;
        newPage();
        return false;
    }
    // A text below the body would be lost at the page's foot: the record
    // is refused rather than printed without it.
    void text(const std::string& text, TextStyle style, Tone tone, double x, double y)
    {
        if (y + lineHeight(style) > bodyBottom() + 0.01)
            throw UserError(fill(tr_("the record cannot be laid out on A4 pages: \"{1}\" does "
                                     "not fit; nothing written"),
                                 {text}));
        page().texts.push_back({text, style, tone, x, y});
    }
    void rule(double x1, double y1, double x2, double y2)
    {
        page().rules.push_back({x1, y1, x2, y2});
    }

    WrappedCell wrapped(const std::vector<RecordLine>& lines, double width,
                        TextStyle (*style)(const RecordLine&)) const
    {
        WrappedCell cell;
        for (const RecordLine& line : lines)
            for (std::string& text : wrapLine(line, width, style(line), m_measure))
                cell.push_back({std::move(text), style(line), line.tone});
        return cell;
    }
    double height(const WrappedCell& cell) const
    {
        double height = 0;
        for (const WrappedLine& line : cell)
            height += lineHeight(line.style);
        return height;
    }
    // Lines one after another from (x, y).
    void place(const WrappedCell& cell, double x, double y)
    {
        for (const WrappedLine& line : cell) {
            text(line.text, line.style, line.tone, x, y);
            y += lineHeight(line.style);
        }
    }

    std::vector<LaidPage> take() { return std::move(m_pages); }

  private:
    const TextMeasure& m_measure;
    PageFrame m_frame;
    std::vector<LaidPage> m_pages;
    double m_y = 0;
};

TextStyle styleOfParagraph(const RecordLine& line)
{
    return line.display ? TextStyle::Display : paragraphStyle(line.tone);
}
TextStyle styleOfCell(const RecordLine& line) { return cellStyle(line); }

// A paragraph's lines, each on the page where it fits.
void paragraphs(Layout& layout, const std::vector<RecordLine>& lines, double x, double width)
{
    for (const WrappedLine& line : layout.wrapped(lines, width, styleOfParagraph)) {
        layout.ensure(layout.lineHeight(line.style));
        layout.text(line.text, line.style, line.tone, x, layout.y());
        layout.advance(layout.lineHeight(line.style));
    }
}

// A heading kept on one page with the first `followedBy` points after it.
void heading(Layout& layout, const std::string& text, double x, double followedBy)
{
    const double height = layout.lineHeight(TextStyle::Heading);
    layout.advance(kGap);
    layout.ensure(height + followedBy); // on a new page, without the gap
    layout.text(text, TextStyle::Heading, Tone::Plain, x, layout.y());
    layout.advance(height + 2);
}

class Table {
  public:
    Table(Layout& layout, const RecordContent& content, double left) : m_layout(layout)
    {
        const double total = std::accumulate(
            content.columns.begin(), content.columns.end(), 0.0,
            [](double sum, const RecordColumn& column) { return sum + column.percent; });
        const double width = layout.contentWidth() - kRuleInset * 2;
        double x = left + kRuleInset;
        for (const RecordColumn& column : content.columns) {
            m_columns.push_back({x, width * column.percent / total});
            x += m_columns.back().width;
            m_head.push_back(
                layout.wrapped({wordsLine(column.head)}, inner(m_columns.back()),
                               [](const RecordLine&) { return TextStyle::SmallBold; }));
        }
        m_headHeight = rowHeight(m_head);
    }

    double headHeight() const { return m_headHeight; }

    std::vector<WrappedCell> wrappedRow(const std::vector<RecordCell>& row) const
    {
        std::vector<WrappedCell> cells;
        for (std::size_t i = 0; i < m_columns.size(); ++i)
            cells.push_back(i < row.size()
                                ? m_layout.wrapped(row[i], inner(m_columns[i]), styleOfCell)
                                : WrappedCell{});
        return cells;
    }
    double rowHeight(const std::vector<WrappedCell>& cells) const
    {
        double height = 0;
        for (const WrappedCell& cell : cells)
            height = std::max(height, m_layout.height(cell));
        return height + 2 * kPad;
    }

    void placeHead()
    {
        const double top = m_layout.y();
        m_layout.page().shades.push_back({left(), top, right() - left(), m_headHeight});
        m_layout.rule(left(), top, right(), top);
        placeCells(m_head, m_headHeight);
    }
    void placeRow(const std::vector<WrappedCell>& cells, double height)
    {
        placeCells(cells, height);
    }

    // A line's heading across the whole table, shaded as the head is.
    WrappedCell wrappedGroup(const std::string& heading) const
    {
        return m_layout.wrapped({wordsLine(heading)}, right() - left() - 2 * kPad,
                                [](const RecordLine&) { return TextStyle::Bold; });
    }
    double groupHeight(const WrappedCell& group) const { return m_layout.height(group) + 2 * kPad; }
    void placeGroup(const WrappedCell& group)
    {
        const double top = m_layout.y();
        const double height = groupHeight(group);
        m_layout.page().shades.push_back({left(), top, right() - left(), height});
        m_layout.place(group, left() + kPad, top + kPad);
        m_layout.rule(left(), top, left(), top + height);
        m_layout.rule(right(), top, right(), top + height);
        m_layout.rule(left(), top + height, right(), top + height);
        m_layout.advance(height);
    }

  private:
    static double inner(const Column& column) { return column.width - 2 * kPad; }
    double left() const { return m_columns.front().x; }
    double right() const { return m_columns.back().x + m_columns.back().width; }

    void placeCells(const std::vector<WrappedCell>& cells, double height)
    {
        const double top = m_layout.y();
        for (std::size_t i = 0; i < cells.size(); ++i)
            m_layout.place(cells[i], m_columns[i].x + kPad, top + kPad);
        for (const Column& column : m_columns)
            m_layout.rule(column.x, top, column.x, top + height);
        m_layout.rule(right(), top, right(), top + height);
        m_layout.rule(left(), top + height, right(), top + height);
        m_layout.advance(height);
    }

    Layout& m_layout;
    std::vector<Column> m_columns;
    std::vector<WrappedCell> m_head;
    double m_headHeight = 0;
};

// Labels and their values side by side, line by line: a value longer than
// a page goes on over the next.
void facts(Layout& layout, const std::vector<RecordFact>& facts, double left, double width)
{
    for (const RecordFact& fact : facts) {
        const WrappedCell label = layout.wrapped({wordsLine(fact.label + ":")}, kLabelWidth - 4,
                                                 [](const RecordLine&) { return TextStyle::Bold; });
        const WrappedCell value =
            layout.wrapped({fact.value}, width - kLabelWidth, styleOfParagraph);
        for (std::size_t i = 0; i < std::max(label.size(), value.size()); ++i) {
            double height = 0;
            for (const WrappedCell* cell : {&label, &value})
                if (i < cell->size())
                    height = std::max(height, layout.lineHeight((*cell)[i].style));
            layout.ensure(height);
            if (i < label.size())
                layout.text(label[i].text, label[i].style, label[i].tone, left, layout.y());
            if (i < value.size())
                layout.text(value[i].text, value[i].style, value[i].tone, left + kLabelWidth,
                            layout.y());
            layout.advance(height);
        }
    }
}

void titleAndFacts(Layout& layout, const RecordContent& content, const TextMeasure& measure,
                   double left)
{
    const double width = layout.contentWidth();
    for (const auto& [text, style] :
         {std::pair{content.title, TextStyle::Title}, std::pair{content.site, TextStyle::Heading}})
        for (const std::string& line : wrapLine(wordsLine(text), width, style, measure)) {
            const double height = layout.lineHeight(style);
            layout.ensure(height);
            layout.text(line, style, Tone::Plain, left, layout.y());
            layout.advance(height);
        }
    layout.advance(kGap);
    facts(layout, content.facts, left, width);
}

// The plan row a table row stands for: its first cell's text.
std::string rowNumber(const std::vector<RecordCell>& row)
{
    if (row.empty() || row.front().empty() || row.front().front().values.empty())
        return "?";
    return row.front().front().values.front();
}

void table(Layout& layout, const RecordContent& content, double left)
{
    Table table(layout, content, left);
    std::vector<std::vector<WrappedCell>> rows;
    for (const auto& row : content.rows)
        rows.push_back(table.wrappedRow(row));
    // Each line's heading before its first row, and kept on that row's page.
    std::vector<std::optional<WrappedCell>> groups(rows.size());
    double tallestGroup = 0;
    for (const RecordGroup& group : content.groups)
        if (group.firstRow < rows.size()) {
            groups[group.firstRow] = table.wrappedGroup(group.heading);
            tallestGroup = std::max(tallestGroup, table.groupHeight(*groups[group.firstRow]));
        }
    const auto groupHeight = [&](std::size_t i) {
        return groups[i] ? table.groupHeight(*groups[i]) : 0.0;
    };
    // A row must stand whole on a page under the heading and the head: one
    // taller would lose its foot, so the record is refused rather than cut.
    const double room = layout.bodyHeight() - layout.lineHeight(TextStyle::Heading) - 2 -
                        table.headHeight() - tallestGroup;
    for (std::size_t i = 0; i < rows.size(); ++i)
        if (table.rowHeight(rows[i]) > room)
            throw UserError(fill(tr_("plan row {1} does not fit on one page of the record: "
                                     "shorten its name or its display lines"),
                                 {rowNumber(content.rows[i])}));
    const double first = rows.empty() ? 0 : groupHeight(0) + table.rowHeight(rows.front());
    heading(layout, "Sterowniki", left, table.headHeight() + first);
    table.placeHead();
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const double height = table.rowHeight(rows[i]);
        if (!layout.ensure(groupHeight(i) + height))
            table.placeHead();
        if (groups[i])
            table.placeGroup(*groups[i]);
        layout.page().rows.push_back(i);
        table.placeRow(rows[i], height);
    }
}

// A party's lines to fill, each a label over a rule.
void signLines(Layout& layout, const std::vector<std::string>& lines, double x, double top,
               double width)
{
    double y = top;
    for (const std::string& line : lines) {
        y += kSignLine;
        if (line.empty())
            continue; // a line kept blank beside the other party's own
        // A label wider than its block takes the room above its rule too
        // (the labels are the record's own, a line or two).
        const std::vector<std::string> label =
            wrapLine(wordsLine(line + ":"), width, TextStyle::Body, layout.measure());
        const double lineHeight = layout.lineHeight(TextStyle::Body);
        double textTop = y - lineHeight * double(label.size());
        for (const std::string& text : label) {
            layout.text(text, TextStyle::Body, Tone::Plain, x, textTop);
            textTop += lineHeight;
        }
        layout.rule(x, y, x + width - kRuleInset, y);
    }
}

// Each party's role, names and lines to fill. Side by side where both fit
// on one page, the lines they share level with each other; one under the
// other otherwise, the names going on over pages and the lines to fill
// kept together under the role, so no party's "Podpis" is ever lost.
void signatures(Layout& layout, const RecordContent& content, double left)
{
    const auto bold = [](const RecordLine&) { return TextStyle::Bold; };
    const auto body = [](const RecordLine&) { return TextStyle::Body; };
    const std::size_t count = std::max<std::size_t>(content.signatures.size(), 1);
    const double width = (layout.contentWidth() - kColumnGap * double(count - 1)) / double(count);
    std::size_t ownLines = 0;
    for (const RecordSignature& signature : content.signatures)
        ownLines = std::max(ownLines, signature.ownLines.size());
    // Every party's lines: its own, blanks to the most any has, then those all share.
    const auto linesOf = [&](const RecordSignature& signature) {
        std::vector<std::string> lines = signature.ownLines;
        lines.resize(ownLines);
        lines.insert(lines.end(), content.signatureLines.begin(), content.signatureLines.end());
        return lines;
    };
    std::vector<WrappedCell> blocks;
    double height = 0;
    for (const RecordSignature& signature : content.signatures) {
        WrappedCell block = layout.wrapped({wordsLine(signature.role)}, width, bold);
        std::vector<RecordLine> names;
        for (const std::string& name : signature.names)
            names.push_back(wordsLine(name));
        for (WrappedLine& line : layout.wrapped(names, width, body))
            block.push_back(std::move(line));
        blocks.push_back(std::move(block));
        height = std::max(height, layout.height(blocks.back()));
    }
    const double lines = kSignLine * double(ownLines + content.signatureLines.size());
    layout.advance(2 * kGap);
    if (height + lines <= layout.bodyHeight()) {
        layout.ensure(height + lines);
        const double top = layout.y();
        for (std::size_t i = 0; i < blocks.size(); ++i) {
            const double x = left + double(i) * (width + kColumnGap);
            layout.place(blocks[i], x, top);
            signLines(layout, linesOf(content.signatures[i]), x, top + height, width);
        }
        layout.advance(height + lines);
        return;
    }
    const double whole = layout.contentWidth();
    for (const RecordSignature& signature : content.signatures) {
        const WrappedCell role = layout.wrapped({wordsLine(signature.role)}, whole, bold);
        const double roleHeight = layout.height(role);
        layout.ensure(roleHeight);
        layout.place(role, left, layout.y());
        layout.advance(roleHeight);
        std::vector<RecordLine> names;
        for (const std::string& name : signature.names)
            names.push_back(wordsLine(name));
        for (const WrappedLine& line : layout.wrapped(names, whole, body)) {
            layout.ensure(layout.lineHeight(line.style));
            layout.text(line.text, line.style, line.tone, left, layout.y());
            layout.advance(layout.lineHeight(line.style));
        }
        const std::vector<std::string> own = linesOf(signature);
        const double fill = kSignLine * double(own.size());
        if (!layout.ensure(fill)) {
            // Over on a new page: the role again, so the lines say whose they are.
            layout.ensure(roleHeight + fill);
            layout.place(role, left, layout.y());
            layout.advance(roleHeight);
        }
        signLines(layout, own, left, layout.y(), width);
        layout.advance(fill + 2 * kGap);
    }
}

// The header, the draft's mark and the copy's party above the body, and
// the record's code and "strona k z N" below it, once N is known.
void headersAndFooters(std::vector<LaidPage>& pages, const RecordContent& content,
                       const std::string& copy, const TextMeasure& measure, const PageFrame& frame)
{
    const double width = frame.right() - frame.margin;
    std::string marks = content.draftMark;
    if (!copy.empty())
        marks += (marks.empty() ? "" : " · ") + copy;
    const double marksWidth = marks.empty() ? 0 : measure.width(marks, TextStyle::SmallBold) + 8;
    // Two lines at most above the rule: a site's name too long for them is
    // shortened here, with an ellipsis, and stands whole on page one; the
    // number and the date always show.
    const auto headerOf = [&](const RecordLine& site) {
        RecordLine line = wordsLine(content.title + ":");
        line.values.insert(line.values.end(), site.values.begin(), site.values.end());
        if (!line.values.empty())
            line.values.back() += ",";
        const RecordLine date = wordsLine(content.date);
        line.values.insert(line.values.end(), date.values.begin(), date.values.end());
        return wrapLine(line, width - marksWidth, TextStyle::Small, measure);
    };
    RecordLine site = wordsLine(content.site);
    std::vector<std::string> header = headerOf(site);
    for (bool cut = false; header.size() > 2 && site.values.size() > (cut ? 1U : 0U); cut = true) {
        if (cut)
            site.values.pop_back(); // the ellipsis put on before
        site.values.pop_back();
        site.values.push_back("…");
        header = headerOf(site);
    }
    const double lineHeight = measure.lineHeight(TextStyle::Small);
    for (std::size_t k = 0; k < pages.size(); ++k) {
        LaidPage& page = pages[k];
        const double top = frame.top - 10 - lineHeight * 2;
        double y = top;
        for (std::size_t i = 0; i < std::min<std::size_t>(header.size(), 2); ++i, y += lineHeight)
            page.texts.push_back({header[i], TextStyle::Small, Tone::Note, frame.margin, y});
        if (!marks.empty())
            page.texts.push_back({marks, TextStyle::SmallBold,
                                  content.draftMark.empty() ? Tone::Plain : Tone::Fault,
                                  frame.right() - marksWidth + 8, top});
        page.rules.push_back(
            {frame.margin, frame.top - 6, frame.right() - kRuleInset, frame.top - 6});
        const double footerY = frame.height - frame.bottom + 16;
        // In the fixed face: no ligature joins two letters of a code to be typed.
        if (!content.code.empty())
            page.texts.push_back(
                {"kod: " + content.code, TextStyle::Display, Tone::Note, frame.margin, footerY});
        const std::string footer =
            "strona " + std::to_string(k + 1) + " z " + std::to_string(pages.size());
        page.texts.push_back({footer, TextStyle::Small, Tone::Plain,
                              frame.right() - measure.width(footer, TextStyle::Small), footerY});
    }
}

} // namespace

std::vector<std::string> wrapLine(const RecordLine& line, double width, TextStyle style,
                                  const TextMeasure& measure)
{
    std::vector<std::string> lines;
    std::string current;
    for (const std::string& value : line.values) {
        const std::string joined = current.empty() ? value : current + " " + value;
        if (measure.width(joined, style) <= width) {
            current = joined;
            continue;
        }
        if (!current.empty())
            lines.push_back(current);
        // A display's text or a hash is shown as it is: a hyphen would be
        // a character it does not hold.
        std::vector<std::string> pieces = brokenValue(value, width, style, measure, !line.display);
        current = pieces.back();
        pieces.pop_back();
        lines.insert(lines.end(), pieces.begin(), pieces.end());
    }
    lines.push_back(current);
    return lines;
}

std::vector<LaidPage> layoutRecord(const RecordContent& content, const TextMeasure& measure,
                                   const PageFrame& frame, const std::string& copy)
{
    Layout layout(measure, frame);
    const double left = frame.margin;
    const double width = layout.contentWidth();
    titleAndFacts(layout, content, measure, left);
    if (!content.smallPrint.empty()) {
        layout.advance(4);
        paragraphs(layout, content.smallPrint, left, width);
    }
    if (!content.outcome.empty()) {
        heading(layout, content.outcomeHeading, left, layout.lineHeight(TextStyle::Body));
        paragraphs(layout, content.outcome, left, width);
    }
    table(layout, content, left);
    layout.advance(4);
    paragraphs(layout, content.okMeaning, left, width);
    heading(layout, content.auditHeading, left, layout.lineHeight(TextStyle::Body));
    paragraphs(layout, content.audit, left, width);
    if (!content.notes.empty()) {
        heading(layout, content.notesHeading, left, layout.lineHeight(TextStyle::Body));
        paragraphs(layout, content.notes, left, width);
    }
    signatures(layout, content, left);
    std::vector<LaidPage> pages = layout.take();
    headersAndFooters(pages, content, copy, measure, frame);
    return pages;
}

} // namespace tarnellcd
