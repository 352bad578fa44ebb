#pragma once

#include "language/translate.h"

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace tarnellcd {

// What a frame on the line means, in the window's terms, for a person
// reading the line: "settings to all: address 1, gate 7,5 s, alarm 8,0 s,
// delay 210". `frame` is a whole frame with a good checksum, as FrameReader
// cuts it; seconds are written with `separator`. A reply request carries no
// parameters; a frame of the same code that carries some is a controller's
// reply, shown as its address and bytes with nothing read into them ("from
// 17, 8 bytes: 11 04 7D 14 05 01 62 68").
std::string frameMeaning(std::span<const std::uint8_t> frame, std::string_view separator);

// How a run of bytes that form no frame is shown (its source text, for
// tr_()).
inline constexpr std::string_view kNoFrameMeaning = N_("no frame");

} // namespace tarnellcd
