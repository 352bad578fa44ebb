#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace tarnellcd {

// What a file opened as a plan is when it is another of the site's files
// (its journal, the record in PDF or HTML, the record's details, the line
// map), said so
// that the person opens the plan instead of reading a column fault for
// each of its cells; nullopt for anything else.
std::optional<std::string> siteFileNotAPlan(std::string_view bytes);

} // namespace tarnellcd
