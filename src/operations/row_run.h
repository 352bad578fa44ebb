#pragma once

// The steps of a site run that a run over one line and a run over several
// places share: the journal written ahead, one row set up on a port opened
// for it.

#include "operations/site_run.h"
#include "site/journal_file.h"

#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace tarnellcd {

// The site's journal, written by one writer at a time: each entry whole and
// on the disk before the worker that wrote it goes on.
class JournalWriter {
  public:
    explicit JournalWriter(JournalFile& file) : m_file(file) {}
    void append(const JournalEntry& entry);
    Journal read() const;

  private:
    JournalFile& m_file;
    mutable std::mutex m_mutex;
};

JournalEntry entryFor(const PlanRow& row, const std::string& port);

// The journal held for the run, and what it holds.
std::pair<std::unique_ptr<JournalLock>, Journal> takeJournal(JournalFile& journal,
                                                             const std::string& holder);

// One row after another, each on a port opened for it.
struct RowRun {
    JournalWriter& journal;
    const SiteRunOptions& options;
    SiteRunFront& front;
    CommissionOptions commission;

    // The row written down as skipped, nothing sent.
    void skip(const PlanRow& row);
    // Sets up `row` (commissionRow), its start and its outcome each on the
    // disk before the next step; what it makes of the run, nothing when it
    // goes on.
    std::optional<SiteRunEnd> setUp(const PlanRow& row, bool ownAddressFirst);
    bool planStillOnDisk() const { return !options.planOnDisk || options.planOnDisk(); }
    // A factory address taken since the run began serves the rows from
    // `toDo` on, unless a row of them may not follow it (factoryAddressFault
    // by the journal as it stands now): then the search stays as it was for
    // the rest of the run, and the front is told why, once.
    void takeFactoryAddress(const SitePlan& plan, std::vector<const PlanRow*> toDo);

    std::optional<int> refusedFactory;
};

} // namespace tarnellcd
