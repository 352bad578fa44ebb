#pragma once

#include <string>
#include <string_view>

namespace tarnellcd {

// The general number format with 15 significant digits, trailing zeros
// removed: fixed notation for 0.0001 <= |x| < 1e15 ("7,5", "8", "0,05"),
// scientific otherwise ("1E-5", "1,5E20"); zero is "0". `separator` is the
// decimal separator of the moment.
std::string formatGeneral(double value, std::string_view separator);

} // namespace tarnellcd
