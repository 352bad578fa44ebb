/*
 * Picks Polish or English from locale names and environment variables. Names are cut to their
 * language part before they are compared, and the variables come through a callback, so the choice
 * does not depend on how they are read.
 */
#include "language/language_choice.h"

#include <string>

namespace tarnellcd::language {
namespace {

// The language part of a locale or LANGUAGE entry: "pl" of "pl_PL.UTF-8".
std::string_view languagePart(std::string_view name)
{
    return name.substr(0, name.find_first_of("_.@"));
}

bool isCLocale(std::string_view locale)
{
    const std::string_view language = languagePart(locale);
    // Empty covers the case where none of the locale variables is set.
    return language.empty() || language == "C" || language == "POSIX";
}

} // namespace

Language languageOfLocale(std::string_view locale)
{
    return languagePart(locale) == "pl" ? Language::Polish : Language::English;
}

Language languageOfEnvironment(const std::function<const char*(const char*)>& get)
{
    std::string_view locale;
    for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* value = get(name);
        // A variable set to nothing counts as unset, and the next one is asked.
        if (value != nullptr && *value != '\0') {
            locale = value;
            break;
        }
    }
    if (isCLocale(locale))
        return Language::English;
    if (const char* list = get("LANGUAGE"); list != nullptr) {
        std::string_view rest = list;
        // "de:pl:en" passes over "de" and returns Polish at "pl"; empty entries are passed over
        // too.
        while (!rest.empty()) {
            const auto end = rest.find(':');
            const std::string_view entry = languagePart(rest.substr(0, end));
            if (entry == "pl")
                return Language::Polish;
            if (entry == "en")
                return Language::English;
            rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
        }
    }
    return languageOfLocale(locale);
}

} // namespace tarnellcd::language
