#pragma once

#include "operations/site_places.h"
#include "site/site_plan.h"

#include <optional>
#include <string>
#include <vector>

namespace tarnellcd::cli {

// Where a site command works, from its --port values and the plan's line
// map beside it.
struct SitePorts {
    enum class Kind {
        One,    // one port, the plan's one line: as a plan of one line always was
        Places, // several places at once: a bench of bare ports, or the plan's lines
    };
    Kind kind = Kind::One;
    std::string port;              // One
    std::vector<SitePlace> places; // Places
};

// What --port gave and the line map holds, made into the ports to work:
// - bare ports for a plan of one line: one, or a bench of several;
// - LINE=PORT for a plan with lines: those lines, each on its port, the
//   map beside the plan updated with them (kept for the next run);
// - none for a plan with lines: every line the map has a port for.
// Two lines whose ports reach one device are refused. nullopt, having said
// why on stderr, with `exitCode` set, when the ports cannot serve the plan.
std::optional<SitePorts> sitePorts(const SitePlan& plan, const std::string& planPath,
                                   const std::vector<std::string>& given, int& exitCode);

} // namespace tarnellcd::cli
