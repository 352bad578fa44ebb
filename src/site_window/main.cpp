/*
 * Starts Qt, sets its texts to Polish and builds the window on two settings files that lie beside
 * the program. The plan named by the first argument is opened, or else the last one kept, and the
 * event loop runs until the window is done.
 */
#include "link/port_description.h"
#include "settings/path_text.h"
#include "settings/settings_location.h"
#include "site_window/site_language.h"
#include "site_window/site_window.h"
#include "windows/error_report.h"

#include <QApplication>

#include <memory>

int main(int argc, char** argv)
{
    using namespace tarnellcd;
    // Declared outside the try so that the handler can still use it: an error box needs a living
    // QApplication, and this stays null when constructing it was what failed.
    std::unique_ptr<QApplication> app;
    try {
        app = std::make_unique<QApplication>(argc, argv);
        if (!speakPolish(*app))
            qWarning("Qt's Polish texts (qtbase_pl.qm) not found: its own buttons stay English");
        QApplication::setApplicationName("Obiekt");
        QGuiApplication::setDesktopFileName(TARNELLCD_OBIEKT_APP_ID);
        // Beside the main window's program and its settings file, whose
        // port this window reads and saves.
        const auto folder = pathFromUtf8(QCoreApplication::applicationDirPath().toStdString());
        SiteWindow window(settingsPlaceFor(folder / "tarnellcd.ini"),
                          settingsPlaceFor(folder / "tarnellcd-obiekt.ini"), describeSystemPorts,
                          systemChime());
        window.show();
        const QStringList arguments = QCoreApplication::arguments();
        if (arguments.size() > 1)
            window.openPlan(pathFromUtf8(arguments.at(1).toStdString()));
        else
            window.openLastPlan();
        return QApplication::exec();
    } catch (const std::exception& e) {
        if (app)
            showErrorReport(nullptr, e.what());
    }
    return 0;
}
