/*
 * Gives a test's simulator arguments a fixed seed at their end, unless they already carry one in
 * either spelling.
 */
#include "sim_process.h"

#include <algorithm>

namespace tarnellcd::test {

std::vector<std::string> simArguments(std::vector<std::string> args)
{
    const bool seeded = std::ranges::any_of(
        args, [](const std::string& arg) { return arg == "--seed" || arg.starts_with("--seed="); });
    if (!seeded)
        args.insert(args.end(), {"--seed", kTestSeed});
    return args;
}

} // namespace tarnellcd::test
