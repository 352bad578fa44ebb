/*
 * Reads a terminal's termios settings into LineSettings and writes them as one JSON object for the
 * log.
 */
#include "sim/line_settings.h"

#include <termios.h>

#include <array>
#include <utility>

namespace tarnellcd::sim {
namespace {

// A speed_t is a code that need not equal the baud rate, so this table translates it; a speed
// without a row here comes out of baudOf as 0.
constexpr std::array<std::pair<speed_t, long>, 19> kSpeeds{{
    {B50, 50},       {B75, 75},         {B110, 110},       {B134, 134},       {B150, 150},
    {B200, 200},     {B300, 300},       {B600, 600},       {B1200, 1200},     {B1800, 1800},
    {B2400, 2400},   {B4800, 4800},     {B9600, 9600},     {B19200, 19200},   {B38400, 38400},
    {B57600, 57600}, {B115200, 115200}, {B230400, 230400}, {B460800, 460800},
}};

long baudOf(speed_t code)
{
    for (const auto& [known, baud] : kSpeeds)
        if (known == code)
            return baud;
    return 0;
}

const char* flag(bool on) { return on ? "true" : "false"; }

} // namespace

std::optional<LineSettings> readLineSettings(int masterFd)
{
    termios line{};
    if (::tcgetattr(masterFd, &line) != 0)
        return std::nullopt;
    // The speed is the output one; a different input speed would not show. CSTOPB set means two
    // stop bits, clear means one.
    return LineSettings{baudOf(::cfgetospeed(&line)), (line.c_cflag & CSTOPB) ? 2 : 1,
                        (line.c_cflag & CRTSCTS) != 0, (line.c_iflag & IXON) != 0,
                        (line.c_iflag & IXOFF) != 0};
}

std::string lineSettingsJson(const LineSettings& settings)
{
    // Nothing needs escaping, as the values are just numbers and the words true and false.
    return "{\"baud\":" + std::to_string(settings.baud) +
           ",\"stop_bits\":" + std::to_string(settings.stopBits) +
           ",\"rtscts\":" + flag(settings.rtsCts) + ",\"ixon\":" + flag(settings.ixon) +
           ",\"ixoff\":" + flag(settings.ixoff) + "}";
}

} // namespace tarnellcd::sim
