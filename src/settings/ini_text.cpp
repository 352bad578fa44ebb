#include "settings/ini_text.h"

#include <vector>

namespace tarnellcd {
namespace {

constexpr std::size_t kValueBuffer = 2048; // the profile services' buffer, NUL included
constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

struct Line {
    std::size_t begin = 0; // offset of the line in the content
    std::size_t end = 0;   // offset after its text, before the line end
    std::size_t next = 0;  // offset of the next line
};

std::vector<Line> splitLines(std::string_view content)
{
    std::vector<Line> lines;
    std::size_t pos = content.starts_with(kByteOrderMark) ? kByteOrderMark.size() : 0;
    while (pos < content.size()) {
        const std::size_t newline = content.find('\n', pos);
        Line line{pos, newline == std::string_view::npos ? content.size() : newline, 0};
        line.next = newline == std::string_view::npos ? content.size() : newline + 1;
        // Every CR before the line end belongs to it: with only one, a last
        // line "Adress=\r" read empty, and read "\r" once a line was added
        // after it.
        while (line.end > line.begin && content[line.end - 1] == '\r')
            --line.end;
        lines.push_back(line);
        pos = line.next;
    }
    return lines;
}

std::string_view trim(std::string_view text)
{
    const std::size_t first = text.find_first_not_of(" \t");
    if (first == std::string_view::npos)
        return {};
    return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

// Only A to Z are folded, so the bytes of other UTF-8 letters must match exactly.
bool sameName(std::string_view a, std::string_view b)
{
    const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c; };
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (lower(a[i]) != lower(b[i]))
            return false;
    return true;
}

// The name of a section header line, or nullopt for any other line.
std::optional<std::string_view> sectionName(std::string_view text)
{
    text = trim(text);
    if (!text.starts_with('['))
        return std::nullopt;
    text.remove_prefix(1);
    // Without a ']' the search gives npos and the rest of the line is the name; text after a ']'
    // is ignored. "[ Values ] x" names "Values".
    return trim(text.substr(0, text.find(']')));
}

struct KeyLine {
    std::string_view key;
    std::string_view rawValue;
};

// Splits at the first '=', so "a=b=c" has the key "a" and the raw value "b=c". The value stays
// untrimmed here because cleanValue does that.
std::optional<KeyLine> keyLine(std::string_view text)
{
    const std::size_t equals = text.find('=');
    if (equals == std::string_view::npos)
        return std::nullopt;
    return KeyLine{trim(text.substr(0, equals)), text.substr(equals + 1)};
}

// Trimming comes before unquoting, so spaces inside the quotes survive: ' " a " ' reads as " a ".
// The size check keeps a lone quote from counting as both ends of a pair.
std::string cleanValue(std::string_view raw)
{
    std::string_view value = trim(raw);
    if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') &&
        value.back() == value.front())
        value = value.substr(1, value.size() - 2);
    return std::string(value.substr(0, kValueBuffer - 1));
}

// Where the first section of that name lies: its header line and the line
// after its last line.
struct SectionSpan {
    std::size_t header = 0;
    std::size_t end = 0;
};

// The span holds indexes into `lines`, with `end` excluded: it is the next header of whatever
// name, or the line count for the last section.
std::optional<SectionSpan> findSection(std::string_view content, const std::vector<Line>& lines,
                                       std::string_view section)
{
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const auto name =
            sectionName(content.substr(lines[i].begin, lines[i].end - lines[i].begin));
        if (!name || !sameName(*name, section))
            continue;
        std::size_t end = i + 1;
        while (end < lines.size() &&
               !sectionName(content.substr(lines[end].begin, lines[end].end - lines[end].begin)))
            ++end;
        return SectionSpan{i, end};
    }
    return std::nullopt;
}

std::string_view textOf(std::string_view content, const Line& line)
{
    return content.substr(line.begin, line.end - line.begin);
}

std::optional<std::size_t> findKey(std::string_view content, const std::vector<Line>& lines,
                                   const SectionSpan& span, std::string_view key)
{
    for (std::size_t i = span.header + 1; i < span.end; ++i) {
        const auto entry = keyLine(textOf(content, lines[i]));
        if (entry && sameName(entry->key, key))
            return i;
    }
    return std::nullopt;
}

// The first line end speaks for the whole content, even where later ones differ.
std::string_view lineEndOf(std::string_view content, std::string_view fallback)
{
    const std::size_t newline = content.find('\n');
    if (newline == std::string_view::npos)
        return fallback;
    return newline > 0 && content[newline - 1] == '\r' ? "\r\n" : "\n";
}

// Inserts `text` as a whole line at `offset`, which is the start of a line
// or the end of the content (ending a last line that has no line end).
std::string insertLine(std::string_view content, std::size_t offset, std::string_view text,
                       std::string_view newline)
{
    std::string out(content.substr(0, offset));
    // Content that is nothing but a byte-order mark gets no line end, so the first line follows
    // the mark directly.
    if (!out.empty() && out.back() != '\n' && out != kByteOrderMark)
        out += newline;
    out += text;
    out += newline;
    out += content.substr(offset);
    return out;
}

} // namespace

std::optional<std::string> iniRead(std::string_view content, std::string_view section,
                                   std::string_view key)
{
    const std::vector<Line> lines = splitLines(content);
    const auto span = findSection(content, lines, section);
    if (!span)
        return std::nullopt;
    const auto index = findKey(content, lines, *span, key);
    if (!index)
        return std::nullopt;
    // findKey returns only lines that keyLine could split, so the result here always holds a
    // value.
    return cleanValue(keyLine(textOf(content, lines[*index]))->rawValue);
}

std::string iniWrite(std::string_view content, std::string_view section, std::string_view key,
                     std::string_view value, std::string_view newline)
{
    // A line break in the value would make a line of its own: keep the
    // value to its first line.
    value = value.substr(0, value.find_first_of(std::string_view("\r\n\0", 3)));
    newline = lineEndOf(content, newline);
    const std::vector<Line> lines = splitLines(content);
    const auto span = findSection(content, lines, section);
    if (!span) {
        const std::string header = "[" + std::string(section) + "]";
        // The header goes in first and the key is then appended to that result. Empty content with
        // the newline "\n" becomes "[Values]\nDelay=210\n".
        const std::string added = insertLine(content, content.size(), header, newline);
        return insertLine(added, added.size(), std::string(key) + "=" + std::string(value),
                          newline);
    }
    if (const auto index = findKey(content, lines, *span, key)) {
        const Line& line = lines[*index];
        const KeyLine entry = *keyLine(textOf(content, line));
        // The comparison uses the value as a reader would see it, so a line like Delay = "210" is
        // left alone when 210 is written.
        if (cleanValue(entry.rawValue) == value)
            return std::string(content);
        // The replaced range stops before the line end, which therefore stays as it was. The key
        // keeps its spelling, but spaces around it and any quotes around the old value go.
        std::string out(content.substr(0, line.begin));
        out += std::string(entry.key) + "=" + std::string(value);
        out += content.substr(line.end);
        return out;
    }
    // Starting at the header puts the key right below it when the section is empty. Otherwise
    // blank lines that part this section from the next stay below the new key.
    std::size_t last = span->header;
    for (std::size_t i = span->header + 1; i < span->end; ++i)
        if (!trim(textOf(content, lines[i])).empty())
            last = i;
    return insertLine(content, lines[last].next, std::string(key) + "=" + std::string(value),
                      newline);
}

} // namespace tarnellcd
