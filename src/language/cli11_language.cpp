/*
 * Translates what CLI11 writes: help through a formatter subclass, parse errors by matching their
 * English text. Some headings are set as labels; the rest are replaced in the text the base
 * formatter returns. Both ways depend on CLI11's exact English wording, and a text that does not
 * match passes through unchanged.
 */
#include "language/cli11_language.h"

#include "language/translate.h"

#include <memory>
#include <regex>

namespace tarnellcd::language {
namespace {

// CLI11's value types and the words its checks add to them.
struct Word {
    // Goes into a regular expression unescaped, so it must hold no special characters.
    const char* english;
    const char* text;
};

std::string replaceWords(std::string text, std::initializer_list<Word> words)
{
    // The word boundaries keep "INT" from matching inside "UINT". The words are replaced in turn
    // on the same text, so a translation containing a later word of the list would be changed
    // again; a '$' in a translation would be read as a regex_replace format.
    for (const Word& word : words)
        text = std::regex_replace(text, std::regex(std::string("\\b") + word.english + "\\b"),
                                  word.text);
    return text;
}

class HelpFormatter : public CLI::Formatter {
  public:
    HelpFormatter()
    {
        // Each key is both the name CLI11 looks the label up by and the msgid of its translation.
        for (const char* key :
             {N_("Usage"), N_("OPTIONS"), N_("SUBCOMMAND"), N_("SUBCOMMANDS"), N_("Positionals"),
              N_("REQUIRED"), N_("Env"), N_("Needs"), N_("Excludes")})
            label(key, tr_(key));
    }

    // The headings of CLI11's groups: its options' and the positionals'.
    std::string make_group(std::string group, bool positional,
                           std::vector<const CLI::Option*> options) const override
    {
        // For a group without a translation `heading` points into `group` itself, which must
        // therefore stay unchanged until the base method has been called.
        const char* heading = group == "Options" ? tr_("Options") : tr_(group.c_str());
        return CLI::Formatter::make_group(heading, positional, std::move(options));
    }

    std::string make_subcommands(const CLI::App* app, CLI::AppFormatMode mode) const override
    {
        const std::string text = CLI::Formatter::make_subcommands(app, mode);
        const std::string heading = "\nSubcommands:\n";
        // rfind at position 0 tests for a prefix. Text that starts otherwise, such as an empty
        // one, is returned as it is.
        if (text.rfind(heading, 0) != 0)
            return text;
        return "\n" + std::string(tr_("Subcommands")) + ":\n" + text.substr(heading.size());
    }

    std::string make_option_opts(const CLI::Option* option) const override
    {
        return replaceWords(CLI::Formatter::make_option_opts(option),
                            {{"TEXT", tr_("TEXT")},
                             {"INT", tr_("INT")},
                             {"UINT", tr_("UINT")},
                             {"FLOAT", tr_("FLOAT")},
                             {"in", tr_("in")},
                             {"REQUIRED", tr_("REQUIRED")},
                             {"Excludes", tr_("Excludes")}});
    }
};

// A parse error's English form, and its text to say (the capture groups as
// {1}, {2}).
struct ErrorForm {
    const char* pattern;
    const char* text;
};

std::string errorText(const std::string& english)
{
    // Built on each call, so the texts follow the current language. regex_match must cover the
    // whole message, and the first form that fits wins: "--port is required" fits the first one,
    // with "--port" as {1}.
    const ErrorForm forms[] = {
        {"^(\\S+) is required$", tr_("{1} is required")},
        {"^A subcommand is required$", tr_("A subcommand is required")},
        {"^The following argument was not expected: (.*)$",
         tr_("The following argument was not expected: {1}")},
        {"^The following arguments were not expected: (.*)$",
         tr_("The following arguments were not expected: {1}")},
        {"^(\\S+) excludes (\\S+)$", tr_("{1} excludes {2}")},
        {"^(\\S+) requires (\\S+)$", tr_("{1} requires {2}")},
        {"^Could not convert: (\\S+) = (.*)$", tr_("Could not convert: {1} = {2}")},
        {"^The value (.*) is not an allowed value for (\\S+)$",
         tr_("The value {1} is not an allowed value for {2}")},
        {"^(\\S+): Value (.*) not in range (\\S+) to (\\S+)$",
         tr_("{1}: Value {2} not in range {3} to {4}")},
        {"^(\\S+): (.*) not in (\\{.*\\})$", tr_("{1}: {2} not in {3}")},
        {"^(\\S+): Value (.*) could not be converted$",
         tr_("{1}: Value {2} could not be converted")},
        {"^Expected exactly (\\d+) arguments to (\\S+), got (\\d+)$",
         tr_("Expected exactly {1} arguments to {2}, got {3}")},
        {"^Expected at least (\\d+) arguments to (\\S+), got (\\d+)$",
         tr_("Expected at least {1} arguments to {2}, got {3}")},
        {"^(\\S+) not found$", tr_("{1} not found")},
        {"^(\\S+): too many inputs for a flag$", tr_("{1}: too many inputs for a flag")},
    };
    for (const ErrorForm& form : forms) {
        std::smatch found;
        if (!std::regex_match(english, found, std::regex(form.pattern)))
            continue;
        std::vector<std::string> parts;
        // Group 0 is the whole match; starting at 1 puts the first capture where fill looks for
        // {1}.
        for (std::size_t i = 1; i < found.size(); ++i)
            parts.push_back(found[i].str());
        // The views point into `parts`, which must not change before fill returns.
        const std::vector<std::string_view> views(parts.begin(), parts.end());
        return fill(form.text, views);
    }
    return english;
}

} // namespace

void speakInHelp(CLI::App& app)
{
    // The formatter's labels and the flag's text are translated here and stored, so the language
    // must be chosen before this call.
    app.formatter(std::make_shared<HelpFormatter>());
    app.set_help_flag("-h,--help", tr_("Print this help message and exit"));
}

std::string parseErrorText(const CLI::ParseError& error) { return errorText(error.what()); }

} // namespace tarnellcd::language
