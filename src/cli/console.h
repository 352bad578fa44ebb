#pragma once

namespace tarnellcd::cli {

// Makes the terminal show the UTF-8 this program writes (the status texts
// are Polish). Nothing to do where terminals speak UTF-8 already.
void useUtf8Console();

} // namespace tarnellcd::cli
