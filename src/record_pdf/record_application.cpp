#include "record_pdf/record_application.h"

#include <QGuiApplication>

#include <cstdlib>

namespace tarnellcd {

std::unique_ptr<QCoreApplication> consoleApplication(int& argc, char** argv, bool writesPdf)
{
    if (!writesPdf)
        return std::make_unique<QCoreApplication>(argc, argv);
#ifndef _WIN32
    // A console on a machine without a display still writes the PDF.
    const auto unset = [](const char* name) {
        const char* value = std::getenv(name);
        return !value || !*value;
    };
    if (unset("QT_QPA_PLATFORM") && unset("DISPLAY") && unset("WAYLAND_DISPLAY"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
#endif
    return std::make_unique<QGuiApplication>(argc, argv);
}

} // namespace tarnellcd
