#pragma once

#include <functional>

namespace tarnellcd {

// A sound for the technician, whose eyes are on the wiring: one for a row
// done, another for a row that went wrong.
using Chime = std::function<void(bool done)>;

// The system's own sounds (Windows: its "OK" and "error" sounds; elsewhere
// the bell, once for done, twice for wrong). With TARNELLCD_CHIME_LOG set,
// each sound is a line in that file instead ("done", "wrong"), for tests.
Chime systemChime();

} // namespace tarnellcd
