/*
 * Checks that each line a plan needs has a port and that no two of them share a device.
 * lineMapFaults cuts the map down to the plan's lines and passes it to samePortFault, which
 * compares the keys portDeviceKey builds, not the names as typed. Only a name that is neither a
 * usable network address nor a COM name goes to the resolver. Nothing is kept between calls.
 */
#include "site/line_ports.h"

#include "remote/network_address.h"
#include "settings/path_text.h"
#include "site/site_plan.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <system_error>
#include <vector>

namespace tarnellcd {
namespace {

std::string upper(std::string text)
{
    std::ranges::transform(text, text.begin(),
                           [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    return text;
}

// "COM5" for "com5", "\\.\COM5" or "COM05"; nullopt for no COM name.
std::optional<std::string> comName(std::string_view port)
{
    if (port.starts_with("\\\\.\\"))
        port.remove_prefix(4);
    if (port.size() < 4 || upper(std::string(port.substr(0, 3))) != "COM")
        return std::nullopt;
    const std::string_view digits = port.substr(3);
    // Three digits at most keep std::stoi in range, and the size check above leaves it at least
    // one. The trip through a number drops leading zeros: "COM05" gives 5, then "COM5".
    if (digits.size() > 3 ||
        !std::ranges::all_of(digits, [](char c) { return c >= '0' && c <= '9'; }))
        return std::nullopt;
    return "COM" + std::to_string(std::stoi(std::string(digits)));
}

} // namespace

std::string systemPortDevice(const std::string& port)
{
    std::error_code error;
    // A path whose last part does not exist is not an error to weakly_canonical: what exists is
    // resolved and the rest is appended.
    const std::filesystem::path device =
        std::filesystem::weakly_canonical(pathFromUtf8(port), error);
    return error ? port : utf8FromPath(device);
}

std::string portDeviceKey(const std::string& port, const PortResolver& resolve)
{
    // An address with a fault falls through and is keyed like any other name. The "tcp " and
    // "device " prefixes keep the kinds of key from colliding.
    if (const auto network = networkAddress(port); network && network->fault.empty()) {
        std::string host = network->host;
        std::ranges::transform(host, host.begin(),
                               [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
        return "tcp " + host + " " + std::to_string(network->port);
    }
    if (const auto com = comName(port))
        return *com;
    const std::string device = resolve(port);
    // A name the resolver finds a COM port for (an adapter by its serial
    // number) is that port.
    if (const auto com = comName(device))
        return *com;
    return "device " + device;
}

std::optional<std::string> samePortFault(const LineMap& map, const PortResolver& resolve)
{
    // Points into `map` instead of copying its entries, so it must not outlive this call.
    std::vector<std::pair<std::string, const std::pair<const std::string, LineSettings>*>> seen;
    for (const auto& line : map.lines) {
        const std::string key = portDeviceKey(line.second.port, resolve);
        const auto first =
            std::ranges::find_if(seen, [&](const auto& s) { return s.first == key; });
        if (first == seen.end()) {
            seen.emplace_back(key, &line);
            continue;
        }
        // Stops at the first clash: of three lines on one port, only the first two are named.
        const auto& [name, settings] = *first->second;
        return lineText(name) + " i " + lineText(line.first) + " mają jedno urządzenie: „" +
               settings.port + "” i „" + line.second.port +
               "” to ten sam port; każda linia RS-485 musi mieć własny";
    }
    return std::nullopt;
}

std::vector<std::string> lineMapFaults(const SitePlan& plan, const LineMap& map,
                                       const PortResolver& resolve)
{
    std::vector<std::string> faults;
    for (const std::string& line : plan.lines())
        if (!map.lines.count(line))
            faults.push_back("w mapie linii brak linii " + (line.empty() ? "bez nazwy" : line) +
                             " planu: dopisz " + lineSection(line) + " z jej port=");
    LineMap planned; // a line the plan no longer has is no fault
    for (const std::string& line : plan.lines())
        if (const auto kept = map.lines.find(line); kept != map.lines.end())
            planned.lines.insert(*kept);
    if (auto fault = samePortFault(planned, resolve))
        faults.push_back(std::move(*fault));
    return faults;
}

} // namespace tarnellcd
