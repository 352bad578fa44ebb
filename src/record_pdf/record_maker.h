#pragma once

#include "settings/files_together.h"
#include "site/journal.h"
#include "site/site_details.h"

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace tarnellcd {

// A record asked for, by the console or the site window.
struct RecordRequest {
    std::filesystem::path plan;
    std::filesystem::path journal;
    SiteDetails details;
    bool detailsChanged = false; // then written beside the plan with the record
    // Neither given: both beside the plan, named by the record's number.
    std::optional<std::filesystem::path> pdf;
    std::optional<std::filesystem::path> html;
    int copies = 1;
    std::string now; // journalTime(): when the record is made
    // A record of these lines of the plan only, each one of its lines;
    // empty: the whole plan.
    std::vector<std::string> lines = {};
};

struct MadeRecord {
    std::vector<std::filesystem::path> written; // the record's files, the PDF first
    // Of those, the ones the same record made before: left as they are.
    std::vector<std::filesystem::path> keptAsTheyWere;
    std::string number;
    bool numberAdvanced = false;
    std::vector<std::string> draftReasons; // empty: a record to sign
    std::vector<int> damagedJournalLines;  // left out of the record
    bool journalTailLeftOut = false;       // its last line has no end yet: left out
};

// The record of the plan and the journal as they are on disk now, hashed
// from the very bytes it is made from (the journal's up to its last line's
// end). A file of the same record made before (the same code) is left as
// it is: a signature may have been added to it. Its files (PDF, HTML, the details
// given, the record's sequence) are all made first, then written together,
// the sequence last; a refusal or a failure leaves the folder as it was.
// Of some lines: their rows and audits alone, its code naming them, its
// plan hash of their rows, its default names carrying them.
// Throws UserError (a plan with faults, a line the plan does not have, an
// output refused, a record that cannot be laid out: nothing written),
// JournalError, FilesNotWritten.
MadeRecord makeSiteRecord(const RecordRequest& request);

// What FilesNotWritten means for a record, in the catalog's words.
std::string recordNotWrittenText(const FilesNotWritten& error);

} // namespace tarnellcd
