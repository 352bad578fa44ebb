#pragma once

namespace tarnellcd {

// A serial line's format, as a port or a serial device server reports it.
struct LineFormat {
    long baud = 0;
    int dataBits = 0;
    char parity = '?';   // 'N'one, 'E'ven, 'O'dd, 'M'ark, 'S'pace
    int stopBits = 0;    // 1 or 2; 15 for one and a half
    bool rtsCts = false; // hardware flow control
    bool xonXoff = false;
    bool operator==(const LineFormat&) const = default;
};

// What the controller speaks: 9600 baud, 8 data bits, no parity, 1 stop
// bit, no flow control.
inline constexpr LineFormat kControllerLine{9600, 8, 'N', 1, false, false};

} // namespace tarnellcd
