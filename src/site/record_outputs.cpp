#include "site/record_outputs.h"

#include "settings/path_text.h"
#include "site/journal_system.h"
#include "site/line_map.h"
#include "site/record_identity.h"
#include "site/site_details.h"

#include <cwctype>
#include <system_error>
#include <vector>

namespace tarnellcd {
namespace {

namespace fs = std::filesystem;

// A name as the system resolves it: absolute, through links and "..", the
// part that does not exist yet as written; on Windows in one case.
fs::path resolved(const fs::path& path)
{
    std::error_code error;
    fs::path whole = fs::absolute(path, error);
    if (error)
        whole = path;
    fs::path real = fs::weakly_canonical(whole, error);
    if (error)
        real = whole.lexically_normal();
#ifdef _WIN32
    std::wstring folded = real.native();
    for (wchar_t& c : folded)
        c = static_cast<wchar_t>(std::towlower(c));
    return fs::path(folded);
#else
    return real;
#endif
}

// The same file by either name, whether it exists yet or not.
bool sameFile(const fs::path& a, const fs::path& b)
{
    std::error_code error;
    return fs::equivalent(a, b, error) || resolved(a) == resolved(b);
}

// "tarnellcd" as the PDF writer keeps the creator: after its mark.
const std::string kPdfCreator = "(\xFE\xFF" + pdfInfoText("tarnellcd");

} // namespace

int recordCopiesIn(std::string_view bytes)
{
    if (bytes.starts_with("%PDF-")) {
        // Right after the code, which ends the title: never in the site's
        // name, which comes before it.
        const std::optional<std::string> code = recordCodeIn(bytes);
        const std::string mark =
            pdfInfoText(", kod " + code.value_or("") + ", egzemplarze: 2") + ")";
        return code && bytes.find(mark) != std::string_view::npos ? 2 : 1;
    }
    return bytes.find("<meta name=\"tarnellcd-copies\" content=\"2\">") != std::string_view::npos
               ? 2
               : 1;
}

bool isWholeRecord(std::string_view bytes)
{
    std::string_view end = bytes;
    while (!end.empty() && (end.back() == '\n' || end.back() == '\r' || end.back() == ' '))
        end.remove_suffix(1);
    if (bytes.starts_with("%PDF-"))
        return end.ends_with("%%EOF") && bytes.rfind("startxref") != std::string_view::npos;
    return end.ends_with("</html>");
}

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

std::optional<std::string> recordOutputRefusal(const std::vector<fs::path>& outputs,
                                               const fs::path& plan, const fs::path& journal,
                                               const std::string& code, int copies,
                                               const FileReader& read)
{
    const std::vector<std::pair<fs::path, const char*>> kept = {
        {plan, "to plan obiektu"},
        {journal, "to dziennik obiektu"},
        {lockPath(journal), "to blokada dziennika"},
        {detailsBeside(plan), "to dane obiektu do protokołu"},
        {recordSequenceBeside(plan), "to numeracja protokołów obiektu"},
        {lineMapBeside(plan), "to mapa linii obiektu"},
    };
    const std::optional<RecordCode> made = parseRecordCode(code);
    for (std::size_t i = 0; i < outputs.size(); ++i) {
        const fs::path& output = outputs[i];
        for (std::size_t j = 0; j < i; ++j)
            if (sameFile(output, outputs[j]))
                return utf8FromPath(output) + ": PDF i strona HTML nie mogą być jednym plikiem "
                                              "(nic nie zapisano)";
        for (const auto& [file, what] : kept)
            if (sameFile(output, file))
                return utf8FromPath(output) + ": " + what +
                       "; protokół nie zostanie zapisany w jego miejsce (nic nie zapisano)";
        const FileBytes there = read(output);
        if (there.kind == FileBytes::Kind::Missing)
            continue;
        if (there.kind == FileBytes::Kind::Unreadable)
            return utf8FromPath(output) + ": nie można odczytać (" + there.why +
                   "), więc nie wiadomo, czy to poprzedni protokół (nic nie zapisano)";
        if (!isOurRecord(there.bytes))
            return utf8FromPath(output) +
                   ": ten plik już jest i nie jest protokołem tego programu; podaj inną nazwę "
                   "(nic nie zapisano)";
        // A signed paper's file is replaced only by the same record made
        // again: its number, made of the same files.
        const std::optional<std::string> codeThere = recordCodeIn(there.bytes);
        const std::optional<RecordCode> was =
            codeThere ? parseRecordCode(*codeThere) : std::nullopt;
        if (made && codeThere != recordCodeText(*made))
            return utf8FromPath(output) + ": to " +
                   (was ? "protokół nr " + was->number +
                              (was->number == made->number ? " z innych plików" : "")
                        : std::string("wcześniejszy protokół")) +
                   ", a ten ma nr " + made->number +
                   "; protokół nie zastępuje innego, który mógł zostać podpisany: podaj inną "
                   "nazwę (nic nie zapisano)";
        // The same record is left as it is: it must be that record whole,
        // in the copies asked for now.
        if (made && !isWholeRecord(there.bytes))
            return utf8FromPath(output) +
                   ": ten protokół jest tu ucięty (niepełny); usuń go albo podaj inną "
                   "nazwę (nic nie zapisano)";
        if (made && recordCopiesIn(there.bytes) != copies)
            return utf8FromPath(output) + ": ten protokół ma tu " +
                   (recordCopiesIn(there.bytes) == 1 ? "1 egzemplarz" : "2 egzemplarze") +
                   ", a teraz zamówiono " + std::to_string(copies) +
                   "; nie zostanie zastąpiony, bo mógł zostać podpisany: usuń go albo podaj inną "
                   "nazwę (nic nie zapisano)";
    }
    return std::nullopt;
}

} // namespace tarnellcd
