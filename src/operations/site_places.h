#pragma once

#include "operations/site_run.h"

#include <cstddef>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace tarnellcd {

// A place a controller is set up at: a port of its own, and the line whose
// rows it takes (none: a bench, any row not done).
struct SitePlace {
    std::string port;
    std::optional<std::string> line;
    // The line's own, where its line map keeps them; else the run's.
    std::optional<int> factoryAddress{};
    std::optional<int> windowMs{};
};

// A round: the row each place takes, for the person to load.
struct PlaceSeat {
    std::size_t place; // index into the places, from 0
    const PlanRow* row;
};

// What a front end does for a run over several places at once. `round` is
// asked on the run's own thread; every other call may come from any place's
// worker at the same time, and must take care of that itself.
class PlacesFront {
  public:
    virtual ~PlacesFront() = default;
    // The person loads the places; the places not to work this round (their
    // rows written down as skipped), or nullopt to end the run.
    virtual std::optional<std::set<std::size_t>> round(const std::vector<PlaceSeat>& seats) = 0;
    // The front of one place's row, for the run over one line to talk to.
    virtual SiteRunFront& place(std::size_t place) = 0;
    // A place stopped (its port, or its row went wrong): the rest go on.
    virtual void placeEnded(std::size_t place, const SiteRunEnd& end) = 0;
    virtual void warn(const std::string& text) = 0;
};

struct PlacesRunOptions {
    std::vector<SitePlace> places;
    std::optional<int> factoryAddress;
    std::optional<int> windowMs;
    std::string holder;
    std::function<bool()> planOnDisk;
};

struct PlacesRunEnd {
    SiteRunEnd::Kind kind =
        SiteRunEnd::Kind::AllDone; // AllDone, NothingToDo, Ended, Stopped, PlanChanged
    // Each place's own end where it stopped before the run did.
    std::vector<std::optional<SiteRunEnd>> places;
};

// Sets up the plan's rows (checked clean) at several places at once, round
// by round: each place still working takes its next row (a bench place the
// next row of the plan nobody has taken, a line's place the next of its
// line's rows), the person loads them (`round`), and each place then works
// its row on its own link and thread, every other address of the site
// asked on its port first. The journal is held from start to end and
// written by one writer, each entry whole and on the disk before its
// place's next step. A place whose port fails, or whose row goes wrong,
// stops; the others go on. A stop asked for ends every place's search with
// nothing sent, or lets the row being written finish and be recorded.
// Throws as runSite does.
PlacesRunEnd runPlaces(const SitePlan& plan, JournalFile& journal, const PlacesRunOptions& options,
                       PlacesFront& front);

} // namespace tarnellcd
