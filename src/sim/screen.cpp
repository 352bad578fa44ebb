/*
 * Renders a controller's state as plain text, the display as a box and the settings as one
 * translated line. Each call flushes, so a reader on a pipe sees it at once.
 */
#include "sim/screen.h"

#include "language/translate.h"
#include "protocol/cp1250.h"
#include "protocol/device_settings.h"

namespace tarnellcd::sim {

void drawDisplay(std::FILE* out, const ControllerState& state)
{
    std::fprintf(out, "+--------------------+\n");
    // Nothing pads or cuts here: the right edge lines up only while a line decodes to 20
    // characters.
    for (const std::string& line : state.lines)
        std::fprintf(out, "|%s|\n", decodeCp1250(line).c_str());
    std::fprintf(out, "+--------------------+\n");
    std::fflush(out);
}

namespace {

// Integer arithmetic, no rounding: 15 gives "1.5", 7 gives "0.7".
std::string tenths(unsigned value)
{
    return std::to_string(value / 10) + "." + std::to_string(value % 10);
}

} // namespace

void drawSettings(std::FILE* out, const ControllerState& state)
{
    // Guards the index below: 1 to 4 become 0 to 3, anything else prints "?".
    const bool known = state.confirmation >= 1 && state.confirmation <= 4;
    const std::string text =
        fill(tr_("address {1}, gate timeout {2} s, alarm {3} s, delay {4}, lock open {5} s, "
                 "confirmation {6}"),
             {std::to_string(state.address), tenths(state.gateTimeout), tenths(state.alarmTime),
              std::to_string(state.delay), tenths(state.openTime),
              known ? kConfirmationItems[state.confirmation - 1] : std::string_view("?")});
    std::fprintf(out, "%s\n", text.c_str());
    std::fflush(out);
}

} // namespace tarnellcd::sim
