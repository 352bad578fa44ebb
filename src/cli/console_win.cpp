#include "cli/console.h"

#include <windows.h>

namespace tarnellcd::cli {

// A Windows console shows bytes in its own code page (852 or 1250 in
// Poland); output redirected to a file stays UTF-8 either way.
void useUtf8Console() { SetConsoleOutputCP(CP_UTF8); }

} // namespace tarnellcd::cli
