/*
 * Runs the two console programs with the language set to Polish and to English and checks what
 * they print. A table of fixed cases looks for one telling text per language, while a walk over
 * the tree of --help pages compares the two versions line by line. The walk learns the subcommands
 * from the English help itself, so a newly listed command is checked without a change here.
 */
#include "console_language.h"
#include "run_program.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

namespace tarnellcd::test {
namespace {

ProgramResult run(const std::string& program, const std::vector<std::string>& args, bool polish)
{
    // Has to come before runProgram, and on every call, since the previous run may have left the
    // other language set.
    polish ? consoleInPolish() : consoleInEnglish();
    return runProgram(program, args);
}

// What a run prints in each language, and a line of it that only that
// language has.
struct SpokenCase {
    // Becomes the suffix of the generated test's name, so it has to be unique in the table and
    // made of letters, digits and underscores.
    const char* name;
    std::string program;
    std::vector<std::string> args;
    int exitCode;
    const char* polish;
    const char* english;
};

// Rows may repeat a command to check different parts of its output, as the three cli_help rows do.
// The newlines around the subcommand headings make them match as whole lines only.
const SpokenCase kSpoken[] = {
    {"cli_help",
     TARNELLCD_CLI,
     {"--help"},
     0,
     "Użycie: tarnellcd-cli [OPCJE] POLECENIE",
     "Usage: tarnellcd-cli [OPTIONS] SUBCOMMAND"},
    {"cli_help_subcommands", TARNELLCD_CLI, {"--help"}, 0, "\nPolecenia:\n", "\nSubcommands:\n"},
    {"cli_help_exit_codes",
     TARNELLCD_CLI,
     {"--help"},
     0,
     "Kody zakończenia: 0 zrobione („OK!” przy write;",
     "Exit codes: 0 done (\"OK!\" for write;"},
    {"site_commission_help",
     TARNELLCD_CLI,
     {"site", "commission", "--help"},
     0,
     "PLAN TEKST WYMAGANE         Plan (CSV)",
     "PLAN TEXT REQUIRED          The plan (CSV)"},
    {"sim_help",
     TARNELLCD_SIM,
     {"--help"},
     0,
     "Symulowany sterownik na pseudoterminalu",
     "A simulated controller on a pseudo-terminal"},
    {"port_not_found",
     TARNELLCD_CLI,
     {"write", "--port", "/nonexistent/ttyX"},
     4,
     "nie znaleziono portu /nonexistent/ttyX: brak urządzenia /nonexistent/ttyX",
     "port /nonexistent/ttyX not found: no device /nonexistent/ttyX"},
    {"option_not_expected",
     TARNELLCD_CLI,
     {"frames", "--bogus"},
     2,
     "Nieoczekiwany argument: --bogus\n",
     "The following argument was not expected: --bogus\n"},
    {"option_required",
     TARNELLCD_CLI,
     {"scan"},
     2,
     "--port jest wymagane\n",
     "--port is required\n"},
    {"sim_out_of_range",
     TARNELLCD_SIM,
     {"--address", "300"},
     2,
     "--address: wartość 300 spoza zakresu od 0 do 255",
     "--address: Value 300 not in range 0 to 255"},
};

class ConsoleLanguage : public testing::TestWithParam<SpokenCase> {};

} // namespace

TEST_P(ConsoleLanguage, PolishOnAPolishSystemEnglishElsewhere)
{
    const SpokenCase& c = GetParam();
    for (const bool polish : {true, false}) {
        const ProgramResult r = run(c.program, c.args, polish);
        // Help comes on stdout and errors on stderr; joined, one search serves both kinds of row.
        const std::string said = r.out + r.err;
        EXPECT_EQ(r.exitCode, c.exitCode) << said;
        EXPECT_NE(said.find(polish ? c.polish : c.english), std::string::npos)
            << (polish ? "LC_ALL=pl_PL.UTF-8" : "LC_ALL=C") << ": " << said;
        // Output carrying both texts would pass the check above, so the other language's text must
        // also be absent.
        EXPECT_EQ(said.find(polish ? c.english : c.polish), std::string::npos) << said;
    }
}

INSTANTIATE_TEST_SUITE_P(Runs, ConsoleLanguage, testing::ValuesIn(kSpoken),
                         [](const auto& info) { return std::string(info.param.name); });

namespace {

// Splits at newlines and drops them; a final newline adds no empty line, and an empty text gives
// an empty list.
std::vector<std::string> linesOf(const std::string& text)
{
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

// The subcommands a --help lists under its English heading.
std::vector<std::string> subcommandsOf(const std::string& help)
{
    std::vector<std::string> names;
    const auto listed = help.find("\nSubcommands:\n");
    // A page without the heading yields no names, which ends the walk on that branch.
    if (listed == std::string::npos)
        return names;
    // Exactly two spaces stand before a name: a line indented deeper has a third space where the
    // name must start and is passed over.
    const std::regex name("^  (\\S+) ");
    // 14 is the heading's length with both newlines (1 + 12 + 1). Starting any earlier at the
    // leading newline would give an empty first line and end the loop at once.
    for (const std::string& line : linesOf(help.substr(listed + 14))) {
        std::smatch found;
        if (line.empty())
            break;
        if (std::regex_search(line, found, name))
            names.push_back(found[1]);
    }
    return names;
}

} // namespace

// Every line of every --help, tarnellcd-cli's commands and tarnellcd-sim's,
// reads differently in Polish: a line the same in both is a text left out
// of the catalog.
TEST(ConsoleHelp, EveryLineIsTranslated)
{
    std::vector<std::pair<std::string, std::vector<std::string>>> helps{{TARNELLCD_SIM, {}},
                                                                        {TARNELLCD_CLI, {}}};
    // Goes by index and copies the entry, because the push_back below may move the vector's
    // storage and leave references dangling.
    for (std::size_t i = 0; i < helps.size(); ++i) {
        auto [program, command] = helps[i];
        command.push_back("--help");
        const ProgramResult english = run(program, command, false);
        const ProgramResult polish = run(program, command, true);
        ASSERT_EQ(english.exitCode, 0) << english.err;
        ASSERT_EQ(polish.exitCode, 0) << polish.err;
        const std::vector<std::string> englishLines = linesOf(english.out);
        for (const std::string& line : linesOf(polish.out)) {
            if (!line.empty()) {
                // Searches the whole English page, not the same position, so the two pages may
                // differ in their number of lines.
                EXPECT_EQ(std::count(englishLines.begin(), englishLines.end(), line), 0)
                    << "the same in both languages, in `" << program << " "
                    << testing::PrintToString(command) << "`: " << line;
            }
        }
        // Leaves the bare command path to extend: "site" becomes "site", "commission", and --help
        // is added again on its own turn.
        command.pop_back();
        for (const std::string& sub : subcommandsOf(english.out)) {
            auto deeper = command;
            deeper.push_back(sub);
            helps.push_back({program, deeper});
        }
    }
    // Guards against an empty success: were the heading not recognized, only the two top pages
    // would be compared and the test would still pass.
    const std::pair<std::string, std::vector<std::string>> deepest{TARNELLCD_CLI,
                                                                   {"site", "commission"}};
    EXPECT_NE(std::find(helps.begin(), helps.end(), deepest), helps.end())
        << "the walk did not reach `site commission`: is the heading still \"Subcommands:\"?";
}

} // namespace tarnellcd::test
