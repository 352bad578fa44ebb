#include "site/journal_file.h"

#include "settings/path_text.h"

#include <fstream>
#include <iterator>

namespace tarnellcd {
namespace {

std::string fileBytes(const std::filesystem::path& path)
{
    std::error_code error;
    if (!std::filesystem::exists(path, error))
        return {};
    if (std::filesystem::is_directory(path, error))
        throw JournalError("dziennik " + utf8FromPath(path) + " to folder, nie plik");
    std::ifstream in(path, std::ios::binary);
    if (!in)
        throw JournalError("nie można odczytać dziennika " + utf8FromPath(path));
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

} // namespace

JournalFile::JournalFile(std::filesystem::path path, JournalOpener open)
    : m_path(std::move(path)), m_open(std::move(open))
{
}

Journal JournalFile::read() const { return readJournal(fileBytes(m_path)); }

void JournalFile::append(const JournalEntry& entry)
{
    const std::string before = fileBytes(m_path);
    std::string bytes;
    if (before.find_first_not_of("\xEF\xBB\xBF \t\r\n") == std::string::npos) {
        bytes = before.empty() ? journalHeader() : "\n" + journalHeader().substr(3);
    } else if (!takesOurLines(before)) {
        throw JournalError("dziennik " + utf8FromPath(m_path) +
                           " ma inny nagłówek niż ten programu (zapisany ponownie w arkuszu?): "
                           "dopisane wpisy nie dałyby się odczytać; podaj nowy plik (--journal)");
    } else if (before.back() != '\n') {
        bytes = "\n"; // the end of a line cut short
    }
    bytes += journalLine(entry);
    const std::unique_ptr<JournalDevice> device = m_open(m_path);
    device->write(bytes);
    device->flush();
    device->sync();
}

std::string damagedLinesText(const std::filesystem::path& path, const Journal& journal)
{
    if (journal.damagedLines.empty())
        return {};
    std::string lines;
    for (const int line : journal.damagedLines)
        lines += (lines.empty() ? "" : ", ") + std::to_string(line);
    return "dziennik " + utf8FromPath(path) +
           (journal.damagedLines.size() == 1 ? ", wiersz " : ", wiersze ") + lines +
           ": uszkodzony wpis pominięty (ucięty albo zmieniony poza programem)";
}

} // namespace tarnellcd
