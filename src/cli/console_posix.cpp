#include "cli/console.h"

namespace tarnellcd::cli {

Utf8Console::Utf8Console() = default;
Utf8Console::~Utf8Console() = default;

} // namespace tarnellcd::cli
