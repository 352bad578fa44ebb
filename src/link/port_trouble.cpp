/*
 * Picks the reason a port did not open: the link's own first, then an empty name, then the
 * system's account.
 */
#include "link/port_trouble.h"

#include "language/translate.h"
#include "link/port_trouble_system.h"
#include "link/serial_link.h"

namespace tarnellcd {

std::string explainOpenFailure(const SerialLink& link, const std::string& port)
{
    if (!link.openFailure().empty())
        return link.openFailure();
    if (port.empty())
        return tr_("no port is chosen");
    return systemPortTrouble(port);
}

} // namespace tarnellcd
