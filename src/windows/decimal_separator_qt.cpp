/*
 * Asks Qt's system locale for the decimal separator on every call.
 */
#include "windows/program_state.h"

#include <QLocale>

namespace tarnellcd {

std::string decimalSeparator() { return QLocale::system().decimalPoint().toStdString(); }

} // namespace tarnellcd
