#pragma once

#include <functional>
#include <string_view>

namespace tarnellcd::language {

enum class Language { English, Polish };

// The language a POSIX locale name speaks: "pl", "pl_PL", "pl_PL.UTF-8",
// "pl_PL@euro" are Polish; "C", "POSIX", "C.UTF-8" and every other are
// English.
Language languageOfLocale(std::string_view locale);

// The console's language on a POSIX system, from its environment (`get`
// returns a variable's value, or null): the locale is the first non-empty
// of LC_ALL, LC_MESSAGES, LANG. Under the C or POSIX locale that is English.
// Otherwise LANGUAGE, when set ("pl:en"), is heard as gettext hears it: its
// first entry in Polish or English decides; entries in other languages are
// passed over, and with none left the locale decides.
Language languageOfEnvironment(const std::function<const char*(const char*)>& get);

// This system's: the environment on Linux, the user's interface language on
// Windows (Polish when its primary language is LANG_POLISH).
Language systemLanguage();

} // namespace tarnellcd::language
