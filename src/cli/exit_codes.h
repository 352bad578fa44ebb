#pragma once

namespace tarnellcd::cli {

inline constexpr int kExitDone = 0;
inline constexpr int kExitBadInput = 2; // bad arguments or values
inline constexpr int kExitNoReply = 3;  // no reply: "Blad weryfikacji"
inline constexpr int kExitPort = 4;     // the port cannot be opened, refused the bytes or is busy
inline constexpr int kExitSettingsFile = 5; // the settings file cannot be written
inline constexpr int kExitSeveral = 6;      // write --one: more than one controller answers
inline constexpr int kExitStopped = 130;    // write --one: Ctrl-C before anything was sent

} // namespace tarnellcd::cli
