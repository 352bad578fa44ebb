#pragma once

#include "site/journal.h"
#include "site/site_plan.h"

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tarnellcd {

// The plan's record sequence beside it: plan.csv keeps plan-protokoly.ini.
std::filesystem::path recordSequenceBeside(const std::filesystem::path& plan);

// The last record made of a plan: its number, the sequence's count, the
// hashes of the plan, the journal and the site's details it was made from;
// and the code of every record the sequence has numbered.
struct RecordSequence {
    int count = 0;
    std::string number; // "2027-01-03-1"
    std::string planSha256;
    std::string journalSha256;
    std::string detailsSha256;
    std::string made;                // when this number's first record was made
    std::vector<std::string> issued; // codes, oldest first
    bool operator==(const RecordSequence&) const = default;
};

// A record's count has at most this many digits, in its number, its files'
// names and its code.
inline constexpr int kLastRecordCount = 999999999;

// What the sequence file holds; throws UserError naming `path` when it is
// not one (nothing is guessed: a number could be given twice).
RecordSequence readRecordSequence(std::string_view text, const std::filesystem::path& path);
std::string recordSequenceText(const RecordSequence& sequence);

// What a record is made from, hashed.
struct RecordSources {
    std::string planSha256;
    std::string journalSha256;
    std::uintmax_t journalLength = 0;
    std::string detailsSha256; // of the details as the record shows them
    std::string linesTag = {}; // a record of some lines only (linesTag()); empty: the whole plan
};

// The record for these sources: the last one's number again when none of
// them changed (two papers that differ never share a number); otherwise
// the count after both the last and `taken` (the highest count a record
// file beside the plan already carries), numbered by the day of `now`
// ("2027-01-03 18:40:00"), its code added to those issued. Throws
// UserError past kLastRecordCount.
RecordSequence nextRecord(const std::optional<RecordSequence>& last, const RecordSources& sources,
                          int taken, const std::string& now);

// The count a record file's name carries, "plan-protokół-2027-01-03-7.pdf"
// of "plan.csv" gives 7; none for another file.
std::optional<int> recordCountInName(const std::string& fileName, const std::string& planFile);

// A record of some lines of a plan only: the lines chosen, in the plan's
// order of lines, named by 8 hex digits of their SHA-256, which the code
// carries after the journal's hash.
std::string linesTag(const std::vector<std::string>& lines);
// What such a record's plan hash is taken of, in place of the plan's
// bytes: the lines chosen, and each of their rows as the record shows it
// (its number, name, settings, display lines), so that a row of another
// line changed since leaves the record whole.
std::string planLinesText(const SitePlan& plan, const std::vector<std::string>& lines);
// The plan's lines a tag names; none where no choice of them gives it.
std::optional<std::vector<std::string>> linesOfTag(const SitePlan& plan, const std::string& tag);

// A record's code as the paper shows it: "NR:L:PLAN16:JOURNAL16", and
// ":LINES8" after it for a record of some lines only.
struct RecordCode {
    std::string number;
    std::uintmax_t journalLength = 0;
    std::string plan;       // 16 hex digits
    std::string journal;    // 16 hex digits
    std::string lines = {}; // 8 hex digits; empty: the whole plan
};
// As typed from the paper too: "kod:" before it, spaces, capitals.
std::optional<RecordCode> parseRecordCode(std::string_view text);
std::string recordCodeText(const RecordCode& code);

// ASCII as the PDF writer keeps a text of the document's information
// (its title, its creator): UTF-16BE, without the string's brackets.
std::string pdfInfoText(std::string_view ascii);

// The code a record file this program made carries: in the PDF's title, in
// the HTML page's head. None: a record made before records had one.
std::optional<std::string> recordCodeIn(std::string_view bytes);

// What the files beside a record say of it.
struct RecordCheck {
    bool planMatches = false;
    // Its first L bytes are those the record was made from, and what
    // follows them only adds lines: the entries the record shows unchanged.
    bool journalMatches = false;
    bool journalShort = false;       // the journal holds fewer than L bytes now
    std::vector<JournalEntry> added; // entries after those L bytes
    std::size_t damagedAdded = 0;    // lines added since that hold no entry
    // The number against the codes the sequence beside the plan issued.
    enum class Number { NoSequence, Unknown, Issued, OtherFiles };
    Number number = Number::NoSequence;
    // A record of some lines: those its code names (found among the plan's
    // lines), or none found (renamed, or another plan).
    std::vector<std::string> lines;
    bool linesUnknown = false;
    std::vector<std::string> planLines; // where the plan names lines: all of them
};
RecordCheck checkRecord(const RecordCode& code, std::string_view plan, std::string_view journal,
                        const std::optional<RecordSequence>& sequence);
// The files are those the record was made from, and its number theirs.
bool holds(const RecordCheck& check);

// "zgodny", "zgodny; dopisano potem 2 wpisy: …", or "niezgodny: …" naming
// the plan, the journal or the number; whether the number was checked.
// Where the plan names lines, the entries added are said line by line; for
// a record of some lines, those of other lines are only counted.
std::string recordCheckText(const RecordCheck& check, const std::string& planName,
                            const std::string& journalName);

} // namespace tarnellcd
