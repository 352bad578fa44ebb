#pragma once

#include "site/file_bytes.h"

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tarnellcd {

// Whether `bytes` are a record this program made: its PDF (the creator
// "tarnellcd …" in the document's information) or its HTML page.
bool isOurRecord(std::string_view bytes);

// Why the record may not be written to `outputs`, in words for people;
// nullopt where it may. Refused: two outputs naming one file, the plan
// itself, a file the program keeps beside it (its journal, the journal's
// lock, the site's details, the record's numbering, the line map), and
// any existing file that is not a record this program made, told by what
// it holds, not by its name: writing there would lose the person's file;
// with a record's `code`, also a record of another number (or of none),
// which may have been signed. Names are compared as the system resolves
// them (relative or absolute, through links; on Windows, in any case).
// The same record (its code) already there is left as it is, so it must
// be whole and of the `copies` asked for; otherwise refused.
std::optional<std::string> recordOutputRefusal(const std::vector<std::filesystem::path>& outputs,
                                               const std::filesystem::path& plan,
                                               const std::filesystem::path& journal,
                                               const std::string& code, int copies,
                                               const FileReader& read);

// The copies a record file of this program holds (1 or 2), and whether it
// is there to its end (a PDF to its last "%%EOF", a page to "</html>").
int recordCopiesIn(std::string_view bytes);
bool isWholeRecord(std::string_view bytes);

} // namespace tarnellcd
