/*
 * Turns the INI text that says how each RS-485 line is reached into a LineMap and back. Reading
 * goes in two stages: rawSections checks the shape and splits the text into sections and keys with
 * their line numbers, then settingsOf checks the values of one section. isLineMap uses the first
 * stage alone, so a map with wrong values is still known as a map. writeLineMap relies on that to
 * decide whether an existing file may be replaced.
 */
#include "site/line_map.h"

#include "protocol/cp1250.h"
#include "protocol/field_rules.h"
#include "remote/network_address.h"
#include "settings/path_text.h"
#include "settings/profile_file.h"
#include "site/site_plan.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <system_error>

namespace tarnellcd {
namespace {

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
constexpr std::string_view kHex = "0123456789ABCDEF";
// These names are compared with keys already put in lower case, so they must be in lower case
// themselves; lineMapText writes them from here too.
constexpr std::string_view kPort = "port";
constexpr std::string_view kFactory = "adres-fabryczny";
constexpr std::string_view kWindow = "okno-odpowiedzi";

// The key is held twice: in lower case for comparing, and as spelled for messages and for writing
// unknown keys back.
struct RawKey {
    std::string key; // in lower case
    std::string spelled;
    std::string value;
    int line = 0;
};

// The name is already unescaped here, so two spellings of one name compare equal.
struct RawSection {
    std::string name;
    int line = 0;
    std::vector<RawKey> keys;
};

std::string where(int line) { return "mapa linii, wiersz " + std::to_string(line); }

// Takes off spaces and tabs only; rawSections has removed the line's carriage return by then. Text
// of nothing but blanks gives an empty string.
std::string trimmed(std::string_view text)
{
    const auto first = text.find_first_not_of(" \t");
    if (first == std::string_view::npos)
        return {};
    return std::string(text.substr(first, text.find_last_not_of(" \t") - first + 1));
}

std::string lowered(std::string text)
{
    // The lambda takes unsigned char because std::tolower is undefined for negative values, which
    // bytes of UTF-8 letters can be where char is signed.
    std::ranges::transform(text, text.begin(),
                           [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

bool isControl(char c)
{
    // Without the cast, bytes from 0x80 up could be negative and pass for control characters, so
    // every Polish letter would be escaped.
    const auto byte = static_cast<unsigned char>(c);
    return byte < 0x20 || byte == 0x7F;
}

// Whether a name's byte must be written \HH: what would end or split the
// section's header, start a comment, or be lost to trimming.
bool needsEscape(std::string_view name, std::size_t i)
{
    const char c = name[i];
    // The first and the last byte; in a name of one byte it is both. Only a space depends on this,
    // since a tab is a control character and is escaped anywhere.
    const bool edge = i == 0 || i + 1 == name.size();
    return std::string_view("\\[]=;#").find(c) != std::string_view::npos || isControl(c) ||
           (edge && c == ' ');
}

// Works byte by byte: ']' is 0x5D, its halves are 5 and 13, so "a]b" becomes "a\5Db". The
// backslash is itself escaped, which lets unescapedName take each one as the start of a code.
std::string escapedName(std::string_view name)
{
    std::string out;
    for (std::size_t i = 0; i < name.size(); ++i) {
        if (!needsEscape(name, i)) {
            out += name[i];
            continue;
        }
        const auto byte = static_cast<unsigned char>(name[i]);
        out += '\\';
        out += kHex[byte >> 4];
        out += kHex[byte & 0x0F];
    }
    return out;
}

// The place in kHex is the digit's value. Lower case is accepted as well, though escapedName
// writes upper case; -1 means not a digit.
int hexDigit(char c)
{
    const auto at = kHex.find(static_cast<char>(std::toupper(static_cast<unsigned char>(c))));
    return at == std::string_view::npos ? -1 : static_cast<int>(at);
}

std::string unescapedName(std::string_view text, int line)
{
    std::string name;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '\\') {
            name += text[i];
            continue;
        }
        // Both digits must lie inside the text: "a\5D" has the backslash at 1 and size 4, so 3 < 4
        // holds; "a\5" has size 3 and is refused.
        const bool two = i + 2 < text.size();
        const int high = two ? hexDigit(text[i + 1]) : -1;
        const int low = two ? hexDigit(text[i + 2]) : -1;
        if (high < 0 || low < 0)
            throw LineMapError(where(line) + ": po \\ w nazwie linii mają być dwie cyfry "
                                             "szesnastkowe (\\5D to „]”)");
        name += static_cast<char>(high * 16 + low);
        // Together with the loop's own step this passes the backslash and both digits, so a
        // decoded backslash is never read as the start of another code.
        i += 2;
    }
    return name;
}

// The file's sections and keys as they stand, or the fault of its shape.
std::vector<RawSection> rawSections(std::string_view text)
{
    // Checked for the whole text before it is split, which is why this message names no line.
    if (!isUtf8(text))
        throw LineMapError("mapa linii nie jest tekstem UTF-8: zapisz ją jako UTF-8");
    // Left in place, the mark would stand before the first '[' and that header would not be
    // recognised.
    if (text.starts_with(kByteOrderMark))
        text.remove_prefix(kByteOrderMark.size());
    std::vector<RawSection> sections;
    // Blank and comment lines are counted too, so the numbers in messages match what an editor
    // shows.
    for (int number = 1; !text.empty(); ++number) {
        // A last line with no line break gives npos, brought down to the text's size; the same
        // limit below keeps the removal from passing the end.
        const std::size_t end = std::min(text.find('\n'), text.size());
        std::string_view raw = text.substr(0, end);
        text.remove_prefix(std::min(end + 1, text.size()));
        if (!raw.empty() && raw.back() == '\r')
            raw.remove_suffix(1);
        const std::string line = trimmed(raw);
        if (line.empty() || line.front() == ';' || line.front() == '#')
            continue;
        // Tested before looking for '=', so a bracketed line is a header even with '=' inside it.
        if (line.front() == '[' && line.back() == ']' && line.size() >= 2) {
            // Trimmed first and unescaped after, so a space written as \20 at the edge of a name
            // survives while plain blanks go. "[]" gives the empty name, the plan's one line.
            sections.push_back(
                {unescapedName(trimmed(std::string_view(line).substr(1, line.size() - 2)), number),
                 number,
                 {}});
            continue;
        }
        // The first '=' divides the line, so a value may contain more of them. As the line is
        // already trimmed, one at position 0 means there is no key.
        const std::size_t equals = line.find('=');
        if (equals == std::string::npos || equals == 0)
            throw LineMapError(where(number) + ": „" + line.substr(0, 40) +
                               "” to ani [linia], ani klucz=wartość");
        if (sections.empty())
            throw LineMapError(where(number) + ": „" + line.substr(0, 40) +
                               "” przed pierwszą linią: klucze idą pod [nazwa linii]");
        const std::string key = trimmed(std::string_view(line).substr(0, equals));
        sections.back().keys.push_back(
            {lowered(key), key, trimmed(std::string_view(line).substr(equals + 1)), number});
    }
    return sections;
}

std::string keyWhere(const RawSection& section, const RawKey& key)
{
    return where(key.line) + ", " + lineText(section.name) + ", " + key.key;
}

// Reads the whole value as a decimal number within min and max, both included. Neither a leading
// '+' nor trailing text is accepted.
int wholeIn(const RawSection& section, const RawKey& key, int min, int max)
{
    int value = 0;
    const char* end = key.value.data() + key.value.size();
    const auto [stop, error] = std::from_chars(key.value.data(), end, value);
    const std::string range = std::to_string(min) + "–" + std::to_string(max);
    // "12a" stops before the end and is reported as no number. Digits too many for an int, such as
    // 99999999999, are read to their end with an out-of-range error, so they fall to the range
    // message below.
    if (key.value.empty() || error == std::errc::invalid_argument || stop != end)
        throw LineMapError(keyWhere(section, key) + ": „" + key.value +
                           "” nie jest liczbą całkowitą z zakresu " + range);
    if (error != std::errc() || value < min || value > max)
        throw LineMapError(keyWhere(section, key) + ": " + key.value + " poza zakresem " + range);
    return value;
}

std::string portIn(const RawSection& section, const RawKey& key)
{
    if (key.value.empty())
        throw LineMapError(keyWhere(section, key) + ": pusty port");
    if (std::ranges::any_of(key.value, isControl))
        throw LineMapError(keyWhere(section, key) + ": znak sterujący w nazwie portu");
    // Only an address that networkAddress recognises and finds fault with is refused; where it
    // returns nothing, the text is kept as the port unchanged.
    if (const auto network = networkAddress(key.value); network && !network->fault.empty())
        throw LineMapError(keyWhere(section, key) + ": „" + key.value + "”: " + network->fault);
    return key.value;
}

// Keys are taken in the file's order, so the first fault met is the one reported; a missing port
// is noticed only after all the keys have passed.
LineSettings settingsOf(const RawSection& section)
{
    LineSettings settings;
    bool port = false;
    for (std::size_t i = 0; i < section.keys.size(); ++i) {
        const RawKey& key = section.keys[i];
        // Looks back over the earlier keys in lower case, so "Port" after "port" is a repeat.
        // Unknown keys are held to the same rule.
        for (std::size_t j = 0; j < i; ++j)
            if (section.keys[j].key == key.key)
                throw LineMapError(keyWhere(section, key) + ": drugi raz (pierwszy w wierszu " +
                                   std::to_string(section.keys[j].line) + ")");
        if (key.key == kPort) {
            settings.port = portIn(section, key);
            port = true;
        } else if (key.key == kFactory) {
            // The limits come from the protocol's rule for the address field, so the map accepts
            // the same range as that rule.
            const FieldRule& addresses = ruleOf(Field::Address);
            settings.factoryAddress = wholeIn(section, key, static_cast<int>(addresses.min),
                                              static_cast<int>(addresses.max));
        } else if (key.key == kWindow) {
            settings.windowMs = wholeIn(section, key, kFirstLineWindowMs, kLastLineWindowMs);
        } else {
            // Kept in the spelling of the file, not in lower case, so that saving does not alter
            // it.
            settings.otherKeys.emplace_back(key.spelled, key.value);
        }
    }
    if (!port)
        throw LineMapError(where(section.line) + ", " + lineText(section.name) +
                           ": brak portu (port=COM5, port=/dev/ttyUSB0, port=rfc2217://HOST:PORT)");
    return settings;
}

} // namespace

std::filesystem::path lineMapBeside(const std::filesystem::path& plan)
{
    std::filesystem::path map = plan.stem();
    map += pathFromUtf8("-linie.ini");
    return plan.parent_path() / map;
}

LineMap readLineMap(std::string_view bytes)
{
    const std::vector<RawSection> sections = rawSections(bytes);
    LineMap map;
    for (const RawSection& section : sections) {
        // Finds the first section of that name, at worst this very one, so the result is never the
        // end. A different element means this one is a repeat. Names are compared unescaped and
        // with case: [a] and [\61] are the same line, [a] and [A] are not.
        const auto there = std::ranges::find_if(
            sections, [&](const RawSection& other) { return other.name == section.name; });
        if (&*there != &section)
            throw LineMapError(where(section.line) + ": " + lineText(section.name) +
                               " drugi raz (pierwszy w wierszu " + std::to_string(there->line) +
                               ")");
        map.lines.emplace(section.name, settingsOf(section));
    }
    return map;
}

std::string lineSection(const std::string& line) { return "[" + escapedName(line) + "]"; }

// A blank line parts the sections, and settings without a value are left out. Values are written
// as they stand, so they must hold no line break or outer blanks if they are to read back the
// same. A LineMap holds no comments, so the text has none.
std::string lineMapText(const LineMap& map)
{
    std::string text;
    for (const auto& [name, settings] : map.lines) {
        text += (text.empty() ? "" : "\n") + lineSection(name) + "\n";
        text += std::string(kPort) + "=" + settings.port + "\n";
        if (settings.factoryAddress)
            text += std::string(kFactory) + "=" + std::to_string(*settings.factoryAddress) + "\n";
        if (settings.windowMs)
            text += std::string(kWindow) + "=" + std::to_string(*settings.windowMs) + "\n";
        for (const auto& [key, value] : settings.otherKeys)
            text += key + "=" + value + "\n";
    }
    return text;
}

bool isLineMap(std::string_view bytes)
{
    try {
        const std::vector<RawSection> sections = rawSections(bytes);
        // With no sections, only blanks after an optional mark are accepted. A file of comments
        // alone also has no sections, but its text makes this false.
        if (sections.empty()) // only a blank file: no person's notes to lose
            return bytes.find_first_not_of(" \t\r\n", bytes.starts_with(kByteOrderMark) ? 3 : 0) ==
                   std::string_view::npos;
        // Asks only that the port key is present, not that it has a value, so a half-filled map
        // can still be saved over.
        return std::ranges::all_of(sections, [](const RawSection& section) {
            return std::ranges::any_of(section.keys,
                                       [](const RawKey& key) { return key.key == kPort; });
        });
    } catch (const LineMapError&) {
        return false;
    }
}

std::optional<LineMap> readLineMapFile(const std::filesystem::path& path)
{
    std::error_code error;
    const bool there = std::filesystem::exists(path, error);
    // Only a certain absence gives nullopt. When the system cannot tell, reading goes on and a
    // failure there is reported, so trouble with access does not look like a missing map.
    if (!there && !error)
        return std::nullopt;
    const auto bytes = readWholeFile(path);
    if (!bytes)
        throw LineMapError("nie można odczytać mapy linii " + utf8FromPath(path));
    try {
        return readLineMap(*bytes);
    } catch (const LineMapError& fault) {
        // Thrown again with the path in front, as readLineMap sees only bytes and cannot name the
        // file.
        throw LineMapError(utf8FromPath(path) + ": " + fault.what());
    }
}

void writeLineMap(const std::filesystem::path& path, const LineMap& map)
{
    std::error_code error;
    const bool there = std::filesystem::exists(path, error);
    // When it cannot be told whether a file is there, it is treated as present: it must then be
    // read and recognised before anything is replaced.
    if (there || error) {
        // Another file under this name is the person's: never lost to a save.
        const auto bytes = readWholeFile(path);
        if (!bytes)
            throw LineMapError(utf8FromPath(path) +
                               ": nie można odczytać, więc nie wiadomo, czy to mapa linii (nic nie "
                               "zapisano)");
        if (!isLineMap(*bytes))
            throw LineMapError(utf8FromPath(path) +
                               ": ten plik już jest i nie jest mapą linii; przenieś go albo zmień "
                               "jego nazwę (nic nie zapisano)");
    }
    // Reached only once every check has passed, so each LineMapError above leaves the file as it
    // was.
    if (!replaceFileAtomically(path, lineMapText(map)))
        throw FileWriteError(path);
}

} // namespace tarnellcd
