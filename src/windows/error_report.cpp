/*
 * Turns exceptions from event handlers into a modal error box: guarded catches what a handler
 * throws and hands its text to showErrorReport, which has reportText finish the sentence.
 */
#include "windows/error_report.h"

#include <QMessageBox>

namespace tarnellcd {

std::string reportText(const std::string& message)
{
    // Compared as unsigned, a last byte such as 0xB3 (the end of "ó" in UTF-8) ranks above '.', so
    // the text gets its full stop.
    if (message.empty() || static_cast<unsigned char>(message.back()) <= '.')
        return message;
    return message + ".";
}

void showErrorReport(QWidget* parent, const std::string& message)
{
    QMessageBox box(QMessageBox::Critical, QString::fromUtf8(kApplicationTitle),
                    QString::fromStdString(reportText(message)), QMessageBox::Ok, parent);
    box.setWindowModality(Qt::ApplicationModal);
    box.exec();
}

bool guarded(QWidget* parent, const std::function<void()>& handler)
{
    try {
        handler();
        return true;
    } catch (const std::exception& e) {
        // No exception may cross the event loop; this is where they stop.
        showErrorReport(parent, e.what());
        return false;
    }
}

} // namespace tarnellcd
