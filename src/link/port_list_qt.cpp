/*
 * Collects the port names Qt's QSerialPortInfo reports into plain strings, keeping Qt's order.
 */
#include "link/port_list.h"

#include <QSerialPortInfo>

namespace tarnellcd {

std::vector<std::string> systemPortNames()
{
    std::vector<std::string> names;
    for (const QSerialPortInfo& info : QSerialPortInfo::availablePorts())
        names.push_back(info.portName().toStdString());
    return names;
}

} // namespace tarnellcd
