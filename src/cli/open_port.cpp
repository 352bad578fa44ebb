/*
 * Puts what happens to a port into words on stderr, which leaves stdout to the results. A command
 * opens its link through openOrExplain(), may then have a network line's round trip explained, and
 * reports a port that is lost in use. networkAddress() tells network lines from serial ports and
 * so decides what is said.
 */
#include "cli/open_port.h"

#include "language/translate.h"
#include "link/port_trouble.h"

#include "operations/line_scan.h"
#include "remote/network_address.h"

#include <cmath>
#include <iostream>

namespace tarnellcd::cli {

void StderrStatus::showStatus(const std::string& text) { std::cerr << text << std::endl; }

bool openOrExplain(SerialLink& link, const std::string& port, StatusSink& status)
{
    if (link.open(port, status))
        return true;
    // An empty name has no port whose failure could be explained, so it gets advice on how to name
    // one. Otherwise the reason is asked of the link that has just failed to open.
    std::cerr << (port.empty() ? tr_("no port to open: name one with --port, or save one with "
                                     "`tarnellcd-cli save-port`")
                               : explainOpenFailure(link, port))
              << std::endl;
    return false;
}

void sayRoundTrip(const SerialLink& link, LineUse use, bool verbose)
{
    // Callers need not check the kind of line first: a serial port returns here before any round
    // trip is read.
    if (!networkAddress(link.name()))
        return;
    const auto roundTrip = link.roundTripMs();
    if (!roundTrip) {
        if (verbose)
            std::cerr << (use == LineUse::Scan
                              ? tr_("round trip to the server: unknown on a raw TCP port "
                                    "(socket://); replies that come after their window are found "
                                    "by asking again")
                              : tr_("round trip to the server: unknown on a raw TCP port "
                                    "(socket://); the reply must be back within the countdown's "
                                    "second"))
                      << std::endl;
        return;
    }
    // Rounded for the text alone; the test below takes the exact value, so a trip a fraction of a
    // millisecond over the cap counts as over it.
    const long ms = std::lround(*roundTrip);
    if (*roundTrip <= kRoundTripCapMs) {
        if (verbose)
            std::cerr << fill(use == LineUse::Scan
                                  ? tr_("round trip to the server: {1} ms, measured as it set the "
                                        "line; added to each reply window")
                                  : tr_("round trip to the server: {1} ms, measured as it set the "
                                        "line"),
                              {std::to_string(ms)})
                      << std::endl;
        return;
    }
    // Past the cap the two uses part: a scan can still find late replies by asking again, so it
    // gets a note, while a write has one fixed second for its reply and gets a warning.
    if (use == LineUse::Scan)
        std::cerr << fill(tr_("round trip to the server: {1} ms, over {2} ms: each reply window "
                              "stops at {3} ms, and replies that come later are found by asking "
                              "again, which takes longer"),
                          {std::to_string(ms), std::to_string(kRoundTripCapMs),
                           std::to_string(lineReplyWindowMs(link))})
                  << std::endl;
    else
        std::cerr << fill(tr_("warning: round trip to the server: {1} ms: the reply must be back "
                              "within the countdown's second after the request, so the write may "
                              "end in \"Blad weryfikacji\" though the settings went out"),
                          {std::to_string(ms)})
                  << std::endl;
}

void sayPortWentAway(const std::string& port)
{
    // Goes by the port's name and asks nothing of the link, which runScan() has already closed
    // when it calls this.
    std::cerr << fill(networkAddress(port)
                          ? tr_("port {1} went away (the server hung up, or the network broke)")
                          : tr_("port {1} went away (adapter unplugged?)"),
                      {port})
              << std::endl;
}

} // namespace tarnellcd::cli
