// The user's configuration folder on Linux, from the environment.
#include "settings/settings_location.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <ostream>
#include <string>

namespace tarnellcd {
namespace {

namespace fs = std::filesystem;

// Pairs the two variables with the folder they should give. An empty optional is an unset
// variable; an empty folder is the answer when neither holds an absolute path.
struct XdgCase {
    const char* name;
    std::optional<std::string> xdgConfigHome;
    std::optional<std::string> home;
    fs::path folder;
};

// GoogleTest finds this by the argument's namespace and prints the name instead of the struct's
// raw bytes.
void PrintTo(const XdgCase& row, std::ostream* out) { *out << row.name; }

class XdgFolder : public testing::TestWithParam<XdgCase> {};

TEST_P(XdgFolder, ComesFromTheEnvironment)
{
    // An absolute XDG value is taken as it stands, while HOME gets .config added below it:
    // /srv/cfg, but /home/ala/.config.
    EXPECT_EQ(xdgConfigFolder(GetParam().xdgConfigHome, GetParam().home), GetParam().folder);
}

INSTANTIATE_TEST_SUITE_P(
    Rows, XdgFolder,
    testing::Values(XdgCase{"home", {}, "/home/ala", "/home/ala/.config"},
                    XdgCase{"xdg", "/srv/cfg", "/home/ala", "/srv/cfg"},
                    // A relative XDG_CONFIG_HOME is not to be trusted.
                    XdgCase{"relative_xdg", "cfg", "/home/ala", "/home/ala/.config"},
                    XdgCase{"relative_home", {}, "ala", ""}, XdgCase{"neither", {}, {}, ""}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace tarnellcd
