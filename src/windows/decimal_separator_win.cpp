#include "settings/decimal_separator.h"
#include "windows/program_state.h"

namespace tarnellcd {

// Read from the user's regional settings at each use, as the conversions
// expect.
std::string decimalSeparator() { return userDecimalSeparator(); }

} // namespace tarnellcd
