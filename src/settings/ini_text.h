#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace tarnellcd {

// INI text handled the way the Windows profile services read it: sections
// and keys match without regard to ASCII case; only the first of duplicate
// sections and of duplicate keys counts; a line without '=' is no key; a
// UTF-8 byte-order mark is skipped; CRLF and LF are both line ends, and the
// carriage returns before a line end are part of it.

// The value after the first '=', spaces and tabs trimmed, one matching pair
// of outer quotes removed, at most 2047 characters; nullopt when the key or
// its section is missing.
std::optional<std::string> iniRead(std::string_view content, std::string_view section,
                                   std::string_view key);

// The content with the key set to `value`. Every other line stays byte for
// byte: an existing key line is rewritten in place with its stored spelling;
// a new key goes after the last non-blank line of its section; a new section
// is appended. New lines use the content's own line end, or `newline` when
// it has none. A value is cut at its first CR, LF or NUL. Returns the content unchanged when the
// key already reads `value`.
std::string iniWrite(std::string_view content, std::string_view section, std::string_view key,
                     std::string_view value, std::string_view newline);

} // namespace tarnellcd
