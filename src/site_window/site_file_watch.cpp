#include "site_window/site_file_watch.h"

#include "site_window/qt_text.h"

#include <QFileSystemWatcher>

namespace tarnellcd {

SiteFileWatch::SiteFileWatch(QObject* parent, std::function<bool()> planMayHaveChanged,
                             std::function<bool()> journalMayHaveChanged,
                             std::function<bool()> lineMapMayHaveChanged)
    : QObject(parent), m_planMayHaveChanged(std::move(planMayHaveChanged)),
      m_journalMayHaveChanged(std::move(journalMayHaveChanged)),
      m_lineMapMayHaveChanged(std::move(lineMapMayHaveChanged)),
      m_watcher(new QFileSystemWatcher(this))
{
    // The system's word is taken whatever the stamps say: a save within
    // the file system's time step may leave them as they were.
    const auto changed = [this] {
        rewatch();
        look(true);
    };
    connect(m_watcher, &QFileSystemWatcher::fileChanged, this, changed);
    connect(m_watcher, &QFileSystemWatcher::directoryChanged, this, changed);
    connect(&m_timer, &QTimer::timeout, this, [this] { look(false); });
    m_timer.start(1000);
}

void SiteFileWatch::watch(const std::filesystem::path& plan, const std::filesystem::path& journal,
                          const std::filesystem::path& lineMap)
{
    m_plan = plan;
    m_journal = journal;
    m_lineMap = lineMap;
    m_planStamp = stampOf(plan);
    m_journalStamp = stampOf(journal);
    m_lineMapStamp = stampOf(lineMap);
    m_planPending = m_journalPending = m_lineMapPending = false;
    if (!m_watcher->files().isEmpty())
        m_watcher->removePaths(m_watcher->files());
    if (!m_watcher->directories().isEmpty())
        m_watcher->removePaths(m_watcher->directories());
    rewatch();
}

SiteFileWatch::Stamp SiteFileWatch::stampOf(const std::filesystem::path& path)
{
    std::error_code error;
    const auto size = std::filesystem::file_size(path, error);
    if (error)
        return std::nullopt;
    const auto time = std::filesystem::last_write_time(path, error);
    if (error)
        return std::nullopt;
    return std::pair(size, time);
}

void SiteFileWatch::rewatch()
{
    // A spreadsheet saves by writing a new file in the old one's place, and
    // a journal or a line map is made at its first entry: the folder tells
    // of each.
    for (const auto& path : {m_plan, m_journal, m_lineMap}) {
        if (path.empty())
            continue;
        std::error_code unknown; // an unreachable share: watched at the next look
        if (!m_watcher->files().contains(textOf(path)) && std::filesystem::exists(path, unknown))
            m_watcher->addPath(textOf(path));
        if (!m_watcher->directories().contains(textOf(path.parent_path())))
            m_watcher->addPath(textOf(path.parent_path()));
    }
}

void SiteFileWatch::look(bool always)
{
    if (m_plan.empty())
        return;
    // What a caller could not take now is told again at the next look.
    const auto tell = [always](const std::filesystem::path& path, Stamp& seen, bool& pending,
                               const std::function<bool()>& told) {
        const Stamp now = stampOf(path);
        if (!always && !pending && now == seen)
            return;
        pending = !told();
        if (!pending)
            seen = now;
    };
    tell(m_plan, m_planStamp, m_planPending, m_planMayHaveChanged);
    tell(m_journal, m_journalStamp, m_journalPending, m_journalMayHaveChanged);
    tell(m_lineMap, m_lineMapStamp, m_lineMapPending, m_lineMapMayHaveChanged);
}

} // namespace tarnellcd
