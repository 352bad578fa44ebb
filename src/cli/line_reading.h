#pragma once

namespace CLI {
class App;
}

namespace tarnellcd::cli {

// `decode` and `monitor`: what the frames on a line mean, from bytes given
// or heard on a port that is only listened to.
void addLineReadingCommands(CLI::App& app, int& exitCode);

} // namespace tarnellcd::cli
