#pragma once

#include <string>
#include <string_view>

namespace tarnellcd {

// The SHA-256 of `bytes`, 64 lowercase hex digits: what ties a record to
// the plan and the journal it was made from.
std::string sha256Hex(std::string_view bytes);

} // namespace tarnellcd
