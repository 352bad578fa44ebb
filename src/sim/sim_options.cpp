/*
 * Binds each command-line option to a field of the caller's SimOptions, which the simulator later
 * reads. Plain values are bound directly; those that need converting, parsing or an optional set
 * go through a callback. Both keep references to `options`, so it has to outlive the parsing by
 * `app`, which happens after this function returns. Bad values surface as CLI11 validation errors
 * from that parse, and an option not given leaves its field's default.
 */
#include "sim/sim_options.h"

#include "language/translate.h"
#include "protocol/hex.h"

#include <CLI/CLI.hpp>

#include <cstdio>

namespace tarnellcd::sim {

void addSimOptions(CLI::App& app, SimOptions& options)
{
    app.add_option("--link", options.linkPath,
                   tr_("Also make a symlink PATH to the device (removed on exit)"));
    app.add_option_function<std::vector<int>>(
           "--address",
           [&options](const std::vector<int>& addresses) {
               // Replaces the default {1} instead of adding to it. The range check has run by now,
               // so narrowing to a byte loses nothing. Order matters: the simulator draws the
               // first controller and puts a swapped-in one at the first address.
               options.addresses.assign(addresses.begin(), addresses.end());
           },
           tr_("The controllers' addresses on the line, 3,17,246 for three (default 1)"))
        ->delimiter(',')
        ->check(CLI::Range(0, 255));
    // The base of a sum: with 20 here, --slower 17:250 and --settle 500, address 17's first answer
    // after a settings write falls due after 770 ms, later ones after 270.
    app.add_option("--reply-delay", options.replyDelayMs,
                   tr_("Answer a reply request after MS milliseconds"))
        ->check(CLI::Range(0, 60000))
        ->capture_default_str();
    app.add_option_function<std::vector<std::string>>(
           "--slower",
           [&options](const std::vector<std::string>& texts) {
               for (const std::string& text : texts) {
                   int address = 0;
                   int ms = 0;
                   char end = 0;
                   // The trailing %c catches leftovers: "17:250" converts two items and passes,
                   // "17:250x" converts three and "17" one, so both are refused.
                   if (std::sscanf(text.c_str(), "%d:%d%c", &address, &ms, &end) != 2 ||
                       address < 0 || address > 255 || ms < 0 || ms > 60000)
                       throw CLI::ValidationError(
                           "--slower",
                           fill(tr_("'{1}' is not ADDRESS:MS (0-255, 0-60000)"), {text}));
                   // A repeated address keeps its last value: 3:50,3:80 leaves 80. Addresses are
                   // not compared with --address, whichever order the two options come in.
                   options.slowerBy[static_cast<std::uint8_t>(address)] = ms;
               }
           },
           tr_("The controller at ADDRESS answers MS milliseconds later than --reply-delay, as a "
               "slower one on the same line (ADDRESS:MS, repeatable)"))
        ->delimiter(',');
    app.add_option("--settle", options.settleMs,
                   tr_("After a settings write, answer the first reply request MS milliseconds "
                       "later still, as a controller storing its settings does"))
        ->check(CLI::Range(0, 60000));
    app.add_option("--reply-bytes", options.rules.replyBytes,
                   tr_("Send N bytes of the 8-byte reply frame"))
        ->check(CLI::Range(0, 1000))
        ->capture_default_str();
    app.add_flag("--silent", options.rules.silent, tr_("Never answer"));
    app.add_option_function<std::string>(
        "--reply-hex",
        [&options](const std::string& text) {
            // No bytes at all is refused too, unlike for --play, where an empty list just means
            // nothing is sent.
            const auto bytes = fromHex(text);
            if (!bytes || bytes->empty())
                throw CLI::ValidationError("--reply-hex",
                                           fill(tr_("'{1}' is not hex bytes"), {text}));
            options.rules.givenReply = *bytes;
        },
        tr_("Answer a reply request with these bytes (hex), a reply of another form"));
    app.add_flag("--reply-copy", options.rules.copyRequest,
                 tr_("Answer a reply request with a copy of it, as many controllers do"));
    // The field stays empty without --seed, which keeps a chosen 0 apart from no choice. The upper
    // bound is the largest 32-bit value the field holds.
    app.add_option("--seed", options.seed,
                   tr_("Start the draws of where colliding replies begin with N, so that a run's "
                       "collisions come again (default: drawn at random, and printed on stderr "
                       "where two controllers share the line)"))
        ->check(CLI::Range(0U, 4294967295U));
    app.add_flag("--in-step", options.inStep,
                 tr_("Controllers answering one request together start at the same bits every "
                     "time, as controllers of one firmware do: the same garbled bytes each time"));
    app.add_flag("--echo", options.echo,
                 tr_("Send back every byte received, as an echoing adapter does"));
    app.add_option("--log", options.logPath,
                   tr_("One JSON line per frame to FILE (default stderr)"));
    app.add_flag("--show", options.show, tr_("Redraw the display and the settings on stdout"));
    // Unset means never, while 0 ends the run before the first read. The simulator shortens its
    // reads to fit: with 10 here and 7 received, the next read takes at most 3 bytes.
    app.add_option_function<std::size_t>(
           "--vanish-after", [&options](std::size_t bytes) { options.vanishAfter = bytes; },
           tr_("Close the line after receiving N bytes (an unplugged adapter)"))
        ->check(CLI::Range(0, 1000000));
    app.add_flag("--stall", options.stall,
                 tr_("The port opens but takes no bytes (a stuck adapter driver)"));
    // Ten bits a byte at 9600 baud make 1.04 ms, so the delay before answering an 8-byte request
    // starts about 8.3 ms after it is read.
    app.add_flag("--wire", options.wire,
                 tr_("Send each byte as a 9600-baud line carries it (1.04 ms a byte), and hear a "
                     "request only once it would have crossed the line"));
    app.add_option_function<std::string>(
        "--play",
        [&options](const std::string& text) {
            const auto bytes = fromHex(text);
            if (!bytes)
                throw CLI::ValidationError("--play", fill(tr_("'{1}' is not hex bytes"), {text}));
            options.play = *bytes;
        },
        tr_("Put these bytes (hex) on the line at each SIGUSR1, as another sender would"));
    // Starts at 1 because the field's default 0 means never. Without --play bytes the timer runs
    // but sends nothing.
    app.add_option("--play-every", options.playEveryMs,
                   tr_("Also put the --play bytes on the line every MS milliseconds (a busy line)"))
        ->check(CLI::Range(1, 60000));
    app.footer(tr_("Two controllers answering one request garble each other, as on a real line. "
                   "Each received frame's log line holds the line settings the program set "
                   "(\"line\"). SIGINT or SIGTERM end it."));
}

} // namespace tarnellcd::sim
