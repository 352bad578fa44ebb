#pragma once

#include <string>

namespace tarnellcd::sim {

// A pseudo-terminal pair standing in for a serial port: programs open
// devicePath() as their port; the simulator reads and writes the master.
// The simulator keeps the device end open too, in raw mode, so that the
// line has no echo and the master stays readable between client sessions.
// It starts at 1200 baud, two stop bits, RTS/CTS and XON/XOFF on: the
// program that opens it has to set up the line it wants.
class PseudoTerminal {
  public:
    PseudoTerminal(); // throws std::system_error
    ~PseudoTerminal();
    PseudoTerminal(const PseudoTerminal&) = delete;
    PseudoTerminal& operator=(const PseudoTerminal&) = delete;

    int masterFd() const { return m_master; }

    // From now on the device end takes no bytes: a program's open works, its
    // writes wait, as with an adapter whose driver is stuck.
    void stallDeviceOutput();
    const std::string& devicePath() const { return m_devicePath; }

  private:
    int m_master = -1;
    int m_device = -1;
    std::string m_devicePath;
};

} // namespace tarnellcd::sim
