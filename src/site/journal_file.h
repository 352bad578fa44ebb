#pragma once

#include "protocol/errors.h"
#include "site/journal.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

namespace tarnellcd {

// A journal that cannot be read, written or taken: the message says which
// file and why.
class JournalError : public UserError {
  public:
    using UserError::UserError;
};

// Where an entry's bytes go: the file opened for appending. Each call
// throws JournalError when the system refuses it.
class JournalDevice {
  public:
    virtual ~JournalDevice() = default;
    virtual void write(std::string_view bytes) = 0;
    virtual void flush() = 0; // out of the program's buffers
    virtual void sync() = 0;  // onto the disk itself
};

using JournalOpener = std::function<std::unique_ptr<JournalDevice>(const std::filesystem::path&)>;

// The system's file, opened for appending (created when missing).
std::unique_ptr<JournalDevice> openJournalDevice(const std::filesystem::path& path);

// Keeps a second run off a journal while one uses it: an exclusive lock on
// a file beside it (JOURNAL.blokada), which says who holds it. The system
// lets go of the lock when the program ends, however it ends.
class JournalLock {
  public:
    // Throws JournalError naming the holder when another run holds it, or
    // why the lock file cannot be made. `holder`: who we are, for that text.
    JournalLock(const std::filesystem::path& journal, const std::string& holder);
    // Who `program` is while it holds a journal, for a second run to name:
    // "PROGRAM, proces 4321, od 2026-12-15 07:30:00".
    static std::string holderText(const std::string& program);
    ~JournalLock();
    JournalLock(const JournalLock&) = delete;
    JournalLock& operator=(const JournalLock&) = delete;

  private:
    std::intptr_t m_handle = -1;
};

// A journal being added to: every entry is on the disk (written, flushed,
// synced) before append() returns, so that nothing done after it can be
// lost from the record. A last line cut short is ended first, so that it
// never swallows the next entry.
class JournalFile {
  public:
    explicit JournalFile(std::filesystem::path path, JournalOpener open = openJournalDevice);

    // What the journal holds now (empty when there is none); throws
    // JournalError when it exists but cannot be read.
    Journal read() const;

    // Throws JournalError when it cannot be written, or when checkHeader()
    // would.
    void append(const JournalEntry& entry);

    // Throws JournalError when the file holds something the program's
    // entries cannot follow: a header of a spreadsheet's own (saved again
    // there), a header cut short, or blank lines with no byte order mark.
    // Nothing to say of a journal that is missing or empty.
    void checkHeader() const;

    const std::filesystem::path& path() const { return m_path; }

  private:
    std::filesystem::path m_path;
    JournalOpener m_open;
};

// A plan's journal beside it: plan.csv keeps it in plan-dziennik.csv.
std::filesystem::path journalBeside(const std::filesystem::path& plan);

// "dziennik PATH, wiersze 5, 9: uszkodzone wpisy pominięte" for the lines
// read() left out; empty when there are none.
std::string damagedLinesText(const std::filesystem::path& path, const Journal& journal);

} // namespace tarnellcd
