/*
 * Registers a subcommand that stores a port name in the settings file and says on stdout where it
 * went.
 */
#include "cli/save_port_command.h"

#include "language/translate.h"

#include "cli/settings_location.h"
#include "settings/path_text.h"
#include "settings/settings_file.h"

#include <CLI/CLI.hpp>

#include <iostream>
#include <memory>

namespace tarnellcd::cli {

void addSavePortCommand(CLI::App& app)
{
    struct Options {
        std::string port;
        std::string settings;
    };
    auto options = std::make_shared<Options>();
    CLI::App* cmd = app.add_subcommand(
        "save-port", tr_("Save the serial port the window opens, as its port window does"));
    cmd->add_option("PORT", options->port, tr_("Port name as the system knows it"))->required();
    cmd->add_option("--settings", options->settings, settingsOptionHelp(tr_("Settings file")));
    cmd->callback([options] {
        // Worked out in the callback, because --settings has its value only after parsing.
        const SettingsPlace place = settingsLocation(options->settings);
        // The name is stored without opening the port. The message comes after the save, so an
        // exception from savePort() leaves no claim of success on stdout.
        SettingsFile(place).savePort(options->port);
        std::cout << fill(tr_("ComPort={1} saved in {2}"),
                          {options->port, utf8FromPath(place.file)})
                  << '\n';
    });
}

} // namespace tarnellcd::cli
