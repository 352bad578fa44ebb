#include "cli/open_port.h"

#include "cli/port_diagnosis.h"

#include <iostream>

namespace tarnellcd::cli {

bool openOrExplain(SerialLink& link, const std::string& port, StatusSink& status)
{
    if (link.open(port, status))
        return true;
    std::cerr << explainOpenFailure(port) << std::endl;
    return false;
}

} // namespace tarnellcd::cli
