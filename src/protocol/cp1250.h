#pragma once

#include <string>
#include <string_view>

namespace tarnellcd {

// The controller's display speaks Windows-1250 whatever the PC's code page.
// encodeCp1250: UTF-8 text to one byte per character; a character with no
// 1250 code, and every byte of malformed UTF-8, becomes '?'.
std::string encodeCp1250(std::string_view utf8);

// decodeCp1250: display bytes back to UTF-8; the five unassigned bytes become
// U+FFFD.
std::string decodeCp1250(std::string_view bytes);

} // namespace tarnellcd
