#pragma once

#include <QCoreApplication>

#include <memory>

namespace tarnellcd {

// The application object of a console program: a QGuiApplication when it
// is to write a record's PDF (fonts and the PDF writer need one), on the
// "offscreen" platform where Linux has no display and the user named no
// platform; otherwise a QCoreApplication.
std::unique_ptr<QCoreApplication> consoleApplication(int& argc, char** argv, bool writesPdf);

} // namespace tarnellcd
