#pragma once

#include <cstddef>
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

// Whether `text` is well-formed UTF-8 throughout.
bool isUtf8(std::string_view text);

// The number of characters of UTF-8 text (a malformed byte counts as one).
std::size_t characterCount(std::string_view utf8);

// The first character of UTF-8 text that Windows-1250 has no code for (a
// malformed byte included), as it stands in the text; empty when all have.
std::string firstCharacterOutsideCp1250(std::string_view utf8);

} // namespace tarnellcd
