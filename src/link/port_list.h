#pragma once

#include <string>
#include <vector>

namespace tarnellcd {

// The serial ports the system lists, by the names SerialLink::open takes,
// in the system's order. An empty list when the system has none or refuses
// to tell.
std::vector<std::string> systemPortNames();

} // namespace tarnellcd
