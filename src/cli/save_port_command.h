#pragma once

namespace CLI {
class App;
}

namespace tarnellcd::cli {

// `save-port PORT [--settings FILE]`: writes Config/ComPort as the port
// window's "Zapisz" does.
void addSavePortCommand(CLI::App& app);

} // namespace tarnellcd::cli
