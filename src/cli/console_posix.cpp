#include "cli/console.h"

namespace tarnellcd::cli {

void useUtf8Console() {}

} // namespace tarnellcd::cli
