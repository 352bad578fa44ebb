#pragma once

namespace tarnellcd::cli {

inline constexpr int kExitDone = 0;
inline constexpr int kExitBadInput = 2; // bad arguments or values

} // namespace tarnellcd::cli
