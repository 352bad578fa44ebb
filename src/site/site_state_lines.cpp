// What the site window knows of the plan's lines: each line's port, kept
// in the line map beside the plan.
#include "site/site_state.h"

#include "settings/path_text.h"

namespace tarnellcd {

std::filesystem::path SiteState::lineMapPath() const
{
    return hasPlan() ? lineMapBeside(m_path) : std::filesystem::path();
}

std::string SiteState::linePort(const std::string& line) const
{
    const auto found = m_lineMap.lines.find(line);
    return found == m_lineMap.lines.end() ? std::string() : found->second.port;
}

std::string SiteState::lineNote() const
{
    if (!hasPlan() || !m_plan.hasLines())
        return {};
    if (!m_lineMapNote.empty())
        return m_lineMapNote;
    // Only the plan's lines: one the plan no longer has keeps its port in
    // the map and takes no device from anyone.
    LineMap planned;
    for (const std::string& line : m_plan.lines())
        if (const auto found = m_lineMap.lines.find(line); found != m_lineMap.lines.end())
            planned.lines.insert(*found);
    if (const auto fault = samePortFault(planned, m_resolve))
        return *fault + ": nic nie zostanie wysłane ani sprawdzone.";
    return {};
}

void SiteState::takeLineMap(FileBytes bytes)
{
    m_lineMapBytes = std::move(bytes);
    m_lineMap = {};
    m_lineMapNote.clear();
    switch (m_lineMapBytes.kind) {
    case FileBytes::Kind::Missing:
        break;
    case FileBytes::Kind::Unreadable:
        m_lineMapNote = "Nie można odczytać mapy linii " + utf8FromPath(lineMapPath()) + ": " +
                        m_lineMapBytes.why;
        break;
    case FileBytes::Kind::Read:
        try {
            m_lineMap = readLineMap(m_lineMapBytes.bytes);
        } catch (const LineMapError& error) {
            m_lineMapNote = "Mapa linii " + utf8FromPath(lineMapPath()) + ": " + error.what();
        }
        break;
    }
}

SiteOrders SiteState::choosePort(const std::string& line, const std::string& port)
{
    SiteOrders orders;
    // A map that could not be read is not written over from the fields.
    if (!hasPlan() || !m_plan.hasLines() || !m_lineMapNote.empty() || linePort(line) == port)
        return orders;
    LineMap map = m_lineMap;
    if (port.empty())
        map.lines.erase(line);
    else
        map.lines[line].port = port;
    orders.keepLineMap = std::move(map);
    return orders;
}

SiteOrders SiteState::lineMapEvent()
{
    SiteOrders orders;
    if (!hasPlan())
        return orders;
    FileBytes now = m_read(lineMapPath());
    if (now == m_lineMapBytes)
        return orders;
    takeLineMap(std::move(now));
    orders.portsAnew = true;
    return orders;
}

} // namespace tarnellcd
