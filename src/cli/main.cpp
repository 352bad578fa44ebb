/*
 * Sets up Qt and the console, registers the subcommands, parses the arguments and turns the
 * outcome into the process's exit code. The work runs inside app.parse(), in the subcommands'
 * callbacks, so the try block around it catches bad arguments and failures of the work alike. A
 * callback reports its end by writing the shared exitCode or by throwing. The Qt application must
 * be created before parsing, since the arguments are read back from it.
 */
#include "cli/console.h"
#include "cli/device_commands.h"
#include "cli/exit_codes.h"
#include "cli/frame_commands.h"
#include "cli/line_reading.h"
#include "cli/save_port_command.h"
#include "cli/scan_commands.h"
#include "cli/site_commands.h"
#include "cli/site_report_command.h"
#include "language/cli11_language.h"
#include "language/translate.h"
#include "protocol/errors.h"
#include "record_pdf/record_application.h"
#include "settings/profile_file.h"
#include "site/journal_file.h"
#include "tarnellcd_version.h"

#include <CLI/CLI.hpp>

#include <algorithm>
#include <iostream>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using tarnellcd::tr_;

std::string footer()
{
    // The codes are written out as digits, so a change to the kExit constants must be repeated in
    // this text.
    return tr_(
        "Exit codes: 0 done (\"OK!\" for write; site audit: the line matches the plan); 2 bad "
        "arguments or values (site: a plan with faults, or one saved again on the disk during "
        "site commission or site audit); 3 no reply (\"Blad "
        "weryfikacji\"; scan and find: nothing answered; site audit: the line differs "
        "from the plan; site commission: no controller on the line, or none answering at "
        "its new address); 4 the port cannot be opened, refused the bytes, or its line is "
        "busy with another sender (site commission and site audit end there); 5 the "
        "settings file or a site's journal cannot be written, or another run holds the "
        "journal; 6 write --one, site commission: more than one controller answers (site "
        "commission: also one at another row's address, or two answers at the new "
        "address differ); 7 site verify: the plan or the journal is not what the record was "
        "made from; 130 stopped by Ctrl-C: write --one and site audit with nothing "
        "written to a controller, site commission before anything was sent or once the "
        "row under way was finished and journalled.\nMessages for people go to stderr, "
        "results to stdout.\n");
}

// The arguments in UTF-8, as everything past here expects: Windows hands
// argv over in the ANSI code page, Qt takes the system's wide form.
std::vector<std::string> utf8Arguments()
{
    // Example: `tarnellcd-cli scan --port COM3` is returned as COM3, --port, scan.
    std::vector<std::string> arguments;
    for (const QString& argument : QCoreApplication::arguments())
        arguments.push_back(argument.toStdString());
    // Drops the program's name. The list must not be empty here, which holds while the Qt
    // application object exists.
    arguments.erase(arguments.begin());
    std::reverse(arguments.begin(), arguments.end()); // CLI11 takes them last first
    return arguments;
}

} // namespace

int main(int argc, char** argv)
{
    using namespace tarnellcd::cli;
    // For the serial port's event machinery; with the GUI's for a PDF.
    const auto qt = tarnellcd::consoleApplication(argc, argv, asksForPdf(argc, argv));
    // A named object, so it lasts until main returns; a temporary would be gone at the end of the
    // statement.
    const Utf8Console console;
    CLI::App app{tr_("Configure the gate and lock controller from scripts"), "tarnellcd-cli"};
    tarnellcd::language::speakInHelp(app);
    // Exactly one subcommand: a call without any is a ParseError and ends in kExitBadInput.
    app.require_subcommand(1);
    app.footer(footer());
    app.set_version_flag(
        "--version", std::string("tarnellcd-cli ") + TARNELLCD_VERSION,
        tr_("Print the version (1.0.N, N the number of commits it was built from) and exit"));
    // Stays kExitDone unless a callback writes it. The frame and save-port commands are given no
    // reference to it: they finish as done or throw.
    int exitCode = kExitDone;
    addFrameCommands(app);
    addDeviceCommands(app, exitCode);
    addSavePortCommand(app);
    addLineReadingCommands(app, exitCode);
    addScanCommands(app, exitCode);
    addSiteCommands(app, exitCode);
    // Every error ends here, as one message and an exit code.
    try {
        app.parse(utf8Arguments());
    } catch (const CLI::CallForHelp& e) {
        // The help and version requests derive from ParseError, so their handlers must stand
        // before its own, or asking for help would count as bad input. exit() prints the text
        // asked for and returns 0.
        return app.exit(e);
    } catch (const CLI::CallForAllHelp& e) {
        return app.exit(e);
    } catch (const CLI::CallForVersion& e) {
        return app.exit(e);
    } catch (const CLI::ParseError& e) {
        std::cerr << tarnellcd::language::parseErrorText(e) << "\n\n" << app.help();
        return kExitBadInput;
    } catch (const tarnellcd::FileWriteError& e) {
        std::cerr << e.what() << '\n';
        return kExitSettingsFile;
    } catch (const tarnellcd::JournalError& e) {
        std::cerr << e.what() << '\n';
        // The same code as for a settings file that cannot be written; the footer lists both under
        // one number.
        return kExitSettingsFile;
    } catch (const tarnellcd::UserError& e) {
        std::cerr << e.what() << '\n';
        return kExitBadInput;
    } catch (const std::invalid_argument& e) {
        std::cerr << e.what() << '\n';
        // Reached, for example, by decode with text that is not hex and by scan with --from after
        // --to.
        return kExitBadInput;
    }
    return exitCode;
}
