/*
 * Gives each handover record a number and a short code tied to its source files, and later checks
 * a plan and a journal against that code. When a record is made, the sequence file beside the plan
 * is read, nextRecord either returns the last record or numbers a new one, and recordSequenceText
 * turns the result back into text. When a record is checked, its code comes from the PDF, the HTML
 * page or a person's typing, passes through parseRecordCode, and checkRecord compares it with the
 * files as they are now. The result goes to holds for a yes or no and to recordCheckText for the
 * Polish wording. Codes are compared as text in the form recordCodeText writes, so both sides have
 * to pass through it.
 */
#include "site/record_identity.h"

#include "protocol/errors.h"
#include "settings/path_text.h"
#include "site/polish_words.h"
#include "site/sha256.h"

#include <algorithm>
#include <charconv>

namespace tarnellcd {
namespace {

constexpr std::string_view kSection = "[Protokoly]";
// Searched for byte for byte by recordCodeIn, so the page has to carry the tag with this spacing,
// quoting and attribute order; the code runs from here to the next quote.
constexpr std::string_view kHtmlCode = "<meta name=\"tarnellcd-record\" content=\"";

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// Lowercase only, as hashes are later compared as plain text; parseRecordCode lowers typed
// capitals before it asks.
bool isHex(std::string_view text, std::size_t size)
{
    return text.size() == size && std::all_of(text.begin(), text.end(), [](char c) {
               return isDigit(c) || (c >= 'a' && c <= 'f');
           });
}

// A whole decimal number, nothing before or after it.
template <typename Number> std::optional<Number> wholeNumber(std::string_view text)
{
    Number value{};
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // from_chars stops at the first character it cannot use and still reports success, so "12x" is
    // refused by the end check. A value too large for Number comes back as an error.
    if (text.empty() || error != std::errc() || end != text.data() + text.size())
        return std::nullopt;
    return value;
}

// A record's count, 1 to kLastRecordCount, digits only.
std::optional<int> countOf(std::string_view text)
{
    // At most nine digits, so the value fits an int; the digit test also refuses the minus sign
    // that from_chars would take for a signed type.
    if (text.empty() || text.size() > 9 || !std::all_of(text.begin(), text.end(), isDigit))
        return std::nullopt;
    const std::optional<int> count = wholeNumber<int>(text);
    if (!count || *count < 1)
        return std::nullopt;
    return count;
}

// "2027-01-03-1": a date, a dash, a count.
bool isNumber(std::string_view text)
{
    // Ten characters of date, a dash and at least one digit make 12. This also guards the fixed
    // indexes below. The date is checked for its shape, not against a calendar.
    if (text.size() < 12 || text[4] != '-' || text[7] != '-' || text[10] != '-')
        return false;
    for (std::size_t i = 0; i < 10; ++i)
        if (i != 4 && i != 7 && !isDigit(text[i]))
            return false;
    return countOf(text.substr(11)).has_value();
}

} // namespace

std::filesystem::path recordSequenceBeside(const std::filesystem::path& plan)
{
    // Appended with += and not /, so the suffix joins the stem: "plan.csv" gives
    // "plan-protokoly.ini" in the same directory.
    std::filesystem::path name = plan.stem();
    name += "-protokoly.ini";
    return plan.parent_path() / name;
}

// Strict on purpose of numbering: an unknown key, a line without "=", a key before the section or
// a second section heading makes the whole text refused with a UserError, since a misread count
// could give one number to two records. Empty lines and CRLF endings are accepted. A repeated key
// other than "Wydany" overwrites the earlier value, while each "Wydany" adds one issued code.
RecordSequence readRecordSequence(std::string_view text, const std::filesystem::path& path)
{
    RecordSequence sequence;
    bool section = false;
    bool sound = true;
    std::size_t at = 0;
    while (at < text.size() && sound) {
        // A last line without a newline ends at the text's end; `at` then passes the size and the
        // loop stops.
        const std::size_t end = std::min(text.find('\n', at), text.size());
        std::string_view line = text.substr(at, end - at);
        at = end + 1;
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        if (line.empty())
            continue;
        if (line == kSection && !section) {
            section = true;
            continue;
        }
        const std::size_t equals = line.find('=');
        sound = section && equals != std::string_view::npos;
        if (!sound)
            break;
        const std::string_view key = line.substr(0, equals);
        const std::string_view value = line.substr(equals + 1);
        // A count that does not parse becomes 0, which the check after the loop refuses.
        if (key == "Licznik")
            sequence.count = countOf(value).value_or(0);
        else if (key == "Numer")
            sequence.number = value;
        else if (key == "Plan")
            sequence.planSha256 = value;
        else if (key == "Dziennik")
            sequence.journalSha256 = value;
        else if (key == "Dane")
            sequence.detailsSha256 = value;
        else if (key == "Sporzadzono")
            sequence.made = value;
        else if (key == "Wydany" && parseRecordCode(value))
            sequence.issued.emplace_back(value);
        else
            sound = false;
    }
    // A missing key leaves its field empty or the count below 1, so this one condition also
    // catches files cut short. At least 16 characters of `made` are asked for.
    if (!sound || !section || sequence.count < 1 || sequence.made.size() < 16 ||
        !isNumber(sequence.number) || !isHex(sequence.planSha256, 64) ||
        !isHex(sequence.journalSha256, 64) || !isHex(sequence.detailsSha256, 64))
        throw UserError(utf8FromPath(path) +
                        ": to nie jest numeracja protokołów tego programu; nie zgaduję numeru "
                        "(przenieś plik, a następny protokół dostanie numer po najwyższym z "
                        "protokołów obok planu)");
    return sequence;
}

// The counterpart of readRecordSequence: the keys have to stay the same in both, because the
// reader refuses one it does not know. Values are written without escaping, so none may hold a
// line break.
std::string recordSequenceText(const RecordSequence& sequence)
{
    std::string text = std::string(kSection) + "\nLicznik=" + std::to_string(sequence.count) +
                       "\nNumer=" + sequence.number + "\nPlan=" + sequence.planSha256 +
                       "\nDziennik=" + sequence.journalSha256 + "\nDane=" + sequence.detailsSha256 +
                       "\nSporzadzono=" + sequence.made + "\n";
    for (const std::string& code : sequence.issued)
        text += "Wydany=" + code + "\n";
    return text;
}

RecordSequence nextRecord(const std::optional<RecordSequence>& last, const RecordSources& sources,
                          int taken, const std::string& now)
{
    // Unchanged plan, journal and details give the last record again, with its number and time, so
    // making the same record twice uses up no number and adds no issued code.
    if (last && last->planSha256 == sources.planSha256 &&
        last->journalSha256 == sources.journalSha256 &&
        last->detailsSha256 == sources.detailsSha256)
        return *last;
    RecordSequence next;
    // Codes issued earlier are carried over, since checkRecord looks a number up among all of
    // them, not just the latest.
    if (last)
        next.issued = last->issued;
    // The higher of the stored count and `taken` wins, so a lost or older sequence file does not
    // reuse a number already taken: a stored 3 and a taken 5 give 6.
    const int after = std::max(last ? last->count : 0, taken);
    if (after >= kLastRecordCount)
        throw UserError("protokołów obiektu jest już " + std::to_string(after) +
                        ", ile numeracja mieści; nie zgaduję numeru (nic nie zapisano)");
    next.count = after + 1;
    next.made = now;
    // `now` has to begin with the ten-character date: "2027-01-03" and count 6 give
    // "2027-01-03-6". The count does not start again with a new day.
    next.number = now.substr(0, 10) + "-" + std::to_string(next.count);
    next.planSha256 = sources.planSha256;
    next.journalSha256 = sources.journalSha256;
    next.detailsSha256 = sources.detailsSha256;
    // The code keeps the first 16 hex digits of each hash, and checkRecord cuts its own hashes to
    // the same length.
    next.issued.push_back(
        recordCodeText({next.number, sources.journalLength, sources.planSha256.substr(0, 16),
                        sources.journalSha256.substr(0, 16), sources.linesTag}));
    return next;
}

// Reads the count back from a record's file name: for "plan.csv",
// "plan-protokół-2027-01-03-12-linie-A.pdf" gives 12. Names of other files or other plans give
// nothing.
std::optional<int> recordCountInName(const std::string& fileName, const std::string& planFile)
{
    const std::size_t dot = planFile.rfind('.');
    // A name that starts with its only dot has no extension, so it is kept whole; a name without a
    // dot is kept whole too, as npos takes everything.
    const std::string stem = planFile.substr(0, dot == 0 ? std::string::npos : dot) + "-protokół-";
    if (fileName.rfind(stem, 0) != 0)
        return std::nullopt;
    const std::size_t extension = fileName.rfind('.');
    // A last dot inside the stem belongs to the plan's name, not to an extension, and would make
    // the length below wrap around.
    if (extension == std::string::npos || extension < stem.size())
        return std::nullopt;
    // "2027-01-03-" is 11 characters, so the search for a dash below starts at the count and
    // passes over the dashes of the date.
    std::string number = fileName.substr(stem.size(), extension - stem.size());
    // A record of some lines names them after its number.
    if (const std::size_t lines = number.find('-', 11); lines != std::string::npos)
        number.erase(lines);
    if (!isNumber(number))
        return std::nullopt;
    return countOf(std::string_view(number).substr(11));
}

std::optional<RecordCode> parseRecordCode(std::string_view text)
{
    // As a person may type it from the paper: the label, spaces, capitals.
    std::string typed;
    for (const char c : text)
        if (c != ' ' && c != '\t' && c != '\r' && c != '\n')
            typed += (c >= 'A' && c <= 'Z') ? char(c - 'A' + 'a') : c;
    if (typed.rfind("kod:", 0) == 0)
        typed.erase(0, 4);
    // These views point into `typed`, which must stay unchanged from here on; the parts are copied
    // into strings on return.
    std::vector<std::string_view> parts;
    std::string_view rest = typed;
    while (true) {
        const std::size_t colon = rest.find(':');
        parts.push_back(rest.substr(0, colon));
        if (colon == std::string_view::npos)
            break;
        rest.remove_prefix(colon + 1);
    }
    // Four parts are a whole plan's record, five one of some lines, the fifth being the 8-digit
    // linesTag.
    if ((parts.size() != 4 && parts.size() != 5) || !isNumber(parts[0]) || !isHex(parts[2], 16) ||
        !isHex(parts[3], 16) || (parts.size() == 5 && !isHex(parts[4], 8)))
        return std::nullopt;
    const std::optional<std::uintmax_t> length = wholeNumber<std::uintmax_t>(parts[1]);
    if (!length)
        return std::nullopt;
    return RecordCode{std::string(parts[0]), *length, std::string(parts[2]), std::string(parts[3]),
                      parts.size() == 5 ? std::string(parts[4]) : std::string()};
}

// The one spelling of a code. Without a lines tag the last colon is left out too, so the text
// splits back into four parts.
std::string recordCodeText(const RecordCode& code)
{
    return code.number + ":" + std::to_string(code.journalLength) + ":" + code.plan + ":" +
           code.journal + (code.lines.empty() ? "" : ":" + code.lines);
}

// The order of the names counts: A then B gives another tag than B then A. linesOfTag finds only
// tags made in the plan's order.
std::string linesTag(const std::vector<std::string>& lines)
{
    std::string text;
    for (const std::string& line : lines)
        text += line + '\n'; // a line's name holds no control character
    return sha256Hex(text).substr(0, 8);
}

// This text is only hashed, so any change to its heading, separators, fields or row order would
// make codes already printed fail to match. Rows are grouped in the order of `lines`, and within a
// line they keep the plan's order.
std::string planLinesText(const SitePlan& plan, const std::vector<std::string>& lines)
{
    // Each value ended by a unit separator, each row by a record separator:
    // no plan value holds a control character, so no two plans read alike.
    std::string text = "tarnellcd linie\x1e";
    for (const std::string& line : lines)
        text += line + '\x1f';
    text += '\x1e';
    for (const std::string& line : lines)
        for (const PlanRow& row : plan.rows) {
            if (row.line != line)
                continue;
            for (const std::string& value :
                 {row.line, std::to_string(row.row), row.name, rowSettingsText(row)})
                text += value + '\x1f';
            for (const std::string& display : row.lines)
                text += display + '\x1f';
            text += '\x1e';
        }
    return text;
}

// A tag cannot be turned back into names, so each choice is hashed until one agrees. Nothing is
// returned when no choice fits, as after a line was renamed.
std::optional<std::vector<std::string>> linesOfTag(const SitePlan& plan, const std::string& tag)
{
    // Every choice of the plan's lines, in their order: a site has a few.
    const std::vector<std::string> all = plan.lines();
    // The work doubles with each line: 16 lines mean at most 65535 choices.
    if (all.size() > 16)
        return std::nullopt;
    // Each bit of `chosen` stands for one line: 5, binary 101, picks the first and the third.
    // Starting at 1 leaves out the empty choice.
    for (std::uint32_t chosen = 1; chosen < (std::uint32_t(1) << all.size()); ++chosen) {
        std::vector<std::string> lines;
        for (std::size_t i = 0; i < all.size(); ++i)
            if (chosen & (std::uint32_t(1) << i))
                lines.push_back(all[i]);
        if (linesTag(lines) == tag)
            return lines;
    }
    return std::nullopt;
}

// Puts a zero byte before each character, which is UTF-16BE for ASCII only; other text would come
// out wrong. No byte order mark is added, so the result can be searched for inside a longer title.
std::string pdfInfoText(std::string_view ascii)
{
    std::string wide;
    for (const char c : ascii)
        wide += std::string(1, '\0') + c;
    return wide;
}

// Finds the code in a finished record, PDF or HTML, and returns it in recordCodeText's spelling,
// or nothing when it is absent or malformed.
std::optional<std::string> recordCodeIn(std::string_view bytes)
{
    std::string code;
    if (bytes.starts_with("%PDF-")) {
        // The title, as the PDF writer keeps it: UTF-16BE, the code last.
        const std::string marker = pdfInfoText(", kod ");
        // The last occurrence is taken, as the same words may stand earlier in the file.
        const std::size_t at = bytes.rfind(marker);
        if (at == std::string_view::npos)
            return std::nullopt;
        // The code's own characters; the copies' mark may follow it.
        for (std::size_t i = at + marker.size();
             i + 1 < bytes.size() && bytes[i] == '\0' &&
             (isDigit(bytes[i + 1]) || bytes[i + 1] == ':' || bytes[i + 1] == '-' ||
              (bytes[i + 1] >= 'a' && bytes[i + 1] <= 'f'));
             i += 2)
            code += bytes[i + 1];
    } else {
        const std::size_t at = bytes.find(kHtmlCode);
        if (at == std::string_view::npos)
            return std::nullopt;
        const std::size_t begin = at + kHtmlCode.size();
        // With no closing quote the length runs past the end and substr takes the rest, which
        // still has to parse as a code.
        code = std::string(bytes.substr(begin, bytes.find('"', begin) - begin));
    }
    const std::optional<RecordCode> parsed = parseRecordCode(code);
    if (!parsed)
        return std::nullopt;
    return recordCodeText(*parsed);
}

// Compares the plan, the issued numbers and the journal one after another. The number is settled
// before the journal, because the journal part returns early on a mismatch and the caller needs
// both findings.
RecordCheck checkRecord(const RecordCode& code, std::string_view plan, std::string_view journal,
                        const std::optional<RecordSequence>& sequence)
{
    RecordCheck check;
    std::optional<SitePlan> read;
    try {
        // A plan that cannot be read is not an error here: a whole plan's record is compared by
        // the file's bytes and needs no table.
        read = readPlan(plan);
    } catch (const std::exception&) {
        // No table: it names no lines, and matches no record of some.
    }
    if (read && read->hasLines())
        check.planLines = read->lines();
    if (code.lines.empty()) {
        // Hashes the raw bytes, so even a changed line ending in the plan is a mismatch. For a
        // record of some lines, edits to the other lines' rows do not count.
        check.planMatches = sha256Hex(plan).substr(0, 16) == code.plan;
    } else if (const auto lines = read ? linesOfTag(*read, code.lines) : std::nullopt) {
        check.lines = *lines;
        check.planMatches = sha256Hex(planLinesText(*read, *lines)).substr(0, 16) == code.plan;
    } else {
        check.linesUnknown = true;
    }
    if (sequence) {
        const std::string text = recordCodeText(code);
        // The colon closes the number, so "2027-01-03-1" does not match an issued "2027-01-03-12".
        const std::string number = code.number + ":";
        check.number = RecordCheck::Number::Unknown;
        // An exact match wins over an entry with the same number and other contents, whatever
        // their order in the list.
        for (const std::string& issued : sequence->issued)
            if (issued == text)
                check.number = RecordCheck::Number::Issued;
            else if (issued.rfind(number, 0) == 0 && check.number != RecordCheck::Number::Issued)
                check.number = RecordCheck::Number::OtherFiles;
    }
    // Checked first, so that the prefix taken below has the full recorded length.
    check.journalShort = journal.size() < code.journalLength;
    if (check.journalShort)
        return check;
    const std::string_view then = journal.substr(0, code.journalLength);
    // What follows begins a line of its own: a line the record read whole
    // cannot have been made into another by what was added.
    const bool atLineStart = then.empty() || then.back() == '\n' || journal.size() == then.size() ||
                             journal[then.size()] == '\n' ||
                             journal.substr(then.size(), 2) == "\r\n";
    if (!atLineStart || sha256Hex(then).substr(0, 16) != code.journal)
        return check;
    const Journal before = readJournal(then);
    const Journal now = readJournal(journal);
    // Equal bytes are not enough: the old entries must also read the same within the longer
    // journal. The size test comes first because std::equal is given no end for the second range.
    check.journalMatches =
        now.entries.size() >= before.entries.size() &&
        std::equal(before.entries.begin(), before.entries.end(), now.entries.begin(),
                   [](const JournalEntry& a, const JournalEntry& b) {
                       return journalLine(a) == journalLine(b);
                   });
    if (check.journalMatches) {
        check.added.assign(now.entries.begin() + std::ptrdiff_t(before.entries.size()),
                           now.entries.end());
        // The smaller count is subtracted so that the unsigned result cannot wrap: 5 damaged lines
        // now and 2 before give 2027 no more than 3, and 1 now with 2 before gives 0.
        check.damagedAdded =
            now.damagedLines.size() - std::min(now.damagedLines.size(), before.damagedLines.size());
    }
    return check;
}

// A number that is unknown or has no sequence to look in does not fail the record, as the hashes
// have been compared; recordCheckText mentions it in a note.
bool holds(const RecordCheck& check)
{
    return check.planMatches && check.journalMatches &&
           check.number != RecordCheck::Number::OtherFiles;
}

namespace {

std::string linesList(const std::vector<std::string>& lines)
{
    std::string text;
    for (const std::string& line : lines)
        text += (text.empty() ? "" : ", ") + lineText(line);
    return text;
}

std::string entriesCount(std::size_t count)
{
    return std::to_string(count) + " " + polishPlural(count, "wpis", "wpisy", "wpisów");
}

// Row 0 marks a check of the whole line and not of one plan row. `saysLine` is false where the
// entry already stands under its line's heading.
std::string addedEntryText(const JournalEntry& entry, bool saysLine)
{
    return entry.time + ", " +
           (entry.row == 0 ? std::string("sprawdzenie linii")
                           : "wiersz planu " + std::to_string(entry.row)) +
           (entry.line.empty() || !saysLine ? std::string() : ", linia " + entry.line) + ": " +
           entry.verdict;
}

// The entries added, each line's under it: the lines the record covers in
// the plan's order, then any other an entry names (a whole record's), or
// only counted (a record of some lines, which does not cover them).
std::string addedByLine(const RecordCheck& check)
{
    const bool some = !check.lines.empty();
    std::vector<std::string> lines = some ? check.lines : check.planLines;
    // For a whole record, a line the plan lacks still gets its heading, so no added entry goes
    // unlisted.
    if (!some)
        for (const JournalEntry& entry : check.added)
            if (std::find(lines.begin(), lines.end(), entry.line) == lines.end())
                lines.push_back(entry.line);
    std::string said;
    // Counts down as entries are listed, which needs each name once in `lines`. With 5 added, 2 of
    // A and 1 of B, a record of A and B reports 2 of other lines.
    std::size_t others = check.added.size();
    for (const std::string& line : lines) {
        std::string entries;
        std::size_t count = 0;
        for (const JournalEntry& entry : check.added)
            if (entry.line == line) {
                entries += "\n    " + addedEntryText(entry, false);
                ++count;
            }
        others -= count;
        said += "\n  " + lineText(line) + ": " +
                (count ? entriesCount(count) + ":" + entries : std::string("nic nie dopisano"));
    }
    if (others)
        said += "\n  innych linii: " + entriesCount(others) + " (protokół ich nie obejmuje)";
    return said;
}

} // namespace

// Begins with "niezgodny" and the reasons joined by "; ", or with "zgodny" and what was added
// since. Entries are not listed for a mismatch, as without a matching beginning it is unclear
// which are new.
std::string recordCheckText(const RecordCheck& check, const std::string& planName,
                            const std::string& journalName)
{
    const bool byLine = !check.lines.empty() || !check.planLines.empty();
    std::string wrong;
    // The unknown lines come first: there are no names to list then, and the plan was not
    // compared.
    if (check.linesUnknown)
        wrong = "plan " + planName +
                " nie ma linii, dla których sporządzono protokół (zmienione nazwy linii albo "
                "inny plan)";
    else if (!check.planMatches && !check.lines.empty())
        wrong = "wiersze " + linesList(check.lines) + " w planie " + planName +
                " nie są tymi, z których sporządzono protokół";
    else if (!check.planMatches)
        wrong = "plan " + planName + " nie jest tym, z którego sporządzono protokół";
    if (check.journalShort || !check.journalMatches)
        wrong += std::string(wrong.empty() ? "" : "; ") + "dziennik " + journalName +
                 (check.journalShort ? " jest krótszy niż wtedy"
                                     : " nie zaczyna się od tych wpisów, z których sporządzono "
                                       "protokół (zmieniony albo inny)");
    if (check.number == RecordCheck::Number::OtherFiles)
        wrong += std::string(wrong.empty() ? "" : "; ") +
                 "numeracja obok planu nadała ten numer innym plikom (numer przepisany z błędem "
                 "albo inny protokół)";
    if (!wrong.empty())
        return "niezgodny: " + wrong;
    std::string said = "zgodny";
    if (!check.lines.empty())
        said += " (protokół obejmuje tylko: " + linesList(check.lines) + ")";
    if (!check.added.empty() || check.damagedAdded) {
        std::string what;
        if (!check.added.empty())
            what = entriesCount(check.added.size());
        if (check.damagedAdded)
            what += (what.empty() ? "" : " i ") + std::to_string(check.damagedAdded) + " " +
                    polishPlural(check.damagedAdded, "uszkodzony wiersz", "uszkodzone wiersze",
                                 "uszkodzonych wierszy");
        said += "; dopisano potem " + what + ":";
        // With only damaged lines added there is nothing to group, and each line would be said to
        // have no entries.
        if (byLine && !check.added.empty())
            said += addedByLine(check);
        else
            for (const JournalEntry& entry : check.added)
                said += "\n  " + addedEntryText(entry, true);
    }
    // These are notes after a "zgodny" verdict, telling the reader that the number itself was not
    // confirmed.
    if (check.number == RecordCheck::Number::NoSequence)
        said += "\n(numeru nie sprawdzono: obok planu nie ma numeracji protokołów)";
    else if (check.number == RecordCheck::Number::Unknown)
        said += "\n(numeru nie sprawdzono: numeracja obok planu go nie zna, sprawdzono pliki)";
    return said;
}

} // namespace tarnellcd
