#pragma once

class QCoreApplication;

namespace tarnellcd {

// The site window speaks Polish on every system: its own texts, those it
// shares with the console, and Qt's own (the buttons of its boxes, the file
// dialog, a text field's menu), read from qtbase_pl.qm in translations/
// beside the program (the zip) or where Qt keeps its translations (the
// .deb's dependency). False where neither holds it: Qt's own texts then
// stay English. The main window takes none of it: its texts are its own.
bool speakPolish(QCoreApplication& app);

} // namespace tarnellcd
