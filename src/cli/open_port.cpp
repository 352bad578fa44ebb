#include "cli/open_port.h"

#include "cli/port_diagnosis.h"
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
    const std::string& network = link.openFailure();
    std::cerr << (network.empty() ? explainOpenFailure(port) : network) << std::endl;
    return false;
}

void sayRoundTrip(const SerialLink& link, LineUse use, bool verbose)
{
    if (!networkAddress(link.name()))
        return;
    const auto roundTrip = link.roundTripMs();
    if (!roundTrip) {
        if (verbose)
            std::cerr << "round trip to the server: unknown on a raw TCP port (socket://); "
                      << (use == LineUse::Scan
                              ? "replies that come after their window are found by asking again"
                              : "the reply must be back within the countdown's second")
                      << std::endl;
        return;
    }
    const long ms = std::lround(*roundTrip);
    if (*roundTrip <= kRoundTripCapMs) {
        if (verbose)
            std::cerr << "round trip to the server: " << ms << " ms, measured as it set the line"
                      << (use == LineUse::Scan ? "; added to each reply window" : "") << std::endl;
        return;
    }
    if (use == LineUse::Scan)
        std::cerr << "round trip to the server: " << ms << " ms, over " << kRoundTripCapMs
                  << " ms: each reply window stops at " << lineReplyWindowMs(link)
                  << " ms, and replies that come later are found by asking again, which takes "
                     "longer"
                  << std::endl;
    else
        std::cerr << "warning: round trip to the server: " << ms
                  << " ms: the reply must be back within the countdown's second after the "
                     "request, so the write may end in \"Blad weryfikacji\" though the "
                     "settings went out"
                  << std::endl;
}

void sayPortWentAway(const std::string& port)
{
    std::cerr << "port " << port << " went away "
              << (networkAddress(port) ? "(the server hung up, or the network broke)"
                                       : "(adapter unplugged?)")
              << std::endl;
}

} // namespace tarnellcd::cli
