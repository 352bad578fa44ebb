/*
 * Tells terminals from files and pipes with isatty; the console guard does nothing here.
 */
#include "cli/console.h"

#include <unistd.h>

namespace tarnellcd::cli {

bool stderrIsTerminal() { return ::isatty(STDERR_FILENO) == 1; }
bool stdoutIsTerminal() { return ::isatty(STDOUT_FILENO) == 1; }

Utf8Console::Utf8Console() = default;
Utf8Console::~Utf8Console() = default;

} // namespace tarnellcd::cli
