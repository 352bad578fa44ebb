/*
 * Keeps a site's details as a small UTF-8 text file of key=value lines under one section heading,
 * next to the plan. Writing and parsing both go through kSiteDetailsFields, so a field added to
 * that table is read and written without further changes here. A file that cannot be read or
 * understood ends in a SiteDetailsError, while a file that does not exist is an ordinary result,
 * nullopt.
 */
#include "site/site_details.h"

#include "protocol/cp1250.h"
#include "settings/path_text.h"
#include "settings/profile_file.h"

#include <algorithm>

namespace tarnellcd {
namespace {

constexpr std::string_view kSection = "[obiekt]";
constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

// A value stays on its line: a line break is written \n, a backslash \\.
std::string escaped(std::string_view value)
{
    // A carriage return is dropped, so a CRLF break in the notes is written as \n and read back as
    // a bare line feed.
    std::string out;
    for (const char c : value) {
        if (c == '\\')
            out += "\\\\";
        else if (c == '\n')
            out += "\\n";
        else if (c != '\r')
            out += c;
    }
    return out;
}

std::optional<std::string> unescaped(std::string_view value)
{
    std::string out;
    for (std::size_t i = 0; i < value.size(); ++i) {
        if (value[i] != '\\') {
            out += value[i];
            continue;
        }
        // A backslash as the last character, or before anything but n or another backslash, makes
        // the whole value invalid.
        if (++i == value.size())
            return std::nullopt;
        if (value[i] == 'n')
            out += '\n';
        else if (value[i] == '\\')
            out += '\\';
        else
            return std::nullopt;
    }
    return out;
}

const SiteDetailsField* fieldOf(std::string_view key)
{
    const auto found =
        std::find_if(std::begin(kSiteDetailsFields), std::end(kSiteDetailsFields),
                     [key](const SiteDetailsField& field) { return field.key == key; });
    return found == std::end(kSiteDetailsFields) ? nullptr : found;
}

} // namespace

std::filesystem::path detailsBeside(const std::filesystem::path& plan)
{
    // Only the last extension goes: a.b.csv gives a.b-obiekt.ini.
    std::filesystem::path details = plan.stem();
    details += pathFromUtf8("-obiekt.ini");
    return plan.parent_path() / details;
}

SiteDetails parseSiteDetails(std::string_view text, const std::string& fileName)
{
    const auto fault = [&fileName](int line, const std::string& why) {
        return SiteDetailsError("dane obiektu w " + fileName + ", wiersz " + std::to_string(line) +
                                ": " + why + "; popraw albo usuń ten plik (nic go nie nadpisze)");
    };
    if (!isUtf8(text))
        throw SiteDetailsError("dane obiektu w " + fileName +
                               " nie są tekstem UTF-8; popraw albo usuń ten plik (nic go nie "
                               "nadpisze)");
    if (text.substr(0, kByteOrderMark.size()) == kByteOrderMark)
        text.remove_prefix(kByteOrderMark.size());
    SiteDetails details;
    int number = 0;
    while (!text.empty()) {
        // The last line may lack its line break: find then gives npos, and both limits clamp to
        // the length left, so the loop ends.
        const std::size_t end = std::min(text.find('\n'), text.size());
        std::string_view line = text.substr(0, end);
        text.remove_prefix(std::min(end + 1, text.size()));
        // Blank lines count too, so the number in a fault is the file's own line number.
        ++number;
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        if (line.empty() || line == kSection)
            continue;
        const std::size_t equals = line.find('=');
        const SiteDetailsField* field =
            equals == std::string_view::npos ? nullptr : fieldOf(line.substr(0, equals));
        if (!field)
            throw fault(number, "nieznany wiersz „" + std::string(line.substr(0, 40)) + "”");
        // The value starts after the first '=', so it may hold more of them. A key given twice
        // keeps its later value.
        const auto value = unescaped(line.substr(equals + 1));
        if (!value)
            throw fault(number, "zły znak po \\ w „" + std::string(line.substr(0, 40)) + "”");
        details.*field->member = *value;
    }
    return details;
}

std::optional<SiteDetails> readSiteDetails(const std::filesystem::path& path)
{
    std::error_code error;
    const bool there = std::filesystem::exists(path, error);
    // When the check itself fails, the file may still be there, so the code goes on to the read,
    // whose failure is reported, rather than treat the details as absent.
    if (!there && !error)
        return std::nullopt;
    const auto text = readWholeFile(path);
    if (!text)
        throw SiteDetailsError("nie można odczytać danych obiektu z " + utf8FromPath(path) +
                               " (nic go nie nadpisze)");
    return parseSiteDetails(*text, utf8FromPath(path));
}

std::string siteDetailsText(const SiteDetails& details)
{
    std::string text = std::string(kSection) + "\n";
    for (const SiteDetailsField& field : kSiteDetailsFields)
        text += std::string(field.key) + "=" + escaped(details.*field.member) + "\n";
    return text;
}

void writeSiteDetails(const std::filesystem::path& path, const SiteDetails& details)
{
    if (!replaceFileAtomically(path, siteDetailsText(details)))
        throw FileWriteError(path);
}

} // namespace tarnellcd
