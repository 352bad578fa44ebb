#include "site/site_report.h"

namespace tarnellcd {
namespace {

// Fits A4 with its margins: the table's columns are fixed and its borders
// drawn inside it (a collapsed border's outer half is lost in print), a
// value with a space or an arrow in it stays on one line, a long word breaks,
// display lines keep their spaces.
constexpr std::string_view kStyle = R"(<style>
@page { size: A4; margin: 18mm 15mm;
  @bottom-center { content: "strona " counter(page) " z " counter(pages); font-size: 8pt; } }
body { font-family: "DejaVu Sans", Arial, sans-serif; font-size: 9pt; margin: 0; }
table.rows { width: 100%; border-collapse: separate; border-spacing: 0; table-layout: fixed;
             border-left: 1px solid #777; border-top: 1px solid #777; font-size: 8pt; }
table.rows th, table.rows td { border-right: 1px solid #777; border-bottom: 1px solid #777;
  padding: 2pt 3pt; vertical-align: top; text-align: left; }
table.rows td { overflow-wrap: anywhere; }
table.rows th { background: #eee; font-size: 7pt; }
table.rows thead { display: table-header-group; }
table.rows tr { break-inside: avoid; }
table.facts td { padding: 1pt 6pt 1pt 0; vertical-align: top; }
table.facts td:first-child { font-weight: bold; white-space: nowrap; }
.v { white-space: nowrap; }
.display { font-family: "DejaVu Sans Mono", "Courier New", monospace; font-size: 7.5pt;
           white-space: pre; }
.ok { color: #060; } .fault { color: #a00; font-weight: bold; } .note { color: #444; }
table.signatures { width: 100%; margin-top: 14pt; break-inside: avoid; }
table.signatures td { width: 50%; vertical-align: top; padding-right: 12pt; }
.sign { margin-top: 12pt; border-bottom: 1px solid #000; height: 12pt; }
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
    return value.size() <= 30 &&
           (value.find(' ') != std::string::npos || value.find('-') != std::string::npos);
}

std::string lineHtml(const RecordLine& line)
{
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
    for (const auto& row : content.rows) {
        html += "<tr>";
        for (const RecordCell& cell : row)
            html += "<td>" + linesHtml(cell) + "</td>";
        html += "</tr>\n";
    }
    return html + "</tbody>\n</table>\n";
}

std::string signaturesHtml(const RecordContent& content)
{
    std::string html = "<table class=\"signatures\"><tr>";
    for (const RecordSignature& signature : content.signatures) {
        html += "<td><strong>" + htmlEscaped(signature.role) + "</strong>";
        for (const std::string& name : signature.names)
            html += "<div>" + htmlEscaped(name) + "</div>";
        for (const std::string& line : content.signatureLines)
            html += "<div class=\"sign\">" + htmlEscaped(line) + ":</div>";
        html += "</td>";
    }
    return html + "</tr></table>\n";
}

} // namespace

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

std::string siteRecordHtml(const SiteRecord& record)
{
    const RecordContent content = recordContent(record);
    const std::string heading = content.title + ": " + content.site;
    std::string html = "<!DOCTYPE html>\n<html lang=\"pl\">\n<head>\n<meta charset=\"utf-8\">\n"
                       "<meta name=\"generator\" content=\"tarnellcd " +
                       programVersion() + "\">\n";
    html += kStyle;
    html += "<style>@page { @top-center { content: " + cssString(heading + " — " + content.date) +
            "; font-size: 8pt; } }</style>\n";
    html += "<title>" + htmlEscaped(heading) + "</title>\n</head>\n<body>\n";
    html += "<h1>" + htmlEscaped(content.title) + "</h1>\n<h2>" + htmlEscaped(content.site) +
            "</h2>\n<table class=\"facts\">\n";
    for (const RecordFact& fact : content.facts)
        html += "<tr><td>" + htmlEscaped(fact.label) + ":</td><td>" + lineHtml(fact.value) +
                "</td></tr>\n";
    html += "</table>\n<h2>Sterowniki</h2>\n" + tableHtml(content);
    html += linesHtml(content.okMeaning) + "\n";
    html += "<h2>" + htmlEscaped(content.auditHeading) + "</h2>\n" + linesHtml(content.audit);
    if (!content.notes.empty())
        html += "\n<h2>" + htmlEscaped(content.notesHeading) + "</h2>\n" + linesHtml(content.notes);
    html += "\n" + signaturesHtml(content);
    return html + "</body>\n</html>\n";
}

} // namespace tarnellcd
