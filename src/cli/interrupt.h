#pragma once

namespace tarnellcd::cli {

// Ctrl-C ends a listening or scanning command the way its own end would:
// the port closed, what was found printed. After catchInterrupt(), SIGINT
// only sets the flag that interrupted() reads.
void catchInterrupt();
bool interrupted();
// Forgets a Ctrl-C already seen, before work that a new one should stop.
void resetInterrupt();
// Ctrl-C ends the program again, as it must while it waits for a person's
// answer (a read that SIGINT only flags would go on waiting).
void releaseInterrupt();

} // namespace tarnellcd::cli
