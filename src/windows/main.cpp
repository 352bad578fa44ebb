#include "language/translate.h"
#include "link/port_list.h"
#include "settings/path_text.h"
#include "settings/settings_file.h"
#include "settings/settings_location.h"
#include "windows/error_report.h"
#include "windows/program_state.h"
#include "windows/unit1.h"
#include "windows/unit2.h"

#include <QApplication>

#include <memory>

int main(int argc, char** argv)
{
    using namespace tarnellcd;
    // The windows speak Polish on every system, the texts they share with
    // the console included.
    language::useLanguage(language::Language::Polish);
    std::unique_ptr<QApplication> app;
    try {
        app = std::make_unique<QApplication>(argc, argv);
        QApplication::setApplicationName(kApplicationTitle);
        ProgramState state;
        // Desktops match the window to its menu entry and icon by this name.
        QGuiApplication::setDesktopFileName(TARNELLCD_APP_ID);
        state.settingsPlace = settingsPlaceFor(
            settingsPathFor(pathFromUtf8(QCoreApplication::applicationFilePath().toStdString())));
        TForm1 form1(state);
        TForm2 form2(state, &form1, systemPortNames);
        form1.setPortWindow(&form2);
        form1.show();
        return QApplication::exec();
    } catch (const std::exception& e) {
        // Anything that escapes outside an event handler ends the program
        // after the report.
        if (app)
            showErrorReport(nullptr, e.what());
    }
    return 0;
}
