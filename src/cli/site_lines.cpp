/*
 * Turns the --port values, the plan's lines and the line map beside the plan into the ports a site
 * command works on. A plan without lines takes bare ports: one gives Kind::One, several give a
 * bench of places. A plan with lines takes LINE=PORT values, or with none given the ports already
 * in the map. Refusals go through refuse, which sets the exit code and returns nullopt; the map is
 * written only after the checks on names, ports and shared devices have passed.
 */
#include "cli/site_lines.h"

#include "language/translate.h"

#include "cli/exit_codes.h"
#include "link/port_description.h"
#include "settings/path_text.h"
#include "site/line_map.h"
#include "site/line_ports.h"

#include <algorithm>
#include <iostream>

namespace tarnellcd::cli {
namespace {

struct Given {
    std::optional<std::string> line; // LINE=PORT
    std::string port;
};

// Split at the first '=': "A=COM3" gives line A and port COM3, "COM3" gives no line. Further '='
// signs stay in the port, and "A=" gives an empty port, which sitePorts refuses for a plan with
// lines.
Given parseGiven(const std::string& text)
{
    const auto equals = text.find('=');
    if (equals == std::string::npos)
        return {std::nullopt, text};
    return {text.substr(0, equals), text.substr(equals + 1)};
}

std::string linesList(const SitePlan& plan)
{
    std::string list;
    for (const std::string& line : plan.lines())
        list += (list.empty() ? "" : ", ") + line;
    return list;
}

// The device a port reaches; an adapter named by its serial number is the
// port it is on now.
PortResolver portResolver()
{
    return [](const std::string& port) { return adapterDevice(port, describeSystemPorts); };
}

// Returns the empty result itself, so that sitePorts can say why and leave in one statement.
std::optional<SitePorts> refuse(const std::string& text, int& exitCode)
{
    std::cerr << text << std::endl;
    exitCode = kExitBadInput;
    return std::nullopt;
}

} // namespace

std::optional<SitePorts> sitePorts(const SitePlan& plan, const std::string& planPath,
                                   const std::vector<std::string>& given, int& exitCode)
{
    std::vector<Given> ports;
    for (const std::string& text : given)
        ports.push_back(parseGiven(text));
    // A mix of bare and LINE=PORT values sets both flags, so it is refused whichever kind of plan
    // this is.
    const bool named =
        std::ranges::any_of(ports, [](const Given& g) { return g.line.has_value(); });
    const bool bare = std::ranges::any_of(ports, [](const Given& g) { return !g.line; });
    if (!plan.hasLines()) {
        if (named)
            return refuse(tr_("the plan has no linia column: give --port PORT, or several for "
                              "a bench of adapters"),
                          exitCode);
        if (ports.empty())
            return refuse(tr_("give the line's port: --port PORT"), exitCode);
        if (ports.size() == 1)
            return SitePorts{SitePorts::Kind::One, ports.front().port, {}};
        // Two places on one device would drive one line twice at once.
        LineMap bench;
        // The bench borrows a line map only for the device check, with made-up names counted from
        // 1: the second port is "miejsce 2".
        for (std::size_t at = 0; at < ports.size(); ++at)
            bench.lines["miejsce " + std::to_string(at + 1)].port = ports[at].port;
        if (const auto fault = samePortFault(bench, portResolver()))
            return refuse(*fault + "; nic nie zostało wysłane", exitCode);
        SitePorts places{SitePorts::Kind::Places, {}, {}};
        for (const Given& g : ports)
            places.places.push_back({g.port, std::nullopt});
        return places;
    }
    if (bare)
        return refuse(fill(tr_("the plan's rows are on lines {1}: give each its port as --port "
                               "LINE=PORT"),
                           {linesList(plan)}),
                      exitCode);
    const std::filesystem::path mapPath = lineMapBeside(pathFromUtf8(planPath));
    // No map to read counts as an empty one. From here each given value has a line name, since
    // bare ones were refused above; the dereferences of g.line rely on that.
    LineMap map = readLineMapFile(mapPath).value_or(LineMap{});
    std::vector<std::string> chosen;
    for (const Given& g : ports) {
        const std::vector<std::string> lines = plan.lines();
        if (std::ranges::find(lines, *g.line) == lines.end())
            return refuse(fill(tr_("the plan has no line \"{1}\"; its lines: {2}"),
                               {*g.line, linesList(plan)}),
                          exitCode);
        if (g.port.empty())
            return refuse(fill(tr_("--port {1}=: the port is missing"), {*g.line}), exitCode);
        // Only the port is replaced, so a factory address or window kept for the line stays. For a
        // line given twice the last port wins: A=COM3 then A=COM4 leaves COM4.
        map.lines[*g.line].port = g.port;
        chosen.push_back(*g.line);
    }
    // A line the plan no longer has drives nothing.
    LineMap planned;
    // Used for the check alone. It holds each planned line with a port, not just those given now:
    // with B kept on COM3, giving only A=COM3 is refused.
    for (const std::string& line : plan.lines())
        if (map.lines.contains(line))
            planned.lines[line] = map.lines.at(line);
    if (const auto fault = samePortFault(planned, portResolver()))
        return refuse(*fault + "; nic nie zostało wysłane", exitCode);
    if (!ports.empty()) {
        // The whole map is written, so entries for lines this plan does not have are kept in the
        // file.
        writeLineMap(mapPath, map);
        std::cerr << fill(tr_("the lines' ports are kept in {1}"), {utf8FromPath(mapPath)})
                  << std::endl;
    } else {
        for (const std::string& line : plan.lines())
            if (map.lines.contains(line))
                chosen.push_back(line);
        if (chosen.empty())
            return refuse(fill(tr_("no line of the plan has a port: give --port LINE=PORT, or "
                                   "keep them in {1}"),
                               {utf8FromPath(mapPath)}),
                          exitCode);
        for (const std::string& line : plan.lines())
            if (!map.lines.contains(line))
                std::cerr << fill(tr_("line {1} has no port in {2}: its rows are left for "
                                      "another run"),
                                  {line, utf8FromPath(mapPath)})
                          << std::endl;
    }
    SitePorts places{SitePorts::Kind::Places, {}, {}};
    // Places follow the order of the plan's lines, not of the --port values, and a name repeated
    // in chosen adds no second place.
    for (const std::string& line : plan.lines()) {
        if (std::ranges::find(chosen, line) == chosen.end())
            continue;
        // The lookup cannot miss: a name gets into chosen only once the map has an entry for it.
        const LineSettings& settings = map.lines.at(line);
        places.places.push_back({settings.port, line, settings.factoryAddress, settings.windowMs});
    }
    return places;
}

} // namespace tarnellcd::cli
