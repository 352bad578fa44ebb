#include "fuzz_input.h"
#include "harnesses.h"
#include "settings/ini_text.h"

#include <algorithm>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace tarnellcd::fuzz {
namespace {

constexpr const char* kSections[] = {"Values", "Config", "values", "Other"};
constexpr const char* kKeys[] = {"Adress", "Timeout", "ComPort", "delay", "x", "OpenTime"};
// Values a write may carry: no blanks or quotes at the ends, no line breaks.
constexpr char kValueChars[] = "0123456789,.$-xXCOMttyUSB/=;[]";

std::vector<std::string> linesOf(std::string text)
{
    if (text.rfind("\xEF\xBB\xBF", 0) == 0)
        text.erase(0, 3);
    std::vector<std::string> lines;
    std::size_t start = 0;
    for (std::size_t at = text.find('\n'); at != std::string::npos; at = text.find('\n', start)) {
        lines.push_back(text.substr(start, at - start));
        start = at + 1;
    }
    lines.push_back(text.substr(start));
    // A last line without an end gets one (CRLF or LF): its text stays, so
    // compare lines without their carriage returns at the end.
    for (std::string& line : lines)
        while (!line.empty() && line.back() == '\r')
            line.pop_back();
    return lines;
}

// How many lines of `before` are gone from `after`, where a write changes
// the file at one place: the lines around that place must stay.
std::size_t missingLines(const std::vector<std::string>& before,
                         const std::vector<std::string>& after)
{
    const std::size_t shorter = std::min(before.size(), after.size());
    std::size_t prefix = 0;
    while (prefix < shorter && before[prefix] == after[prefix])
        ++prefix;
    std::size_t suffix = 0;
    while (suffix < shorter - prefix &&
           before[before.size() - 1 - suffix] == after[after.size() - 1 - suffix])
        ++suffix;
    return before.size() - prefix - suffix;
}

std::string valueFrom(FuzzInput& input)
{
    std::string value;
    for (std::size_t n = input.byte() % 16; n > 0; --n)
        value += kValueChars[input.byte() % (sizeof kValueChars - 1)];
    return value;
}

} // namespace

int settingsFile(const std::uint8_t* data, std::size_t size)
{
    FuzzInput input(data, size);
    const std::size_t contentSize = input.byte() | std::size_t{input.byte()} << 8;
    std::string content = input.bytes(contentSize);
    std::map<std::pair<std::string, std::string>, std::string> written;
    while (!input.empty()) {
        const std::string section = kSections[input.byte() % 4];
        const std::string key = kKeys[input.byte() % 6];
        const std::string newline = input.byte() % 2 ? "\r\n" : "\n";
        const std::string value = valueFrom(input);
        const bool existed = iniRead(content, section, key).has_value();
        const std::string out = iniWrite(content, section, key, value, newline);
        if (iniRead(out, section, key) != value)
            broken("a written key does not read back");
        if (missingLines(linesOf(content), linesOf(out)) > (existed ? 1U : 0U))
            broken("a line that was not written changed");
        // Sections and keys match without regard to case.
        std::string lowerSection = section, lowerKey = key;
        for (std::string* name : {&lowerSection, &lowerKey})
            for (char& c : *name)
                c = static_cast<char>(c >= 'A' && c <= 'Z' ? c + 32 : c);
        written[{lowerSection, lowerKey}] = value;
        for (const auto& [where, expected] : written)
            if (iniRead(out, where.first, where.second) != expected)
                broken("an earlier written key no longer reads back");
        content = out;
    }
    return 0;
}

} // namespace tarnellcd::fuzz
