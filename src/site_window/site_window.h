#pragma once

#include "link/port_description.h"
#include "settings/settings_location.h"
#include "site/site_state.h"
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

class QCheckBox;
class QComboBox;
class QFrame;
class QLabel;
class QListWidget;
class QProgressBar;
class QPushButton;
class QSpinBox;
class QTableView;

namespace tarnellcd {

class SiteFileWatch;

// The ports the port field offers, each shown by its label and chosen by
// the name it opens by.
using PortDescriber = std::function<std::vector<PortDescription>()>;

// A whole site in a window: a plan's rows with their state from the
// journal, set up one controller at a time (as `site commission`), the
// line audited against the plan (as `site audit`), and the record made.
// What the window knows between events is its SiteState; the widgets show
// it and send it the person's, the disk's and the work's events.
class SiteWindow : public QMainWindow {
  public:
    SiteWindow(const SettingsPlace& mainSettings, const SettingsPlace& memory,
               PortDescriber describePorts, Chime chime);
    ~SiteWindow() override;

    // Reads and checks the plan at `path` and shows it, faults and all;
    // false, said in the window, when it cannot be read or work is in hand.
    bool openPlan(const std::filesystem::path& path);
    // The last plan shown, where there was one; one that cannot be read now
    // leaves the window empty, saying why.
    void openLastPlan();
    // The folder whose guide Pomoc opens (the program's own unless said).
    void setProgramFolder(const std::filesystem::path& folder) { m_programFolder = folder; }

  protected:
    void closeEvent(QCloseEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;

  private:
    QWidget* buildCentral();
    void buildMenus();
    QWidget* buildPortBar();
    // One port field per line of a plan with lines, the one port's field
    // for a plan without; filled from the line map.
    void showLinePorts();
    void fillLinePorts(bool evenTyped = false);
    void keepLineMap(const LineMap& map);
    // A bar and a verdict per line audited at once.
    void startLinesAudit();
    void showLineVerdicts(const std::vector<LineAudited>& lines);
    QWidget* buildPanel();
    QWidget* buildWorkBar();
    QWidget* buildPlaces();
    // The places' panel as the state has them: a row each, made anew when
    // their number changes.
    void showPlaces(bool newRound = false);
    void startPlaces();
    void placesGo();
    LineWorkEvents workEvents();

    // Carries out what the state orders after an event, then shows it.
    void apply(const SiteOrders& orders);
    void showPlan();
    void refresh();
    void showPanel(std::size_t index);
    void offer();
    void choosePlan();
    void faultClicked(int index);
    void selectRow(std::optional<std::size_t> index);
    std::optional<std::size_t> selectedRow() const;
    bool planFileEvent();
    bool journalEvent();
    bool lineMapEvent();

    // The port to open: the field's text, or the name of the offered port
    // whose label it holds.
    std::string port();
    bool savePort();
    bool portGiven();
    void runSelected(bool redo);
    void startRun(std::optional<std::size_t> alone);
    void stopWork();
    void workEnded(const WorkOutcome& outcome);
    // The site's details kept beside the plan, asked in a dialog; false when
    // none were given (cancelled, or the kept file could not be read).
    bool editDetails();
    // The record beside the plan as PDF and HTML, the PDF handed to the
    // system's viewer; the details asked first when none are kept.
    void makeRecord();
    void openGuide();
    void say(const std::string& text);
    std::string holder() const;

    SettingsPlace m_mainSettings;
    WindowMemory m_memory;
    PortDescriber m_describePorts;
    Chime m_chime;
    std::filesystem::path m_programFolder;

    SiteState m_state;
    RowTableModel* m_model;
    std::unique_ptr<LineWork> m_work;
    SiteFileWatch* m_files = nullptr;

    QLabel* m_portLabel = nullptr;
    QComboBox* m_port = nullptr;
    QWidget* m_linesBar = nullptr;
    std::vector<QWidget*> m_lineWidgets;       // the fields and their labels
    std::vector<QComboBox*> m_linePorts;       // in the plan's order of lines
    std::vector<std::string> m_linePortsLines; // the lines they are for
    QLabel* m_lineNote = nullptr;
    QFrame* m_placesPanel = nullptr;
    QWidget* m_placesGrid = nullptr;
    QPushButton* m_placesGo = nullptr;
    QPushButton* m_placesEnd = nullptr;
    struct PlaceRowWidgets {
        QCheckBox* take;
        QLabel* row;
        QLabel* step;
        QLabel* outcome;
    };
    std::vector<PlaceRowWidgets> m_placeRows;
    QWidget* m_lineAudits = nullptr;
    std::vector<QWidget*> m_lineAuditWidgets;
    std::vector<QProgressBar*> m_lineBars; // in the order of the places audited
    std::vector<QLabel*> m_lineVerdicts;
    QSpinBox* m_factory = nullptr; // 0: none
    QListWidget* m_faults = nullptr;
    QLabel* m_journalNote = nullptr;
    QLabel* m_diskNote = nullptr;
    QLabel* m_auditLegend = nullptr;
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
};

} // namespace tarnellcd
