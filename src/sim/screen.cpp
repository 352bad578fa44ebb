/*
 * Prints a controller's state as text to the stream given, flushing after each drawing so that it
 * shows at once.
 */
#include "sim/screen.h"

#include "protocol/cp1250.h"
#include "protocol/device_settings.h"

namespace tarnellcd::sim {

void drawDisplay(std::FILE* out, const ControllerState& state)
{
    std::fprintf(out, "+--------------------+\n");
    for (const std::string& line : state.lines)
        std::fprintf(out, "|%s|\n", decodeCp1250(line).c_str());
    std::fprintf(out, "+--------------------+\n");
    std::fflush(out);
}

void drawSettings(std::FILE* out, const ControllerState& state)
{
    // The confirmation byte comes from a frame unchecked: 1..4 index items 0..3, while 0 or 5
    // prints "?" instead of reading outside the list.
    const bool known = state.confirmation >= 1 && state.confirmation <= 4;
    // Tenths become seconds: a gate timeout of 75 prints as 7.5 s.
    std::fprintf(out,
                 "address %u, gate timeout %.1f s, alarm %.1f s, delay %u, lock open %.1f s, "
                 "confirmation %s\n",
                 state.address, state.gateTimeout / 10.0, state.alarmTime / 10.0, state.delay,
                 state.openTime / 10.0,
                 known ? std::string(kConfirmationItems[state.confirmation - 1]).c_str() : "?");
    std::fflush(out);
}

} // namespace tarnellcd::sim
