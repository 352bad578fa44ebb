#pragma once

namespace CLI {
class App;
}

namespace tarnellcd::cli {

// `write`, `text` and `ports`: the window's operations on a real port.
void addDeviceCommands(CLI::App& app, int& exitCode);

} // namespace tarnellcd::cli
