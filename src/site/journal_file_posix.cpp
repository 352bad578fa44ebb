#include "site/journal_file.h"

#include "settings/path_text.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace tarnellcd {
namespace {

std::string reason() { return std::strerror(errno); }

class PosixJournal : public JournalDevice {
  public:
    explicit PosixJournal(const std::filesystem::path& path)
        : m_path(path), m_file(std::fopen(path.c_str(), "ab"))
    {
        if (!m_file)
            fail();
    }
    ~PosixJournal() override
    {
        if (m_file)
            std::fclose(m_file);
    }
    PosixJournal(const PosixJournal&) = delete;
    PosixJournal& operator=(const PosixJournal&) = delete;

    void write(std::string_view bytes) override
    {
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
        if (::fsync(::fileno(m_file)) != 0)
            fail();
    }

  private:
    [[noreturn]] void fail() const
    {
        throw JournalError("nie można zapisać dziennika " + utf8FromPath(m_path) + ": " + reason());
    }

    std::filesystem::path m_path;
    std::FILE* m_file;
};

std::filesystem::path lockPath(const std::filesystem::path& journal)
{
    std::filesystem::path path = journal;
    path += ".blokada";
    return path;
}

} // namespace

std::unique_ptr<JournalDevice> openJournalDevice(const std::filesystem::path& path)
{
    return std::make_unique<PosixJournal>(path);
}

JournalLock::JournalLock(const std::filesystem::path& journal, const std::string& holder)
{
    const std::filesystem::path path = lockPath(journal);
    const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0)
        throw JournalError("nie można zapisać dziennika " + utf8FromPath(journal) + ": " +
                           reason() + " (" + utf8FromPath(path) + ")");
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        char text[512] = {};
        const ssize_t n = ::pread(fd, text, sizeof text - 1, 0);
        ::close(fd);
        throw JournalError(
            "dziennik " + utf8FromPath(journal) + " jest w użyciu: " +
            (n > 0 ? std::string(text, static_cast<std::size_t>(n)) : std::string("inny program")));
    }
    if (::ftruncate(fd, 0) != 0 ||
        ::pwrite(fd, holder.data(), holder.size(), 0) != static_cast<ssize_t>(holder.size())) {
        // Who holds it is only a courtesy to the next run; the lock holds.
    }
    m_handle = fd;
}

JournalLock::~JournalLock()
{
    if (m_handle >= 0)
        ::close(static_cast<int>(m_handle));
}

} // namespace tarnellcd
