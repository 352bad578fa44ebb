// What the site window knows of the plan's lines: each line's port, kept
// in the line map beside the plan.
#include "site/site_state.h"

#include "protocol/device_settings.h"
#include "settings/path_text.h"

#include <algorithm>

namespace tarnellcd {

std::filesystem::path SiteState::lineMapPath() const
{
    return hasPlan() ? lineMapBeside(m_path) : std::filesystem::path();
}

// An absent line and one kept with an empty port both answer empty; choosePort compares against
// this to see whether a choice changes anything.
std::string SiteState::linePort(const std::string& line) const
{
    const auto found = m_lineMap.lines.find(line);
    return found == m_lineMap.lines.end() ? std::string() : found->second.port;
}

std::string SiteState::lineNote() const
{
    if (!hasPlan() || !m_plan.hasLines())
        return {};
    // Told before the port check: a map that failed to read leaves m_lineMap empty, so
    // samePortFault would have no ports to compare.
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

// A position in this list becomes the place's index in a run, because choosePlaces fills m_places
// from it in the same order.
std::vector<LinePlace> SiteState::linePlaces() const
{
    std::vector<LinePlace> places;
    if (!hasPlan() || !m_plan.hasLines())
        return places;
    for (const std::string& line : m_plan.lines())
        if (const auto found = m_lineMap.lines.find(line); found != m_lineMap.lines.end())
            places.push_back(
                {line, found->second.port, found->second.factoryAddress, found->second.windowMs});
    return places;
}

// The pointer leads into m_audit or m_lineAudits; takeLineAudits clears the latter, so don't hold
// it across a journal read.
const SiteAudit* SiteState::auditOf(const std::string& line) const
{
    if (!m_plan.hasLines())
        return line.empty() && m_audit ? &*m_audit : nullptr;
    const auto found = m_lineAudits.find(line);
    return found == m_lineAudits.end() ? nullptr : &found->second;
}

void SiteState::takeLineAudits()
{
    m_lineAudits.clear();
    // Walked from the journal's end, so the first audit met for a line is its newest and older
    // ones are skipped: entries A, B, A give the last A and then B. Row 0 marks an audit entry.
    if (!m_plan.hasLines())
        return;
    // Each line's last audit: the audit of every line at once writes one
    // entry a line, the console's of one line one.
    for (auto entry = m_journal.rbegin(); entry != m_journal.rend(); ++entry)
        if (entry->row == 0 && !m_lineAudits.contains(entry->line))
            m_lineAudits.emplace(entry->line, auditFromEntry(m_plan, *entry));
}

std::string SiteState::linesAuditLegend() const
{
    std::string legend;
    for (const std::string& line : m_plan.lines()) {
        const SiteAudit* audit = auditOf(line);
        if (!audit)
            continue;
        const SitePlan rows = m_plan.ofLine(line);
        // True when at least one of the line's planned addresses is absent from its audit: rows at
        // 10 and 11 with only 10 in the audit give true.
        const bool unnamed =
            std::any_of(rows.rows.begin(), rows.rows.end(), [&](const PlanRow& row) {
                return std::none_of(audit->lines.begin(), audit->lines.end(),
                                    [&](const AuditLine& heard) {
                                        return heard.address == addressByte(row.settings);
                                    });
            });
        // The namespace is spelled out because inside the class the plain name finds the member
        // auditLegend, which takes no arguments.
        legend += (legend.empty() ? "" : "\n") + lineText(line) + ": " +
                  tarnellcd::auditLegend(*audit, unnamed);
    }
    return legend;
}

// The old map and note go first, so a failed read leaves no ports rather than outdated ones. A
// missing file is no fault: the map is just empty. The bytes are kept whatever their kind, for
// lineMapEvent to compare with.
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
        // When readLineMap throws, the assignment never happens and the map stays empty; the note
        // then makes choosePort refuse changes.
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
    // Worked on a copy: m_lineMap itself changes only through takeLineMap, once the file has been
    // written and read back. Copying the whole map also keeps entries for lines the plan no longer
    // has.
    LineMap map = m_lineMap;
    // Clearing the port drops the whole entry, its factoryAddress and windowMs included; changing
    // it to another port leaves those two as they were.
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
    // Content equal to what was last taken orders nothing, so a repeated notice doesn't refresh
    // the port fields.
    if (now == m_lineMapBytes)
        return orders;
    takeLineMap(std::move(now));
    orders.portsAnew = true;
    return orders;
}

} // namespace tarnellcd
