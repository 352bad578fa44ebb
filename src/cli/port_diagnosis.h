#pragma once

#include <string>

namespace tarnellcd::cli {

// Why `port` could not be opened, in words people can act on: a missing
// device, a permission refusal (with the owning group and how to join it),
// or a port held by another program (named where the system says).
std::string explainOpenFailure(const std::string& port);

} // namespace tarnellcd::cli
