#pragma once

#include "site/file_bytes.h"

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace tarnellcd {

// Whether `bytes` are a record this program made: its PDF (the creator
// "tarnellcd …" in the document's information) or its HTML page.
bool isOurRecord(std::string_view bytes);

// Why the record may not be written to `output`, in words for people;
// nullopt where it may. Refused: the plan itself, a file the program keeps
// beside it (its journal, the journal's lock, the site's details), and any
// existing file that is not a record this program made, told by what it
// holds, not by its name: writing there would lose the person's file.
std::optional<std::string> recordOutputRefusal(const std::filesystem::path& output,
                                               const std::filesystem::path& plan,
                                               const std::filesystem::path& journal,
                                               const FileReader& read);

} // namespace tarnellcd
