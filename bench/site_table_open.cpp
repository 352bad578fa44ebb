// A plan of 246 rows (a full line) opened in the site window until its
// table is painted, and a plan of 500 rows with a fault in each until its
// table and fault list are; each beside a bare QTableView (and a
// QListWidget of the faults) showing the same texts, built and painted in
// the same run. Medians of RUNS.
// Target: at most 1.5 x the bare view.
// Usage: build/bench/site_table_open [RUNS]   (QT_QPA_PLATFORM=offscreen works)
#include "settings/path_text.h"
#include "site/site_plan.h"
#include "site_window/site_window.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QListWidget>
#include <QStandardItemModel>
#include <QTableView>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

using namespace tarnellcd;
namespace fs = std::filesystem;

namespace {

std::string planOf(int rows, bool faulty)
{
    std::string text = "nazwa;adres;bramka;alarm;linia1;linia2;linia3;linia4\n";
    for (int row = 0; row < rows; ++row)
        text += "Brama " + std::to_string(row) + ";" + std::to_string(row % 246 + 1) + ";" +
                (faulty ? "999" : "7,5") + ";8;Witamy;Brama;Proszę czekać;koniec\n";
    return text;
}

double medianMs(int runs, const std::function<void()>& once)
{
    std::vector<double> times;
    for (int run = 0; run < runs; ++run) {
        QElapsedTimer timer;
        timer.start();
        once();
        times.push_back(static_cast<double>(timer.nsecsElapsed()) / 1e6);
    }
    std::ranges::sort(times);
    return times[times.size() / 2];
}

// Shows `widget` and has it painted.
void painted(QWidget& widget)
{
    widget.show();
    widget.repaint();
    QApplication::processEvents();
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 9;
    QTemporaryDir folder;
    const fs::path dir = pathFromUtf8(folder.path().toStdString());
    const SettingsPlace settings{dir / "tarnellcd.ini", false, {}};
    const SettingsPlace memory{dir / "tarnellcd-obiekt.ini", false, {}};
    for (const auto& [name, rows, faulty] :
         {std::tuple{"246 rows", 246, false}, std::tuple{"500 rows with faults", 500, true}}) {
        const std::string text = planOf(rows, faulty);
        const fs::path plan = dir / "plan.csv";
        std::ofstream(plan, std::ios::binary) << text;
        // The window is up before: what is timed is the plan's opening.
        SiteWindow site(
            settings, memory, [] { return std::vector<PortDescription>{}; }, [](bool) {});
        site.resize(900, 560);
        painted(site);
        const double window = medianMs(runs, [&] {
            site.openPlan(plan);
            painted(site);
        });
        // The same rows' texts in a bare view: the plan read, its table (and
        // its faults) put into items.
        const double bare = medianMs(runs, [&] {
            const SitePlan read = readPlan(text);
            QListWidget list;
            for (const PlanFault& fault : read.faults)
                list.addItem(QString::fromStdString(faultText(fault)));
            if (faulty)
                painted(list);
            QStandardItemModel model(static_cast<int>(read.rows.size()), 10);
            for (int row = 0; row < model.rowCount(); ++row) {
                const PlanRow& planRow = read.rows[static_cast<std::size_t>(row)];
                model.setItem(row, 0, new QStandardItem(QString::number(planRow.row)));
                model.setItem(row, 1, new QStandardItem(QString::fromStdString(planRow.name)));
                model.setItem(row, 5,
                              new QStandardItem(QString::fromStdString(rowSettingsText(planRow))));
                for (int line = 0; line < 4; ++line)
                    model.setItem(row, 6 + line,
                                  new QStandardItem(QString::fromStdString(
                                      planRow.lines[static_cast<std::size_t>(line)])));
            }
            QTableView view;
            view.setModel(&model);
            view.resize(900, 560);
            view.resizeColumnsToContents();
            painted(view);
        });
        std::printf("%s: the site window %.1f ms, a bare view %.1f ms (medians of %d): ratio %.2f "
                    "(target <= 1.5)\n",
                    name, window, bare, runs, window / bare);
    }
    return 0;
}
