#include "cli/site_commands.h"

#include "cli/console.h"
#include "cli/exit_codes.h"
#include "settings/path_text.h"
#include "site/site_plan.h"

#include <CLI/CLI.hpp>

#include <fstream>
#include <iostream>
#include <iterator>
#include <memory>
#include <stdexcept>

namespace tarnellcd::cli {
namespace {

std::string fileBytes(const std::string& path)
{
    std::ifstream in(pathFromUtf8(path), std::ios::binary);
    if (!in)
        throw std::invalid_argument("nie można odczytać planu " + path);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The plan, or every fault of it on stderr and exit 2: nothing is sent
// from a plan that does not check clean.
SitePlan checkedPlan(const std::string& path, int& exitCode)
{
    SitePlan plan = readPlan(fileBytes(path));
    for (const PlanFault& fault : plan.faults)
        std::cerr << faultText(fault) << '\n';
    if (!plan.clean()) {
        std::cerr << path << ": błędów w planie: " << plan.faults.size()
                  << "; nic nie zostało wysłane\n";
        exitCode = kExitBadInput;
    }
    return plan;
}

void printPlan(const SitePlan& plan)
{
    for (const PlanRow& row : plan.rows) {
        std::cout << "wiersz " << row.row << ": " << rowName(row) << ": " << rowSettingsText(row)
                  << "\n  wyświetlacz:";
        for (const std::string& line : row.lines)
            std::cout << " „" << line << "”";
        std::cout << '\n';
    }
}

} // namespace

void addSiteCommands(CLI::App& app, int& exitCode)
{
    CLI::App* site = app.add_subcommand(
        "site", "A whole site from a plan: a spreadsheet's CSV, one controller a row");
    site->require_subcommand(1);

    site->add_subcommand("template",
                         "Print a plan's header and one example row (with a byte order mark "
                         "when not on a terminal, so that a spreadsheet reads it as UTF-8)")
        ->callback([] { std::cout << planTemplate(!stdoutIsTerminal()); });

    CLI::App* check = site->add_subcommand(
        "check", "Read a plan, check every value as the window does, and print what each row "
                 "would send; exit 2 with every fault named by its row and column");
    auto path = std::make_shared<std::string>();
    check->add_option("PLAN", *path, "The plan (CSV)")->required();
    check->callback([path, &exitCode] {
        const SitePlan plan = checkedPlan(*path, exitCode);
        if (plan.clean())
            printPlan(plan);
    });
}

} // namespace tarnellcd::cli
