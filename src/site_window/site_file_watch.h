#pragma once

#include <QObject>
#include <QTimer>

#include <filesystem>
#include <functional>
#include <optional>
#include <utility>

class QFileSystemWatcher;

namespace tarnellcd {

// Tells when the plan's file, its journal or its line map may have changed: the system's
// word (a spreadsheet's save, another program's entry), and a look at both
// every second, for a folder whose system says nothing (a network share).
// Whether the bytes did change is the caller's to compare; a caller that
// cannot look now returns false, and is told again at the next look.
class SiteFileWatch : public QObject {
  public:
    SiteFileWatch(QObject* parent, std::function<bool()> planMayHaveChanged,
                  std::function<bool()> journalMayHaveChanged,
                  std::function<bool()> lineMapMayHaveChanged);

    void watch(const std::filesystem::path& plan, const std::filesystem::path& journal,
               const std::filesystem::path& lineMap);
    // Tells of every file now: called once a box of the window's own has
    // closed, during which the system's word may have come.
    void lookNow() { look(true); }

  private:
    using Stamp = std::optional<std::pair<std::uintmax_t, std::filesystem::file_time_type>>;
    static Stamp stampOf(const std::filesystem::path& path);
    // Tells of each file whose stamp moved, or of all when `always`.
    void look(bool always);
    void rewatch();

    std::function<bool()> m_planMayHaveChanged;
    std::function<bool()> m_journalMayHaveChanged;
    std::function<bool()> m_lineMapMayHaveChanged;
    QFileSystemWatcher* m_watcher;
    QTimer m_timer;
    std::filesystem::path m_plan;
    std::filesystem::path m_journal;
    std::filesystem::path m_lineMap;
    Stamp m_planStamp;
    Stamp m_journalStamp;
    Stamp m_lineMapStamp;
    bool m_planPending = false; // told, and not taken yet
    bool m_journalPending = false;
    bool m_lineMapPending = false;
};

} // namespace tarnellcd
