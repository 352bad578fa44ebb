#include "operations/one_controller.h"

namespace tarnellcd {
namespace {

using Outcome = OneControllerSearch::Outcome;

std::optional<Outcome> scanTrouble(const ScanResult& scan)
{
    if (scan.stopped)
        return Outcome::Stopped;
    if (scan.busy)
        return Outcome::Busy;
    if (scan.portLost)
        return Outcome::PortLost;
    return std::nullopt;
}

} // namespace

OneControllerSearch findOneController(SerialLink& link, int windowMs, std::optional<int> askFirst,
                                      const std::function<void(const ScanProgress&)>& progress,
                                      const std::function<bool()>& stop)
{
    OneControllerSearch search;
    if (askFirst)
        search.scan = scanLine(link, *askFirst, *askFirst, windowMs, progress, stop);
    if (!askFirst || (controllerCount(search.scan) == 0 && !scanTrouble(search.scan)))
        search.scan = scanLine(link, 1, kLastAddress, windowMs, progress, stop);
    if (const auto trouble = scanTrouble(search.scan)) {
        search.outcome = *trouble;
        return search;
    }
    const std::size_t controllers = controllerCount(search.scan);
    if (controllers > 1) {
        search.outcome = Outcome::Several;
        return search;
    }
    if (!drainLine(link, stop)) {
        search.outcome = stop && stop()  ? Outcome::Stopped
                         : link.isOpen() ? Outcome::Busy
                                         : Outcome::PortLost;
        return search;
    }
    search.outcome = controllers == 0 ? Outcome::None : Outcome::One;
    for (const ScanFinding& finding : search.scan.findings)
        if (finding.kind == ScanFinding::Kind::Reply)
            search.address = finding.address;
    return search;
}

} // namespace tarnellcd
