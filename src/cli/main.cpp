#include "cli/exit_codes.h"
#include "cli/frame_commands.h"
#include "cli/save_port_command.h"
#include "protocol/errors.h"
#include "settings/profile_file.h"

#include <CLI/CLI.hpp>

#include <iostream>

int main(int argc, char** argv)
{
    using namespace tarnellcd::cli;
    CLI::App app{"tarnellcd-cli: configure the gate and lock controller from scripts"};
    app.require_subcommand(1);
    app.footer("Exit codes: 0 done, 2 bad arguments or values, 5 settings file cannot be written.\n");
    addFrameCommands(app);
    addSavePortCommand(app, argv[0]);
    try {
        app.parse(argc, argv);
    } catch (const CLI::CallForHelp& e) {
        return app.exit(e);
    } catch (const CLI::CallForAllHelp& e) {
        return app.exit(e);
    } catch (const CLI::ParseError& e) {
        std::cerr << e.what() << "\n\n" << app.help();
        return kExitBadInput;
    } catch (const tarnellcd::FileWriteError& e) {
        std::cerr << e.what() << '\n';
        return kExitSettingsFile;
    } catch (const tarnellcd::UserError& e) {
        std::cerr << e.what() << '\n';
        return kExitBadInput;
    }
    return kExitDone;
}
