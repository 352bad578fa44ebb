/*
 * Chooses between a log file chime and a sounding one when systemChime is called; an empty
 * variable counts as unset.
 */
#include "site_window/chime.h"

#include "settings/path_text.h"

#include <QApplication>
#include <QTimer>

#include <cstdlib>
#include <fstream>
#include <string>

#ifdef _WIN32
#include <windows.h>
#endif

namespace tarnellcd {

Chime systemChime()
{
    if (const char* log = std::getenv("TARNELLCD_CHIME_LOG"); log && *log) {
        // The stream is a temporary, so the file is opened, appended to and closed within each
        // chime.
        return [path = std::string(log)](bool done) {
            std::ofstream(pathFromUtf8(path), std::ios::app) << (done ? "done" : "wrong") << '\n';
        };
    }
    return [](bool done) {
#ifdef _WIN32
        MessageBeep(done ? MB_OK : MB_ICONHAND);
#else
        QApplication::beep();
        if (!done)
            QTimer::singleShot(250, [] { QApplication::beep(); });
#endif
    };
}

} // namespace tarnellcd
