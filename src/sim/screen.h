#pragma once

#include "sim/controller.h"

#include <cstdio>

namespace tarnellcd::sim {

// The 4 x 20 display, decoded from Windows-1250, in a box.
void drawDisplay(std::FILE* out, const ControllerState& state);

// The settings in the units people use.
void drawSettings(std::FILE* out, const ControllerState& state);

} // namespace tarnellcd::sim
