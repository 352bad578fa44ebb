/*
 * Renders a site's record as one HTML page, returned as a single string. siteRecordHtml lets
 * recordContent decide what the record says and only lays that out: head and print styles, then
 * facts, outcome, controller table, audit, notes and signatures. Text is escaped where it enters
 * the page, by htmlEscaped in markup and by cssString inside a style rule, so the helpers take it
 * raw and it must not be escaped beforehand. No state is kept between calls.
 */
#include "site/site_report.h"

#include <algorithm>

namespace tarnellcd {
namespace {

// Fits A4 with its margins: the table's columns are fixed and its borders
// drawn inside it (a collapsed border's outer half is lost in print), a
// value with a space or an arrow in it stays on one line, a long word breaks,
// display lines keep their spaces.
constexpr std::string_view kStyle = R"(<style>
@page { size: A4; margin: 18mm 15mm; font-family: "DejaVu Sans", Arial, sans-serif;
  @bottom-center { content: "strona " counter(page) " z " counter(pages); font-size: 8pt;
                   font-family: "DejaVu Sans", Arial, sans-serif; } }
body { font-family: "DejaVu Sans", Arial, sans-serif; font-size: 9pt; margin: 0; }
@media screen { body { max-width: 190mm; margin: 12pt auto; padding: 0 12pt; } }
table.rows { width: 100%; border-collapse: separate; border-spacing: 0; table-layout: fixed;
             border-left: 1px solid #777; border-top: 1px solid #777; font-size: 8pt; }
table.rows th, table.rows td { border-right: 1px solid #777; border-bottom: 1px solid #777;
  padding: 2pt 3pt; vertical-align: top; text-align: left; }
table.rows td { overflow-wrap: anywhere; hyphens: auto; }
table.rows th { background: #eee; font-size: 7pt; }
table.rows thead { display: table-header-group; }
table.rows tr { break-inside: avoid; }
table.facts td { padding: 1pt 6pt 1pt 0; vertical-align: top; }
table.facts td:first-child { font-weight: bold; white-space: nowrap; }
.v { white-space: nowrap; }
.display { font-family: "DejaVu Sans Mono", "Courier New", monospace; font-size: 7.5pt;
           white-space: pre; }
.ok { color: #060; } .fault { color: #a00; font-weight: bold; } .note { color: #444; }
div.note, div.small { break-inside: avoid; }
.small { font-size: 7.5pt; color: #444; }
.draft { color: #a00; font-weight: bold; border: 1px solid #a00; padding: 2pt 4pt; }
.paper { border: 1px solid #777; padding: 3pt 6pt; background: #f6f6f6; }
.closing { break-inside: avoid; }
h2 { break-after: avoid; }
table.signatures { width: 100%; margin-top: 14pt; border-collapse: collapse; table-layout: fixed; }
table.signatures td { width: 50%; vertical-align: bottom; padding: 0 12pt 0 0; }
table.signatures td.line { border-bottom: 1px solid #000; height: 22pt; }
</style>
)";

const char* toneClass(Tone tone)
{
    switch (tone) {
    case Tone::Good:
        return "ok";
    case Tone::Fault:
        return "fault";
    case Tone::Note:
        return "note";
    case Tone::Plain:
        break;
    }
    return "";
}

// A value that a browser might break at its space or its hyphen.
bool keptWhole(const std::string& value)
{
    // size() counts UTF-8 bytes, so Polish letters reach the limit of 30 sooner. "7,5 s" stays on
    // one line; a longer value may wrap, since an unbreakable one wider than its fixed column
    // would run over the border.
    return value.size() <= 30 &&
           (value.find(' ') != std::string::npos || value.find('-') != std::string::npos);
}

std::string lineHtml(const RecordLine& line)
{
    // A display line uses its first value alone and ignores its tone. The line break before the
    // closing tag gives an empty display line its height, as the display class keeps white space.
    if (line.display)
        return "<div class=\"display\">" + htmlEscaped(line.values.empty() ? "" : line.values[0]) +
               "\n</div>";
    std::string text;
    for (const std::string& value : line.values) {
        text += text.empty() ? "" : " ";
        text += keptWhole(value) ? "<span class=\"v\">" + htmlEscaped(value) + "</span>"
                                 : htmlEscaped(value);
    }
    return "<div class=\"" + std::string(toneClass(line.tone)) + "\">" + text + "</div>";
}

std::string linesHtml(const std::vector<RecordLine>& lines)
{
    std::string html;
    for (const RecordLine& line : lines)
        html += lineHtml(line);
    return html;
}

// A CSS string: its quote, backslash and line breaks escaped.
std::string cssString(const std::string& text)
{
    // This string lands inside a style element, where browsers decode no HTML entities, so
    // htmlEscaped would not do. There < becomes a space, which keeps a site name from closing the
    // element early. A line break would end the CSS string, so it becomes a space too.
    std::string out = "\"";
    for (const char c : text) {
        if (c == '"' || c == '\\')
            out += std::string("\\") + c;
        else if (c == '\n' || c == '\r' || c == '<')
            out += ' ';
        else
            out += c;
    }
    return out + "\"";
}

std::string tableHtml(const RecordContent& content)
{
    std::string html = "<table class=\"rows\">\n<colgroup>";
    for (const RecordColumn& column : content.columns)
        html += "<col style=\"width:" + std::to_string(column.percent) + "%\">";
    html += "</colgroup>\n<thead><tr>";
    for (const RecordColumn& column : content.columns)
        html += "<th>" + htmlEscaped(column.head) + "</th>";
    html += "</tr></thead>\n<tbody>\n";
    // Moves only forward, so groups must be ordered by firstRow. With firstRow 0 and 3, one
    // heading goes above row 0 and the cursor then waits until i is 3. Groups sharing a firstRow
    // are headed one under the other; one past the last row gets no heading.
    std::size_t group = 0;
    for (std::size_t i = 0; i < content.rows.size(); ++i) {
        const auto& row = content.rows[i];
        // A line's heading across the table, kept with its first row in print.
        for (; group < content.groups.size() && content.groups[group].firstRow == i; ++group)
            html += "<tr style=\"break-after: avoid\"><td colspan=\"" +
                    std::to_string(content.columns.size()) +
                    "\" style=\"background: #eee; font-weight: bold\">" +
                    htmlEscaped(content.groups[group].heading) + "</td></tr>\n";
        html += "<tr>";
        for (const RecordCell& cell : row)
            html += "<td>" + linesHtml(cell) + "</td>";
        html += "</tr>\n";
    }
    return html + "</tbody>\n</table>\n";
}

// A table a row a line, so that the lines both parties share stand level.
std::string signaturesHtml(const RecordContent& content)
{
    // The longest list of own lines sets the number of rows. With 2 and 3 own lines own is 3, and
    // the shorter party gets an empty third cell, so the shared lines after them start level.
    std::size_t own = 0;
    for (const RecordSignature& signature : content.signatures)
        own = std::max(own, signature.ownLines.size());
    const auto row = [&content](auto cell) {
        std::string html = "<tr>";
        for (const RecordSignature& signature : content.signatures)
            html += cell(signature);
        return html + "</tr>\n";
    };
    std::string html = "<table class=\"signatures\">\n";
    html += row([](const RecordSignature& signature) {
        std::string cell = "<td><strong>" + htmlEscaped(signature.role) + "</strong>";
        for (const std::string& name : signature.names)
            cell += "<div>" + htmlEscaped(name) + "</div>";
        return cell + "</td>";
    });
    for (std::size_t i = 0; i < own; ++i)
        html += row([i](const RecordSignature& signature) {
            return i < signature.ownLines.size()
                       ? "<td class=\"line\">" + htmlEscaped(signature.ownLines[i]) + ":</td>"
                       : std::string("<td></td>");
        });
    for (const std::string& line : content.signatureLines)
        html += row([&line](const RecordSignature&) {
            return "<td class=\"line\">" + htmlEscaped(line) + ":</td>";
        });
    return html + "</table>\n";
}

} // namespace

// One pass over the bytes, so the & of an escape just written is not escaped again. Quotes are
// covered because results also go inside attribute values. Bytes of multi-byte UTF-8 characters
// match no case and pass unchanged.
std::string htmlEscaped(std::string_view text)
{
    std::string out;
    for (const char c : text) {
        switch (c) {
        case '&':
            out += "&amp;";
            break;
        case '<':
            out += "&lt;";
            break;
        case '>':
            out += "&gt;";
            break;
        case '"':
            out += "&quot;";
            break;
        case '\'':
            out += "&#39;";
            break;
        default:
            out += c;
        }
    }
    return out;
}

std::string siteRecordHtml(const SiteRecord& record, int copies)
{
    const RecordContent content = recordContent(record, copies);
    const std::string heading = content.title + ": " + content.site;
    std::string html = "<!DOCTYPE html>\n<html lang=\"pl\">\n<head>\n<meta charset=\"utf-8\">\n"
                       "<meta name=\"generator\" content=\"tarnellcd " +
                       programVersion() + "\">\n";
    // Written only when content.copies holds exactly two entries; otherwise the page carries no
    // such tag.
    if (content.copies.size() == 2)
        html += "<meta name=\"tarnellcd-copies\" content=\"2\">\n";
    if (!content.code.empty())
        html += "<meta name=\"tarnellcd-record\" content=\"" + htmlEscaped(content.code) + "\">\n";
    html += kStyle;
    // Each prefix brings its own separator, so an empty draft mark or code leaves no stray dash in
    // the page margin.
    const std::string mark = content.draftMark.empty() ? "" : content.draftMark + " — ";
    const std::string code = content.code.empty() ? "" : "kod: " + content.code + " — ";
    // Kept apart from the constant kStyle because this text differs between records. Browsers
    // merge the @page rules, so the page number at the bottom centre stays and these boxes join
    // it.
    html += "<style>@page { @top-center { content: " +
            cssString(mark + heading + " — " + content.date) +
            "; font-size: 8pt; font-family: \"DejaVu Sans\", Arial, sans-serif; }\n"
            "  @bottom-left { content: " +
            cssString(code) +
            "; font-size: 7pt; font-family: \"DejaVu Sans\", Arial, sans-serif; } }</style>\n";
    html += "<title>" + htmlEscaped(heading) + "</title>\n</head>\n<body>\n";
    if (!content.draftMark.empty())
        html += "<p class=\"draft\">" + htmlEscaped(content.draftMark) + "</p>\n";
    std::string pdf = "PDF";
    // Without a proof, or with one that names no file, the sentence says just "PDF".
    if (record.proof && !record.proof->pdfFile.empty())
        pdf = "PDF (" + record.proof->pdfFile + ")";
    html += "<p class=\"paper small\">Do podpisu drukuje się protokół w " + htmlEscaped(pdf) +
            "; ta strona służy do przeglądania na ekranie.</p>\n";
    html += "<h1>" + htmlEscaped(content.title) + "</h1>\n<h2>" + htmlEscaped(content.site) +
            "</h2>\n<table class=\"facts\">\n";
    for (const RecordFact& fact : content.facts)
        html += "<tr><td>" + htmlEscaped(fact.label) + ":</td><td>" + lineHtml(fact.value) +
                "</td></tr>\n";
    html += "</table>\n<div class=\"small\">" + linesHtml(content.smallPrint) + "</div>\n";
    html += "<h2>" + htmlEscaped(content.outcomeHeading) + "</h2>\n" + linesHtml(content.outcome);
    html += "\n<h2>Sterowniki</h2>\n" + tableHtml(content);
    html += linesHtml(content.okMeaning) + "\n";
    // The signatures printed on one page with what they confirm.
    html += "<div class=\"closing\">\n<h2>" + htmlEscaped(content.auditHeading) + "</h2>\n" +
            linesHtml(content.audit);
    // The heading goes out only with notes under it. They stay inside the closing div, which the
    // style asks to keep on one page.
    if (!content.notes.empty())
        html += "\n<h2>" + htmlEscaped(content.notesHeading) + "</h2>\n" + linesHtml(content.notes);
    html += "\n" + signaturesHtml(content) + "</div>\n";
    return html + "</body>\n</html>\n";
}

} // namespace tarnellcd
