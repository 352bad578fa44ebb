/*
 * Builds protocol frames from command-line text and prints them as hex on stdout, without opening
 * a port. Parsing fills an option struct that the subcommand's callback shares; CLI11 runs that
 * callback once the arguments are read, and it passes the struct to the print function. Neither
 * command has an exit code to set, so an exception thrown while a frame is built travels out
 * through app.parse() to its caller.
 */
#include "cli/frame_commands.h"

#include "cli/value_options.h"

#include "language/translate.h"
#include "protocol/device_settings.h"
#include "protocol/hex.h"

#include <CLI/CLI.hpp>

#include <iostream>
#include <memory>

namespace tarnellcd::cli {
namespace {

struct FramesOptions {
    DeviceSettings settings;
    std::string separator = ",";
};

struct TextFrameOptions {
    std::string address = "1";
    int pair = 1;
    std::string line1;
    std::string line2;
};

struct FramesCommandLine {
    FramesOptions options;
    std::string confirm{kConfirmationItems[0]};
};

void printFrames(const FramesOptions& options)
{
    // Each frame is built (and its fields converted) before it is printed,
    // so a bad field stops the output where the window would stop sending.
    std::cout << toHex(addressTimingFrame(options.settings, options.separator)) << '\n';
    std::cout << toHex(lockConfirmFrame(options.settings, options.separator)) << '\n';
    std::cout << toHex(replyRequestFrame(options.settings)) << '\n';
}

void printTextFrame(const TextFrameOptions& options)
{
    std::cout << toHex(
                     displayTextFrame(options.address, options.pair, options.line1, options.line2))
              << '\n';
}

void addFramesCommand(CLI::App& app)
{
    // Shared, because the options below are bound by reference and written during app.parse(),
    // after this function has returned. The callback's copy of the pointer keeps the struct alive
    // with the subcommand.
    auto line = std::make_shared<FramesCommandLine>();
    // text() gives a reference that CLI11 writes the argument into, so a value stays text here
    // until printFrames() builds the frames from it.
    DeviceSettings& s = line->options.settings;
    CLI::App* cmd = app.add_subcommand(
        "frames", tr_("Print the three settings frames the window would send (sends nothing)"));
    cmd->add_option("--address", s.text(Field::Address), tr_("Device address text"))
        ->capture_default_str();
    cmd->add_option("--timeout", s.text(Field::GateTimeout), tr_("Gate timeout text, seconds"))
        ->capture_default_str();
    cmd->add_option("--alarm", s.text(Field::AlarmTime), tr_("Alarm duration text, seconds"))
        ->capture_default_str();
    cmd->add_option("--delay", s.text(Field::Delay), tr_("Transmission delay text, units"))
        ->capture_default_str();
    cmd->add_option("--open-time", s.text(Field::OpenTime), tr_("Lock open time text, seconds"))
        ->capture_default_str();
    addConfirmOption(*cmd, line->confirm);
    cmd->add_option("--decimal-separator", line->options.separator,
                    tr_("Decimal separator of the decimal fields"))
        ->capture_default_str();
    cmd->callback([line] {
        // The option holds the item's text while the settings hold its index; the change waits for
        // the callback because `confirm` has its final value only after parsing.
        line->options.settings.confirmation = confirmationIndex(line->confirm);
        printFrames(line->options);
    });
}

void addTextFrameCommand(CLI::App& app)
{
    auto options = std::make_shared<TextFrameOptions>();
    CLI::App* cmd = app.add_subcommand(
        "text-frame", tr_("Print the display text frame for one pair of lines (sends nothing)"));
    cmd->add_option("--address", options->address, tr_("Device address text"))
        ->capture_default_str();
    // The check refuses other numbers during parsing, so displayTextFrame() gets 1 or 2 from here.
    cmd->add_option("--pair", options->pair, tr_("1: display lines 1 and 2, 2: lines 3 and 4"))
        ->required()
        ->check(CLI::IsMember({1, 2}));
    cmd->add_option("LINE1", options->line1, tr_("First line of the pair (UTF-8)"))->required();
    cmd->add_option("LINE2", options->line2, tr_("Second line of the pair (UTF-8)"))->required();
    cmd->callback([options] { printTextFrame(*options); });
}

} // namespace

void addFrameCommands(CLI::App& app)
{
    addFramesCommand(app);
    addTextFrameCommand(app);
}

} // namespace tarnellcd::cli
