#pragma once

#include "link/serial_link.h"
#include "operations/settings_frames.h"

#include <span>
#include <string>
#include <string_view>

namespace tarnellcd {

// The time the display gets to take in one pair before the next frame.
inline constexpr int kDisplayPairPauseMs = 100;

// Writes display pairs on an open link to the device whose address text is
// given: pair `firstPair` from lines 0 and 1, the next from lines 2 and 3,
// kDisplayPairPauseMs apart. Returns false when the port refused a frame
// (the rest are not sent). Throws ConversionError for an address that does
// not convert. `sent` sees each frame as it goes out.
bool sendDisplayPairs(SerialLink& link, std::string_view address, int firstPair,
                      std::span<const std::string> lines, const SentObserver& sent = {});

} // namespace tarnellcd
