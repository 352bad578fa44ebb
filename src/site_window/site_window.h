#pragma once

#include "settings/settings_location.h"
#include "site/journal.h"
#include "site/site_plan.h"
#include "site_window/chime.h"
#include "site_window/line_work.h"
#include "site_window/row_table_model.h"
#include "site_window/window_memory.h"

#include <QMainWindow>

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class QComboBox;
class QFileSystemWatcher;
class QFrame;
class QLabel;
class QListWidget;
class QProgressBar;
class QPushButton;
class QSpinBox;
class QTableView;

namespace tarnellcd {

using PortLister = std::function<std::vector<std::string>()>;

// A whole site in a window: a plan's rows with their state from the
// journal, set up one controller at a time (as `site commission`), the
// line audited against the plan (as `site audit`), and the record made.
class SiteWindow : public QMainWindow {
  public:
    SiteWindow(const SettingsPlace& mainSettings, const SettingsPlace& memory, PortLister listPorts,
               Chime chime);
    ~SiteWindow() override;

    // Reads and checks the plan at `path` and shows it; false, said in the
    // window, when it cannot be read.
    bool openPlan(const std::filesystem::path& path);
    // The last plan, where there was one and it is still there.
    void openLastPlan();
    // The folder whose guide Pomoc opens (the program's own unless said).
    void setProgramFolder(const std::filesystem::path& folder) { m_programFolder = folder; }

  protected:
    void closeEvent(QCloseEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;

  private:
    void buildMenus();
    QWidget* buildPortBar();
    QWidget* buildPanel();
    QWidget* buildWorkBar();

    void choosePlan();
    void readJournal();
    void planFileChanged();
    void offerReread();
    void showFaults();
    void faultClicked(int index);
    void selectRow(std::optional<std::size_t> index);
    std::optional<std::size_t> selectedRow() const;

    std::string port();
    bool savePort();
    bool readyToSend();
    void runSelected();
    void runAgain();
    void startRun(int row);
    void askRow(const PlanRow& row);
    void answer(SiteRunFront::Answer answer);
    void rowEnded(const PlanRow& row, const JournalEntry& entry);
    void audit();
    // The site's details kept beside the plan, asked in a dialog; false when
    // none were given (cancelled, or the kept file could not be read).
    bool editDetails();
    // The record beside the plan as PDF and HTML, the PDF handed to the
    // system's viewer; the details asked first when none are kept.
    void makeRecord();
    void openGuide();
    void stopWork();
    void workEnded(const std::optional<SiteRunEnd>& end, const std::optional<SiteAudit>& audit,
                   const std::string& error);
    void setBusy(bool busy);
    // Work on the line, or the panel asking for a row's controller: no other
    // work starts and no plan is read meanwhile.
    bool inHand() const;
    void say(const std::string& text);
    std::string holder() const;

    SettingsPlace m_mainSettings;
    WindowMemory m_memory;
    PortLister m_listPorts;
    Chime m_chime;

    std::filesystem::path m_planPath;
    std::filesystem::path m_programFolder;
    SitePlan m_plan;
    std::vector<JournalEntry> m_journal;
    RowTableModel* m_model;
    std::unique_ptr<LineWork> m_work;
    std::optional<int> m_namedRow; // asked in the window before a run of this row alone
    bool m_planChangedMeanwhile = false;
    bool m_closeWhenEnded = false;

    QComboBox* m_port = nullptr;
    QSpinBox* m_factory = nullptr; // 0: none
    QListWidget* m_faults = nullptr;
    QLabel* m_journalNote = nullptr;
    QTableView* m_table = nullptr;
    QFrame* m_panel = nullptr;
    QLabel* m_prompt = nullptr;
    QPushButton* m_go = nullptr;
    QLabel* m_step = nullptr;
    QProgressBar* m_progress = nullptr;
    QPushButton* m_run = nullptr;
    QPushButton* m_audit = nullptr;
    QPushButton* m_record = nullptr;
    QPushButton* m_stop = nullptr;
    QFileSystemWatcher* m_watcher = nullptr;
};

} // namespace tarnellcd
