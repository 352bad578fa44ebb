#pragma once

#include "site/journal.h"

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tarnellcd {

// The plan's record sequence beside it: plan.csv keeps plan-protokoly.ini.
std::filesystem::path recordSequenceBeside(const std::filesystem::path& plan);

// The last record made of a plan: its number, the sequence's count, and
// the hashes of the plan and the journal it was made from.
struct RecordSequence {
    int count = 0;
    std::string number; // "2027-01-03-1"
    std::string planSha256;
    std::string journalSha256;
    bool operator==(const RecordSequence&) const = default;
};

// What the sequence file holds; throws UserError naming `path` when it is
// not one (nothing is guessed: a number could be given twice).
RecordSequence readRecordSequence(std::string_view text, const std::filesystem::path& path);
std::string recordSequenceText(const RecordSequence& sequence);

// The record for these bytes: the last one's number again when neither
// the plan nor the journal changed; otherwise the next count, numbered by
// the day of `now` ("2027-01-03 18:40:00").
RecordSequence nextRecord(const std::optional<RecordSequence>& last, const std::string& planSha256,
                          const std::string& journalSha256, const std::string& now);

// A record's code as the paper shows it: "NR:L:PLAN16:JOURNAL16".
struct RecordCode {
    std::string number;
    std::uintmax_t journalLength = 0;
    std::string plan;    // 16 hex digits
    std::string journal; // 16 hex digits
};
std::optional<RecordCode> parseRecordCode(std::string_view text);

// The code a record file this program made carries: in the PDF's title, in
// the HTML page's head. None: a record made before records had one.
std::optional<std::string> recordCodeIn(std::string_view bytes);

// What the files beside a record say of it.
struct RecordCheck {
    bool planMatches = false;
    bool journalMatches = false;     // its first L bytes are those the record was made from
    bool journalShort = false;       // the journal holds fewer than L bytes now
    std::vector<JournalEntry> added; // entries after those L bytes
};
RecordCheck checkRecord(const RecordCode& code, std::string_view plan, std::string_view journal);

// "zgodny", "zgodny; dopisano potem 2 wpisy: …", or "niezgodny: …" naming
// the plan or the journal.
std::string recordCheckText(const RecordCheck& check, const std::string& planName,
                            const std::string& journalName);

} // namespace tarnellcd
