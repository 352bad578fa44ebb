// Where the settings file lives: beside the program, or for an installed
// program the user's configuration folder.
#include "settings/settings_file.h"
#include "settings/settings_location.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <ostream>
#include <random>

namespace tarnellcd {
namespace {

namespace fs = std::filesystem;

const fs::path kBeside = "/usr/bin/tarnellcd.ini";

struct PlaceCase {
    const char* name;
    SettingsPlaceFacts facts;
    fs::path file;
    bool createsFolder;
};

void PrintTo(const PlaceCase& row, std::ostream* out) { *out << row.name; }

class SettingsPlaceChoice : public testing::TestWithParam<PlaceCase> {};

TEST_P(SettingsPlaceChoice, FollowsTheRule)
{
    const SettingsPlace place = chooseSettingsPlace(kBeside, GetParam().facts);
    EXPECT_EQ(place.file, GetParam().file);
    EXPECT_EQ(place.createsFolder, GetParam().createsFolder);
}

INSTANTIATE_TEST_SUITE_P(
    Rows, SettingsPlaceChoice,
    testing::Values(
        PlaceCase{"file_beside_in_a_system_folder", {true, false, {}, "/home/ala"}, kBeside, false},
        PlaceCase{"writable_program_folder", {false, true, {}, "/home/ala"}, kBeside, false},
        PlaceCase{"installed_home",
                  {false, false, {}, "/home/ala"},
                  "/home/ala/.config/tarnellcd/tarnellcd.ini",
                  true},
        PlaceCase{"installed_xdg",
                  {false, false, "/srv/cfg", "/home/ala"},
                  "/srv/cfg/tarnellcd/tarnellcd.ini",
                  true},
        // A relative XDG_CONFIG_HOME is not to be trusted: fall back to ~/.config.
        PlaceCase{"installed_relative_xdg",
                  {false, false, "cfg", "/home/ala"},
                  "/home/ala/.config/tarnellcd/tarnellcd.ini",
                  true},
        PlaceCase{"installed_no_home", {false, false, {}, {}}, kBeside, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(SettingsPlace, TheConfigurationFolderIsMadeOnTheFirstWriteOnly)
{
    const fs::path root =
        fs::temp_directory_path() / ("tarnellcd-place-" + std::to_string(std::random_device()()));
    const fs::path file = root / "config" / "tarnellcd" / "tarnellcd.ini";
    std::string port;
    DeviceSettings settings;
    DeviceSettingsTexts texts(settings);
    SettingsFile(file, true).load(texts, port, ",");
    EXPECT_FALSE(fs::exists(root)); // reading makes nothing
    SettingsFile(file, true).savePort("COM2");
    EXPECT_EQ(readWholeFile(file).value_or(""), "[Config]\nComPort=COM2\n");
    // Beside a program, a missing folder stays a failed write.
    EXPECT_THROW(SettingsFile(root / "no" / "tarnellcd.ini").savePort("COM2"), FileWriteError);
    fs::remove_all(root);
}

} // namespace
} // namespace tarnellcd
