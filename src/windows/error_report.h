#pragma once

#include <QString>

#include <exception>
#include <functional>
#include <string>

class QWidget;

namespace tarnellcd {

// The application title: the task bar's text and the caption of error boxes.
inline constexpr const char* kApplicationTitle = "Orvend Tarnel v1.0";

// The message as the error box shows it: a full stop is appended unless the
// message is empty or ends in a byte that sorts at or before '.'.
std::string reportText(const std::string& message);

// Shows the error box: an OK button, the error icon, the application title,
// the other windows disabled while it is up.
void showErrorReport(QWidget* parent, const std::string& message);

// Runs one event handler; an exception it lets out ends there and is shown
// in the error box, and the program goes on. Returns false when it did.
bool guarded(QWidget* parent, const std::function<void()>& handler);

} // namespace tarnellcd
