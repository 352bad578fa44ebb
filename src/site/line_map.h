#pragma once

#include "protocol/errors.h"

#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace tarnellcd {

// What the site's computer reaches one RS-485 line of the plan by.
struct LineSettings {
    // "COM5", "/dev/ttyUSB0", "/dev/serial/by-id/…", "rfc2217://HOST:PORT",
    // "socket://HOST:PORT"; never empty in a map read from a file.
    std::string port;
    std::optional<int> factoryAddress; // 1–246
    std::optional<int> windowMs;       // the reply window, 10–2000 ms
    // Keys this program does not know, in the file's order, written back as
    // they were (a newer program's keys survive this one's save).
    std::vector<std::pair<std::string, std::string>> otherKeys{};
    bool operator==(const LineSettings&) const = default;
};

// The plan's lines by name ("" is the plan's one line).
struct LineMap {
    std::map<std::string, LineSettings> lines;
    bool operator==(const LineMap&) const = default;
};

inline constexpr int kFirstLineWindowMs = 10;
inline constexpr int kLastLineWindowMs = 2000;

// A line map that cannot be read, or a file it may not be written over;
// the message names the line of the file, the plan's line and the key.
class LineMapError : public UserError {
  public:
    using UserError::UserError;
};

// Where the line map of the plan at `plan` is kept: plan.csv keeps it in
// plan-linie.ini.
std::filesystem::path lineMapBeside(const std::filesystem::path& plan);

// An INI text, UTF-8 (a byte order mark and CRLF taken): one section a line,
// "[A]", its name escaped as lineMapText writes it; under it "port=",
// "adres-fabryczny=", "okno-odpowiedzi=", blanks around keys and values
// ignored, lines beginning with ';' or '#' comments. Throws LineMapError for
// a bad value, a section without port, a section or key given twice, a key
// outside any section, a line that is neither a section nor key=value.
LineMap readLineMap(std::string_view bytes);

// The map as readLineMap reads it back: lines in name order. A character
// INI cannot hold plainly in a section's name ('\\', '[', ']', '=', ';',
// '#', a control character, a space at either end) is written \HH, its
// byte in two hexadecimal digits.
std::string lineMapText(const LineMap& map);

// A line's section header as lineMapText writes it: "[A]", "[a\5Db]".
std::string lineSection(const std::string& line);

// Whether `bytes` are a line map, though its values be wrong: every line a
// section, key=value, a comment or blank, and every section with a port;
// or nothing but blanks.
bool isLineMap(std::string_view bytes);

// The map kept at `path`; nullopt when no file is there. Throws
// LineMapError naming the file when it cannot be read or is not sound.
std::optional<LineMap> readLineMapFile(const std::filesystem::path& path);

// Replaces the file at `path` atomically (a temporary file beside it,
// renamed). Throws LineMapError, writing nothing, where a file is there
// that cannot be read or is not a line map; FileWriteError when the
// system refuses the write.
void writeLineMap(const std::filesystem::path& path, const LineMap& map);

} // namespace tarnellcd
