/*
 * Recognises a file that belongs to the site but is not its plan, and gives the message to show
 * for it. The journal and the line map are tested by their own functions first, then the opening
 * characters are compared with a table; nullopt means nothing matched.
 */
#include "site/site_file_kind.h"

#include "site/journal.h"
#include "site/line_map.h"

#include <algorithm>
#include <cctype>

namespace tarnellcd {
namespace {

// The first characters after a byte order mark and blanks, in lower case.
std::string opening(std::string_view bytes, std::size_t length)
{
    if (bytes.starts_with("\xEF\xBB\xBF"))
        bytes.remove_prefix(3);
    const std::size_t start = bytes.find_first_not_of(" \t\r\n");
    // Text of blanks only gives npos, which is limited to the size because substr throws beyond
    // it.
    std::string text(bytes.substr(std::min(start, bytes.size()), length));
    std::ranges::transform(text, text.begin(),
                           [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

struct Kind {
    std::string_view opening;
    const char* said;
};

// The openings must be in lower case, since opening() lowers the text they are compared with.
constexpr Kind kKinds[] = {
    {"%pdf-", "to protokół w PDF, nie plan: otwórz plan, z którego go zrobiono"},
    {"<!doctype html", "to protokół w HTML (albo inna strona), nie plan: otwórz plan, z którego "
                       "go zrobiono"},
    {"<html", "to strona HTML, nie plan: otwórz plan obiektu (CSV)"},
    {"[obiekt]", "to dane obiektu do protokołu (…-obiekt.ini), nie plan: otwórz plan, obok "
                 "którego leżą"},
};

} // namespace

std::optional<std::string> siteFileNotAPlan(std::string_view bytes)
{
    if (!bytes.empty() && takesOurLines(bytes))
        return "to dziennik obiektu (…-dziennik.csv), nie plan: otwórz plan, obok którego leży "
               "(jego nazwa bez „-dziennik”)";
    if (opening(bytes, 1) == "[" && isLineMap(bytes))
        return "to mapa linii obiektu (…-linie.ini), nie plan: otwórz plan, obok którego leży";
    for (const Kind& kind : kKinds)
        if (opening(bytes, kind.opening.size()) == kind.opening)
            return kind.said;
    return std::nullopt;
}

} // namespace tarnellcd
