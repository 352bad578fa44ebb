#pragma once

#include <optional>
#include <string>

namespace tarnellcd::sim {

// The line as the program at the other end has set up its side of the
// pseudo-terminal. A pty carries speed, stop bits and flow control as the
// program asks, but always 8 data bits and no parity, so those two are not
// reported here.
struct LineSettings {
    long baud = 0; // bits per second; 0 when the speed code is not a known one
    int stopBits = 1;
    bool rtsCts = false; // hardware flow control
    bool ixon = false;   // XON/XOFF on output
    bool ixoff = false;  // XON/XOFF on input
};

// Reads the settings through the master side, which Linux answers with the
// device side's; nullopt when the terminal cannot be asked.
std::optional<LineSettings> readLineSettings(int masterFd);

// {"baud":9600,"stop_bits":1,"rtscts":false,"ixon":false,"ixoff":false}
std::string lineSettingsJson(const LineSettings& settings);

} // namespace tarnellcd::sim
