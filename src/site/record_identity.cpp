#include "site/record_identity.h"

#include "protocol/errors.h"
#include "settings/path_text.h"
#include "site/sha256.h"

#include <algorithm>
#include <charconv>

namespace tarnellcd {
namespace {

constexpr std::string_view kSection = "[Protokoly]";
constexpr std::string_view kHtmlCode = "<meta name=\"tarnellcd-record\" content=\"";

bool isHex16(std::string_view text)
{
    return text.size() == 16 && std::all_of(text.begin(), text.end(), [](char c) {
               return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f');
           });
}

// "2027-01-03-1": a date, a dash, a count.
bool isNumber(std::string_view text)
{
    if (text.size() < 12 || text[4] != '-' || text[7] != '-' || text[10] != '-')
        return false;
    return std::all_of(text.begin(), text.end(),
                       [](char c) { return c == '-' || (c >= '0' && c <= '9'); });
}

std::string plural(std::size_t count, const char* one, const char* few, const char* many)
{
    const std::size_t tens = count % 100;
    if (count == 1)
        return one;
    if (count % 10 >= 2 && count % 10 <= 4 && (tens < 12 || tens > 14))
        return few;
    return many;
}

} // namespace

std::filesystem::path recordSequenceBeside(const std::filesystem::path& plan)
{
    std::filesystem::path name = plan.stem();
    name += "-protokoly.ini";
    return plan.parent_path() / name;
}

RecordSequence readRecordSequence(std::string_view text, const std::filesystem::path& path)
{
    RecordSequence sequence;
    bool section = false;
    std::size_t at = 0;
    while (at < text.size()) {
        const std::size_t end = std::min(text.find('\n', at), text.size());
        std::string_view line = text.substr(at, end - at);
        at = end + 1;
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        if (line.empty())
            continue;
        if (line == kSection) {
            section = true;
            continue;
        }
        const std::size_t equals = line.find('=');
        if (equals == std::string_view::npos)
            continue;
        const std::string_view key = line.substr(0, equals);
        const std::string value(line.substr(equals + 1));
        if (key == "Licznik")
            std::from_chars(value.data(), value.data() + value.size(), sequence.count);
        else if (key == "Numer")
            sequence.number = value;
        else if (key == "Plan")
            sequence.planSha256 = value;
        else if (key == "Dziennik")
            sequence.journalSha256 = value;
    }
    if (!section || sequence.count < 1 || !isNumber(sequence.number) ||
        sequence.planSha256.size() != 64 || sequence.journalSha256.size() != 64)
        throw UserError(utf8FromPath(path) +
                        ": to nie jest numeracja protokołów tego programu; nie zgaduję numeru "
                        "(przenieś plik, a następny protokół zacznie numerację od 1)");
    return sequence;
}

std::string recordSequenceText(const RecordSequence& sequence)
{
    return std::string(kSection) + "\nLicznik=" + std::to_string(sequence.count) +
           "\nNumer=" + sequence.number + "\nPlan=" + sequence.planSha256 +
           "\nDziennik=" + sequence.journalSha256 + "\n";
}

RecordSequence nextRecord(const std::optional<RecordSequence>& last, const std::string& planSha256,
                          const std::string& journalSha256, const std::string& now)
{
    if (last && last->planSha256 == planSha256 && last->journalSha256 == journalSha256)
        return *last;
    RecordSequence next;
    next.count = last ? last->count + 1 : 1;
    next.number = now.substr(0, 10) + "-" + std::to_string(next.count);
    next.planSha256 = planSha256;
    next.journalSha256 = journalSha256;
    return next;
}

std::optional<RecordCode> parseRecordCode(std::string_view text)
{
    std::vector<std::string_view> parts;
    std::size_t at = 0;
    while (true) {
        const std::size_t colon = text.find(':', at);
        parts.push_back(text.substr(at, colon == std::string_view::npos ? text.npos : colon - at));
        if (colon == std::string_view::npos)
            break;
        at = colon + 1;
    }
    if (parts.size() != 4 || !isNumber(parts[0]) || !isHex16(parts[2]) || !isHex16(parts[3]))
        return std::nullopt;
    RecordCode code{std::string(parts[0]), 0, std::string(parts[2]), std::string(parts[3])};
    const auto [end, error] =
        std::from_chars(parts[1].data(), parts[1].data() + parts[1].size(), code.journalLength);
    if (error != std::errc() || end != parts[1].data() + parts[1].size() || parts[1].empty())
        return std::nullopt;
    return code;
}

std::optional<std::string> recordCodeIn(std::string_view bytes)
{
    std::string code;
    if (bytes.starts_with("%PDF-")) {
        // The title, as the PDF writer keeps it: UTF-16BE, the code last.
        std::string marker;
        for (const char c : std::string_view(", kod "))
            marker += std::string(1, '\0') + c;
        const std::size_t at = bytes.rfind(marker);
        if (at == std::string_view::npos)
            return std::nullopt;
        for (std::size_t i = at + marker.size(); i + 1 < bytes.size() && bytes[i] == '\0'; i += 2)
            code += bytes[i + 1];
    } else {
        const std::size_t at = bytes.find(kHtmlCode);
        if (at == std::string_view::npos)
            return std::nullopt;
        const std::size_t begin = at + kHtmlCode.size();
        code = std::string(bytes.substr(begin, bytes.find('"', begin) - begin));
    }
    if (!parseRecordCode(code))
        return std::nullopt;
    return code;
}

RecordCheck checkRecord(const RecordCode& code, std::string_view plan, std::string_view journal)
{
    RecordCheck check;
    check.planMatches = sha256Hex(plan).substr(0, 16) == code.plan;
    check.journalShort = journal.size() < code.journalLength;
    if (check.journalShort)
        return check;
    const std::string_view then = journal.substr(0, code.journalLength);
    check.journalMatches = sha256Hex(then).substr(0, 16) == code.journal;
    if (check.journalMatches) {
        const std::vector<JournalEntry> before = readJournal(then).entries;
        std::vector<JournalEntry> now = readJournal(journal).entries;
        if (now.size() > before.size())
            check.added.assign(now.begin() + std::ptrdiff_t(before.size()), now.end());
    }
    return check;
}

std::string recordCheckText(const RecordCheck& check, const std::string& planName,
                            const std::string& journalName)
{
    std::string wrong;
    if (!check.planMatches)
        wrong = "plan " + planName + " nie jest tym, z którego sporządzono protokół";
    if (check.journalShort || !check.journalMatches)
        wrong += std::string(wrong.empty() ? "" : "; ") + "dziennik " + journalName +
                 (check.journalShort ? " jest krótszy niż wtedy"
                                     : " nie zaczyna się od tych wpisów, z których sporządzono "
                                       "protokół (zmieniony albo inny)");
    if (!wrong.empty())
        return "niezgodny: " + wrong;
    if (check.added.empty())
        return "zgodny";
    std::string added;
    for (const JournalEntry& entry : check.added)
        added += "\n  " + entry.time + ", " +
                 (entry.row == 0 ? std::string("sprawdzenie linii")
                                 : "wiersz planu " + std::to_string(entry.row)) +
                 ": " + entry.verdict;
    return "zgodny; dopisano potem " + std::to_string(check.added.size()) + " " +
           plural(check.added.size(), "wpis", "wpisy", "wpisów") + ":" + added;
}

} // namespace tarnellcd
