#pragma once

#include <string>

namespace tarnellcd {

// The decimal separator of the user's regional settings at this moment, as
// UTF-8 (read afresh on every call).
std::string userDecimalSeparator();

} // namespace tarnellcd
