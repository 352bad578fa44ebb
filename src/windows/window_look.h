#pragma once

#include <QFont>
#include <QIcon>

class QGroupBox;
class QPushButton;
class QRect;
class QWidget;

namespace tarnellcd {

// "MS Sans Serif" at 11 px where it exists, else a sans of close metrics.
QFont formFont();

// "Courier New" at 11 px where it exists, else Liberation Mono.
QFont displayLineFont();

// The program's icon for its windows, drawn here: a padlock on a gate bar.
QIcon programIcon();

// A group box as the forms were drawn for: a thin frame with the caption
// set into its top line.
QGroupBox* makeGroupBox(QWidget* parent, const char* name, const QRect& geometry,
                        const char* caption);

// A button of the graphic kind: never takes the focus, carries no shortcut
// and is no default button, so Enter does nothing.
QPushButton* makeSpeedButton(QWidget* parent, const char* name, const QRect& geometry,
                             const char* caption);

// A fixed-size window with the system menu and close box only.
void makeFixedWindow(QWidget& window, int clientWidth, int clientHeight);

} // namespace tarnellcd
