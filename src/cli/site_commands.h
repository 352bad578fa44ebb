#pragma once

namespace CLI {
class App;
}

namespace tarnellcd::cli {

// `site`: a whole site from a plan (a spreadsheet's CSV, one controller a
// row): `template` prints one to start from, `check` reads one and says
// what it would send or what is wrong with it.
void addSiteCommands(CLI::App& app, int& exitCode);

} // namespace tarnellcd::cli
