/*
 * Adds entries to a CSV journal so that each one is on the disk before the caller goes on.
 * JournalFile::append reads the whole file again, refuses a header its lines would not fit under,
 * works out what must come before the entry, then hands everything to a JournalDevice in one
 * write, followed by flush and sync. Reading and writing share no open file: the device lives only
 * for the one append. The opener is passed in, so another device can stand in for the C library's.
 */
#include "site/journal_file.h"

#include "settings/path_text.h"
#include "site/journal_system.h"

#include <cerrno>
#include <cstring>
#include <fstream>
#include <iterator>

#ifdef _WIN32
#include <process.h>
// Gives holderText one name, ::getpid(), to call on both systems.
#define getpid _getpid
#else
#include <unistd.h>
#endif

namespace tarnellcd {
namespace {

// The system's file through the C library: its own buffer, flushed, then
// synced by the system's call.
class StdioJournal : public JournalDevice {
  public:
    // When opening is refused, fail() throws from the constructor; the destructor then does not
    // run, and with a null m_file there is nothing to close.
    explicit StdioJournal(const std::filesystem::path& path)
        : m_path(path), m_file(openForAppending(path))
    {
        if (!m_file)
            fail();
    }
    ~StdioJournal() override
    {
        if (m_file)
            std::fclose(m_file);
    }
    StdioJournal(const StdioJournal&) = delete;
    StdioJournal& operator=(const StdioJournal&) = delete;

    void write(std::string_view bytes) override
    {
        // A short count means that only part of the bytes was taken, so anything but the full size
        // counts as failure.
        if (std::fwrite(bytes.data(), 1, bytes.size(), m_file) != bytes.size())
            fail();
    }
    void flush() override
    {
        if (std::fflush(m_file) != 0)
            fail();
    }
    void sync() override
    {
        if (!syncToDisk(m_file))
            fail();
    }

  private:
    [[noreturn]] void fail() const
    {
        // Taken first, because building the message below may itself change errno.
        const int error = errno;
        throw JournalError("nie można zapisać dziennika " + utf8FromPath(m_path) + ": " +
                           std::strerror(error) + refusalHint(error));
    }

    std::filesystem::path m_path;
    std::FILE* m_file;
};

// A missing file reads as no bytes, just like an empty one, so callers treat both as a journal not
// yet begun.
std::string fileBytes(const std::filesystem::path& path)
{
    std::error_code error;
    if (!std::filesystem::exists(path, error))
        return {};
    // On some systems a folder opens as a stream and yields nothing, which would pass for an empty
    // journal.
    if (std::filesystem::is_directory(path, error))
        throw JournalError("dziennik " + utf8FromPath(path) + " to folder, nie plik");
    // Binary, so that line ends and the mark arrive as the bytes they are on disk.
    std::ifstream in(path, std::ios::binary);
    if (!in)
        throw JournalError("nie można odczytać dziennika " + utf8FromPath(path));
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

constexpr std::string_view kMark = "\xEF\xBB\xBF";

// A byte order mark and nothing but blank lines after it: a journal with no
// entries, whose header can follow, UTF-8 still told by the mark.
bool blankAfterMark(std::string_view bytes)
{
    return bytes.starts_with(kMark) &&
           bytes.find_first_not_of(" \t\r\n", kMark.size()) == std::string_view::npos;
}

void refuseForeignHeader(const std::filesystem::path& path, std::string_view bytes)
{
    // The empty case has to come first: takesOurLines expects bytes that are not empty.
    if (bytes.empty() || blankAfterMark(bytes) || takesOurLines(bytes))
        return;
    std::string_view first = bytes.substr(0, bytes.find('\n'));
    if (first.starts_with(kMark))
        first.remove_prefix(kMark.size());
    // A header cut short is one line with no line break whose text, the mark aside, matches the
    // journal's header from just after its mark. Only then may the message advise deleting the
    // file, as it can hold no entry.
    const bool cutShort = !first.empty() && journalHeader().find(first) == kMark.size() &&
                          bytes.find('\n') == std::string_view::npos;
    throw JournalError(
        "dziennik " + utf8FromPath(path) +
        (cutShort ? " ma ucięty nagłówek i żadnego wpisu: usuń ten plik"
                  : " ma inny nagłówek niż ten programu (zapisany ponownie w arkuszu?): "
                    "dopisane wpisy nie dałyby się odczytać; podaj nowy plik (--journal)"));
}

} // namespace

std::unique_ptr<JournalDevice> openJournalDevice(const std::filesystem::path& path)
{
    return std::make_unique<StdioJournal>(path);
}

std::filesystem::path lockPath(const std::filesystem::path& journal)
{
    std::filesystem::path path = journal;
    // Added to the whole name, extension kept: plan-dziennik.csv gives plan-dziennik.csv.blokada.
    path += ".blokada";
    return path;
}

void JournalFile::checkHeader() const { refuseForeignHeader(m_path, fileBytes(m_path)); }

JournalFile::JournalFile(std::filesystem::path path, JournalOpener open)
    : m_path(std::move(path)), m_open(std::move(open))
{
}

// Does not check the header, so a journal that append() would refuse can still be read.
Journal JournalFile::read() const { return readJournal(fileBytes(m_path)); }

void JournalFile::append(const JournalEntry& entry)
{
    const std::string before = fileBytes(m_path);
    // Checked at each append, not just once, since the file may have been changed between two
    // entries.
    refuseForeignHeader(m_path, before);
    std::string bytes;
    // An empty file gets the full header. One with only a mark and blanks gets a line break, then
    // the header without its own mark, as a second mark would become part of the first cell.
    // Otherwise only an unfinished last line needs ending.
    if (before.empty())
        bytes = journalHeader();
    else if (blankAfterMark(before))
        bytes = "\n" + journalHeader().substr(kMark.size());
    else if (before.back() != '\n')
        bytes = "\n"; // the end of a line cut short
    bytes += journalLine(entry);
    // Opened only after the checks, so that a refused journal is left untouched.
    const std::unique_ptr<JournalDevice> device = m_open(m_path);
    device->write(bytes);
    // The order matters: sync covers what the system already has, so bytes still in the program's
    // buffer would be missed without the flush before it.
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

std::string JournalLock::holderText(const std::string& program)
{
    return program + ", proces " + std::to_string(::getpid()) + ", od " + journalTime();
}

std::filesystem::path journalBeside(const std::filesystem::path& plan)
{
    // Only the last extension is dropped: plan.v2.csv gives plan.v2-dziennik.csv.
    std::filesystem::path journal = plan.stem(); // in the system's own form, Polish letters kept
    journal += "-dziennik.csv";
    return plan.parent_path() / journal;
}

} // namespace tarnellcd
