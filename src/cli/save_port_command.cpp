#include "cli/save_port_command.h"

#include "cli/settings_location.h"
#include "settings/settings_file.h"

#include <CLI/CLI.hpp>

#include <iostream>
#include <memory>

namespace tarnellcd::cli {

void addSavePortCommand(CLI::App& app, const char* argv0)
{
    struct Options {
        std::string port;
        std::string settings;
    };
    auto options = std::make_shared<Options>();
    CLI::App* cmd = app.add_subcommand(
        "save-port", "Save the serial port the window opens, as its port window does");
    cmd->add_option("PORT", options->port, "Port name as the system knows it")->required();
    cmd->add_option("--settings", options->settings,
                    "Settings file (default: tarnellcd.ini beside this program)");
    cmd->callback([options, argv0] {
        const auto path = settingsLocation(options->settings, argv0);
        SettingsFile(path).savePort(options->port);
        std::cout << "ComPort=" << options->port << " saved in " << path.string() << '\n';
    });
}

} // namespace tarnellcd::cli
