/*
 * Opens a link for the commands and words its failures on stderr, which leaves stdout to results.
 * The link's own reason comes first; only when that is empty is the port diagnosed on this
 * machine.
 */
#include "cli/open_port.h"

#include "cli/port_diagnosis.h"
#include "remote/network_address.h"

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

void sayPortWentAway(const std::string& port)
{
    std::cerr << "port " << port << " went away "
              << (networkAddress(port) ? "(the server hung up, or the network broke)"
                                       : "(adapter unplugged?)")
              << std::endl;
}

} // namespace tarnellcd::cli
