#pragma once

namespace CLI {
class App;
}

namespace tarnellcd::cli {

// `find`: every given port (or every port the system lists) scanned at
// once, each by a scan of its own.
void addFindCommand(CLI::App& app, int& exitCode);

} // namespace tarnellcd::cli
