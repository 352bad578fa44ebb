#pragma once

#include <CLI/CLI.hpp>

#include <string>

namespace tarnellcd::language {

// Makes `app`'s --help speak the language chosen: its headings and labels
// ("Options:", "Subcommands:", "REQUIRED", the value types) and the help
// flag's own text. Call before adding subcommands, which take it over.
void speakInHelp(CLI::App& app);

// A parse error's message in the language chosen ("--port is required");
// one whose form is not known stays in CLI11's English.
std::string parseErrorText(const CLI::ParseError& error);

} // namespace tarnellcd::language
