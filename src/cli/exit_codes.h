#pragma once

namespace tarnellcd::cli {

inline constexpr int kExitDone = 0;
inline constexpr int kExitBadInput = 2; // bad arguments or values
inline constexpr int kExitNoReply = 3;  // no reply: "Blad weryfikacji"
inline constexpr int kExitPort = 4;     // the port cannot be opened, refused the bytes or is busy
// The settings file, or a site's journal, cannot be written (or another
// run holds the journal).
inline constexpr int kExitSettingsFile = 5;
// More than one controller answers, or (site) one at another row's address,
// or two answers at the new address differ.
inline constexpr int kExitSeveral = 6;
// site verify: the plan or the journal is not what the record was made from.
inline constexpr int kExitMismatch = 7;
// Ctrl-C: before anything was sent, or (site) after the row under way was
// finished and recorded.
inline constexpr int kExitStopped = 130;

} // namespace tarnellcd::cli
