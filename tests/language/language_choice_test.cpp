/*
 * Checks which language is chosen from the locale variables, by running a table of small
 * environments through languageOfEnvironment. The function gets a lookup over the row's own map in
 * place of the process environment, so the machine's locale has no say and the rows cannot disturb
 * one another.
 */
#include "language/language_choice.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

using namespace tarnellcd::language;

namespace {

struct Case {
    const char* name;
    std::map<std::string, std::string> environment;
    Language expected;
};

// The rows fix the precedence: LC_ALL, then LC_MESSAGES, then LANG, with an empty value counting
// as unset. LANGUAGE outranks them, but only while they name a real locale: "pl" there loses to
// LC_ALL=C and to nothing set at all. Its list is read left to right past unknown languages, so
// "de:pl" gives Polish.
const Case kCases[] = {
    {"nothing_set", {}, Language::English},
    {"lang_pl", {{"LANG", "pl"}}, Language::Polish},
    {"lang_pl_PL", {{"LANG", "pl_PL"}}, Language::Polish},
    {"lang_pl_utf8", {{"LANG", "pl_PL.UTF-8"}}, Language::Polish},
    {"lang_pl_euro", {{"LANG", "pl_PL@euro"}}, Language::Polish},
    {"lang_C", {{"LANG", "C"}}, Language::English},
    {"lang_POSIX", {{"LANG", "POSIX"}}, Language::English},
    {"lang_C_utf8", {{"LANG", "C.UTF-8"}}, Language::English},
    {"lang_de", {{"LANG", "de_DE.UTF-8"}}, Language::English},
    {"lang_plx_is_not_pl", {{"LANG", "plx_PL"}}, Language::English},
    {"messages_over_lang", {{"LC_MESSAGES", "pl_PL.UTF-8"}, {"LANG", "C"}}, Language::Polish},
    {"messages_C_over_lang_pl", {{"LC_MESSAGES", "C"}, {"LANG", "pl_PL.UTF-8"}}, Language::English},
    {"all_over_messages", {{"LC_ALL", "C"}, {"LC_MESSAGES", "pl_PL"}}, Language::English},
    {"all_pl_over_lang_en", {{"LC_ALL", "pl_PL.UTF-8"}, {"LANG", "en_US.UTF-8"}}, Language::Polish},
    {"empty_all_is_passed_over", {{"LC_ALL", ""}, {"LANG", "pl_PL"}}, Language::Polish},
    {"language_pl_over_lang_en",
     {{"LANGUAGE", "pl:en"}, {"LANG", "en_US.UTF-8"}},
     Language::Polish},
    {"language_en_over_lang_pl",
     {{"LANGUAGE", "en_GB:pl"}, {"LANG", "pl_PL.UTF-8"}},
     Language::English},
    {"language_others_passed_over", {{"LANGUAGE", "de:pl"}, {"LANG", "en_US"}}, Language::Polish},
    {"language_none_known_locale_decides",
     {{"LANGUAGE", "de:fr"}, {"LANG", "pl_PL"}},
     Language::Polish},
    {"language_ignored_under_C", {{"LANGUAGE", "pl"}, {"LC_ALL", "C"}}, Language::English},
    {"language_ignored_when_nothing_set", {{"LANGUAGE", "pl"}}, Language::English},
};

class LanguageChoice : public testing::TestWithParam<Case> {};

} // namespace

TEST_P(LanguageChoice, FromTheEnvironment)
{
    const Case& c = GetParam();
    // An unset variable answers nullptr and an empty one "", as getenv would. The pointer leads
    // into the row's map, which outlives the call.
    const Language chosen = languageOfEnvironment([&c](const char* name) -> const char* {
        const auto found = c.environment.find(name);
        return found == c.environment.end() ? nullptr : found->second.c_str();
    });
    EXPECT_EQ(chosen, c.expected);
}

// GoogleTest takes only letters, digits and underscores in these names, and no duplicates.
INSTANTIATE_TEST_SUITE_P(Environments, LanguageChoice, testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });
