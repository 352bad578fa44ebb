#include "site/record_outputs.h"

#include "settings/path_text.h"
#include "site/journal_system.h"
#include "site/site_details.h"

#include <system_error>
#include <vector>

namespace tarnellcd {
namespace {

namespace fs = std::filesystem;

// The same file by either name: through links and "..", where it exists.
bool sameFile(const fs::path& a, const fs::path& b)
{
    std::error_code error;
    if (fs::equivalent(a, b, error))
        return true;
    return fs::weakly_canonical(a, error) == fs::weakly_canonical(b, error);
}

// "tarnellcd" as the PDF writer keeps the creator: UTF-16BE after its mark.
const std::string kPdfCreator = std::string("(\xFE\xFF\0t\0a\0r\0n\0e\0l\0l\0c\0d", 20);

} // namespace

bool isOurRecord(std::string_view bytes)
{
    if (bytes.starts_with("%PDF-"))
        return bytes.find(kPdfCreator) != std::string_view::npos;
    return bytes.starts_with("<!DOCTYPE html>") &&
           (bytes.find("<meta name=\"generator\" content=\"tarnellcd") != std::string_view::npos ||
            // a page made before the generator was named
            bytes.find("<td>Program:</td><td><div class=\"\">tarnellcd ") !=
                std::string_view::npos);
}

std::optional<std::string> recordOutputRefusal(const fs::path& output, const fs::path& plan,
                                               const fs::path& journal, const FileReader& read)
{
    const std::vector<std::pair<fs::path, const char*>> kept = {
        {plan, "to plan obiektu"},
        {journal, "to dziennik obiektu"},
        {lockPath(journal), "to blokada dziennika"},
        {detailsBeside(plan), "to dane obiektu do protokołu"},
    };
    for (const auto& [file, what] : kept)
        if (sameFile(output, file))
            return utf8FromPath(output) + ": " + what +
                   "; protokół nie zostanie zapisany w jego "
                   "miejsce (nic nie zapisano)";
    const FileBytes there = read(output);
    if (there.kind == FileBytes::Kind::Missing)
        return std::nullopt;
    if (there.kind == FileBytes::Kind::Unreadable)
        return utf8FromPath(output) + ": nie można odczytać (" + there.why +
               "), więc nie wiadomo, czy to poprzedni protokół (nic nie zapisano)";
    if (!isOurRecord(there.bytes))
        return utf8FromPath(output) + ": ten plik już jest i nie jest protokołem tego programu; "
                                      "podaj inną nazwę (nic nie zapisano)";
    return std::nullopt;
}

} // namespace tarnellcd
