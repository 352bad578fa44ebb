#pragma once

#include <string>

namespace tarnellcd {

// Why the system port `port` (named) did not open, as the system tells it.
std::string systemPortTrouble(const std::string& port);

} // namespace tarnellcd
