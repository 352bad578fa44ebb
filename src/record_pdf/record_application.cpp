#include "record_pdf/record_application.h"

#include <QGuiApplication>

#include <cstdlib>

namespace tarnellcd {

std::unique_ptr<QCoreApplication> consoleApplication(int& argc, char** argv, bool writesPdf)
{
    if (!writesPdf)
        return std::make_unique<QCoreApplication>(argc, argv);
#ifndef _WIN32
    // The console shows no window: off the screen it writes the PDF with or
    // without a display, one named but out of reach (a stale ssh -X) too.
    const char* platform = std::getenv("QT_QPA_PLATFORM");
    if (!platform || !*platform)
        qputenv("QT_QPA_PLATFORM", "offscreen");
#endif
    return std::make_unique<QGuiApplication>(argc, argv);
}

} // namespace tarnellcd
