/*
 * Hands out rows to places in rounds and works each round's rows in parallel, one thread per
 * place. Seating picks the rows on the run's own thread and marks them taken for good; the front
 * is then asked about the round, skips are written, and the workers start. Each worker writes only
 * its own PlaceWork, read once all threads have been waited for. An end kept in the result takes
 * its place out of later rounds, and the loop finishes when no working place has a row left.
 */
#include "operations/site_places.h"

#include "operations/row_run.h"
#include "site/row_state.h"

#include <QThread>
#include <algorithm>
#include <exception>
#include <stdexcept>

#include <memory>

namespace tarnellcd {
namespace {

using Kind = SiteRunEnd::Kind;

// Which row each place takes next, in the plan's order.
class Seating {
  public:
    // m_taken is sized from m_toDo, not from the moved-from parameter, so m_toDo must stay
    // declared before m_taken.
    explicit Seating(std::vector<const PlanRow*> toDo)
        : m_toDo(std::move(toDo)), m_taken(m_toDo.size(), false)
    {
    }

    // The next row for `place` nobody has taken; the row at the factory
    // address only once it is the last of them (a fresh controller there
    // could not be told from its own).
    const PlanRow* take(const SitePlace& place, std::optional<int> factory)
    {
        const PlanRow* last = nullptr;
        std::size_t lastAt = 0;
        for (std::size_t at = 0; at < m_toDo.size(); ++at) {
            const PlanRow* row = m_toDo[at];
            if (m_taken[at] || (place.line && row->line != *place.line))
                continue;
            // With rows at 1, 2 and 3 on a bench and factory address 1, three calls give 2, 3 and
            // then 1: row 1 is only remembered while another row is free.
            if (factory && addressByte(row->settings) == *factory) {
                last = row;
                lastAt = at;
                continue;
            }
            m_taken[at] = true;
            return row;
        }
        if (last && untakenOf(place) == 1) {
            m_taken[lastAt] = true;
            return last;
        }
        return nullptr;
    }

  private:
    // Those `place` may take: its line's, or any on a bench.
    std::size_t untakenOf(const SitePlace& place) const
    {
        std::size_t count = 0;
        for (std::size_t at = 0; at < m_toDo.size(); ++at)
            count += !m_taken[at] && (!place.line || m_toDo[at]->line == *place.line);
        return count;
    }

    std::vector<const PlanRow*> m_toDo;
    std::vector<bool> m_taken;
};

// One place's row on its own thread; what it made of the place, and what
// it threw (a journal that refused), kept for the run to throw once every
// place has finished.
struct PlaceWork {
    std::optional<SiteRunEnd> end;
    std::exception_ptr error;
};

// A failed row outranks a failed port wherever each stands: {Port, none, RowFailed} gives
// RowFailed. Places without an end ran out of rows and count as done.
Kind endOfAll(const std::vector<std::optional<SiteRunEnd>>& ends)
{
    for (const auto& end : ends)
        if (end && end->kind == Kind::RowFailed)
            return Kind::RowFailed;
    for (const auto& end : ends)
        if (end && end->kind == Kind::Port)
            return Kind::Port;
    return Kind::AllDone;
}

} // namespace

PlacesRunEnd runPlaces(const SitePlan& plan, JournalFile& journal, const PlacesRunOptions& options,
                       PlacesFront& front)
{
    if (options.places.empty())
        throw std::invalid_argument("no place to set controllers up at");
    // lock is not used again, but holding it in a variable keeps the journal locked until the
    // function returns.
    const auto [lock, read] = takeJournal(journal, options.holder);
    if (const std::string damaged = damagedLinesText(journal.path(), read); !damaged.empty())
        front.warn(damaged);
    const std::vector<const PlanRow*> toDo = rowsToDo(plan, read.entries);
    if (toDo.empty())
        return {Kind::NothingToDo, {}};
    const std::size_t count = options.places.size();
    std::vector<SiteRunOptions> placeOptions;
    for (const SitePlace& place : options.places) {
        const auto factory = place.factoryAddress ? place.factoryAddress : options.factoryAddress;
        placeOptions.push_back({place.port, 0, factory,
                                place.windowMs ? place.windowMs : options.windowMs, options.holder,
                                options.planOnDisk});
        if (!factory)
            continue;
        // Only rows this place could take are held against its factory address. Every place is
        // checked before the first round, so a fault at the last one still stops the run with
        // nothing sent.
        std::vector<const PlanRow*> its;
        for (const PlanRow* row : toDo)
            if (!place.line || row->line == *place.line)
                its.push_back(row);
        if (const auto fault = factoryAddressFault(plan, read.entries, its, *factory))
            throw std::invalid_argument(faultText(plan, *fault) + "; nic nie zostało wysłane");
    }
    const auto planOnDisk = [&options] { return !options.planOnDisk || options.planOnDisk(); };

    JournalWriter writer(journal);
    Seating seating(toDo);
    PlacesRunEnd result{Kind::AllDone, std::vector<std::optional<SiteRunEnd>>(count)};
    for (;;) {
        if (!planOnDisk())
            return {Kind::PlanChanged, result.places};
        std::vector<PlaceSeat> seats;
        // Lower places choose first. A place left without a row gets no end and is tried again
        // next round.
        for (std::size_t place = 0; place < count; ++place)
            if (!result.places[place])
                if (const PlanRow* row =
                        seating.take(options.places[place], placeOptions[place].factoryAddress))
                    seats.push_back({place, row});
        if (seats.empty())
            return {endOfAll(result.places), result.places};
        const auto skipped = front.round(seats);
        if (!skipped)
            return {front.place(0).stopRequested() ? Kind::Stopped : Kind::Ended, result.places};
        if (!planOnDisk())
            return {Kind::PlanChanged, result.places};

        // Read afresh each round, so that what earlier rounds set up counts in the site's
        // addresses and the row states.
        const Journal now = writer.read();
        const std::map<int, int> site = siteAddresses(plan, now.entries);
        // Full size from the start: workers hold pointers to their elements, so the vector must
        // not grow while they run.
        std::vector<PlaceWork> work(count);
        // QThreads: a serial port's notifiers live only on those.
        std::vector<std::unique_ptr<QThread>> workers;
        const auto runAt = [&](std::size_t place) {
            return RowRun{writer, placeOptions[place], front.place(place),
                          CommissionOptions{0, placeOptions[place].factoryAddress, site, false},
                          std::nullopt};
        };
        // The skipped first: a journal that refuses them throws before any
        // place works.
        for (const PlaceSeat& seat : seats)
            if (skipped->contains(seat.place))
                runAt(seat.place).skip(*seat.row);
        for (const PlaceSeat& seat : seats) {
            if (skipped->contains(seat.place))
                continue;
            RowRun run = runAt(seat.place);
            const bool ownFirst =
                mayAnswerAtItsAddress(rowStatus(*seat.row, now.entries).state, false);
            // The thread works on its own copy of run; row points into the plan and out into work,
            // and the wait below keeps both alive long enough.
            workers.emplace_back(
                QThread::create([run, row = seat.row, ownFirst, out = &work[seat.place]]() mutable {
                    // An exception leaving a thread's function would end the whole program.
                    try {
                        out->end = run.setUp(*row, ownFirst);
                    } catch (...) {
                        out->error = std::current_exception();
                    }
                }));
            workers.back()->start();
        }
        // Needed before work is read and before the QThreads are destroyed: destroying a running
        // one aborts the program.
        for (const auto& worker : workers)
            worker->wait();
        bool stopped = false;
        for (std::size_t place = 0; place < count; ++place) {
            if (work[place].error)
                std::rethrow_exception(work[place].error);
            const std::optional<SiteRunEnd>& end = work[place].end;
            if (!end)
                continue;
            if (end->kind == Kind::PlanChanged)
                return {Kind::PlanChanged, result.places};
            // Not stored as the place's end; the loop goes on so that other places' ends from this
            // round are still kept and told.
            if (end->kind == Kind::Stopped) {
                stopped = true;
                continue;
            }
            result.places[place] = end;
            front.placeEnded(place, *end);
        }
        // A stop asked for after the rows had finished is caught here, before a new round is asked
        // for.
        if (stopped || front.place(0).stopRequested())
            return {Kind::Stopped, result.places};
    }
}

} // namespace tarnellcd
