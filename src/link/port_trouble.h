#pragma once

#include <string>

namespace tarnellcd {

class SerialLink;

// Why `link` could not open `port`, in words people can act on, for the
// console and the site window alike: a device server's own reason; for a
// system port a missing device (is the adapter plugged in, `tarnellcd-cli
// ports`), a permission refusal (with the owning group and how to join it),
// or a port held by another program (named where the system says).
std::string explainOpenFailure(const SerialLink& link, const std::string& port);

} // namespace tarnellcd
