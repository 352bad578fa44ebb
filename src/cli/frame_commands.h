#pragma once

namespace CLI {
class App;
}

namespace tarnellcd::cli {

// `frames` and `text-frame`: dry runs that print the frames the window would
// send, one a line in hex, and send nothing.
void addFrameCommands(CLI::App& app);

} // namespace tarnellcd::cli
