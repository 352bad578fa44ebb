// Where the settings file lives: beside a program run from where it was
// built or unpacked, or in the user's configuration folder for an installed
// program and for one whose folder cannot be written.
#include "settings/profile_file.h"
#include "settings/settings_file.h"
#include "settings/settings_location.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <ostream>
#include <random>

namespace tarnellcd {
namespace {

namespace fs = std::filesystem;

const fs::path kBeside = "/usr/bin/tarnellcd.ini";
const fs::path kUserFolder = "/home/ala/.config";
const fs::path kUserFile = "/home/ala/.config/tarnellcd/tarnellcd.ini";

struct PlaceCase {
    const char* name;
    SettingsPlaceFacts facts; // installed, beside exists, folder writable, user folder
    fs::path file;
    bool createsFolder;
    fs::path seed = {}; // read until the file exists
};

void PrintTo(const PlaceCase& row, std::ostream* out) { *out << row.name; }

class SettingsPlaceChoice : public testing::TestWithParam<PlaceCase> {};

TEST_P(SettingsPlaceChoice, FollowsTheRule)
{
    const SettingsPlace place = chooseSettingsPlace(kBeside, GetParam().facts);
    EXPECT_EQ(place.file, GetParam().file);
    EXPECT_EQ(place.createsFolder, GetParam().createsFolder);
    EXPECT_EQ(place.seed, GetParam().seed);
}

// The rows hold on both systems: the user folder is ~/.config on Linux,
// %APPDATA% on Windows.
INSTANTIATE_TEST_SUITE_P(
    Rows, SettingsPlaceChoice,
    testing::Values(
        // Installed (a package, cmake --install): the user's file, whatever
        // stands beside the program and whoever can write there (root can).
        PlaceCase{"installed", {true, false, false, kUserFolder}, kUserFile, true},
        PlaceCase{"installed_run_by_root", {true, false, true, kUserFolder}, kUserFile, true},
        PlaceCase{"installed_old_file_beside", {true, true, true, kUserFolder}, kUserFile, true},
        PlaceCase{"installed_no_user_folder", {true, false, false, {}}, kBeside, false},
        // Run from where it was built or unpacked: a portable folder.
        PlaceCase{"writable_folder", {false, false, true, kUserFolder}, kBeside, false},
        PlaceCase{"file_beside_writable_folder", {false, true, true, kUserFolder}, kBeside, false},
        // Copied where the user cannot write (C:\Program Files\): the user's
        // file, which starts from the one a used folder brought along.
        PlaceCase{"unwritable_folder_no_file", {false, false, false, kUserFolder}, kUserFile, true},
        PlaceCase{"used_folder_copied_unwritable",
                  {false, true, false, kUserFolder},
                  kUserFile,
                  true,
                  kBeside},
        PlaceCase{"unwritable_folder_no_user_folder", {false, false, false, {}}, kBeside, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(SettingsPlace, AnInstallLayoutIsToldByTheDesktopEntry)
{
    const fs::path root =
        fs::temp_directory_path() / ("tarnellcd-layout-" + std::to_string(std::random_device()()));
    const fs::path beside = root / "bin" / "tarnellcd.ini";
    fs::create_directories(root / "bin");
    EXPECT_FALSE(installedLayout(beside)); // a build or unpacked folder
    fs::create_directories(root / "share" / "applications");
    std::ofstream(root / "share" / "applications" / TARNELLCD_DESKTOP_ENTRY) << "[Desktop Entry]\n";
    EXPECT_TRUE(installedLayout(beside)); // /usr/bin, ~/.local/bin, any prefix
    fs::remove_all(root);
}

TEST(SettingsPlace, TheUsersFileStartsFromTheFileBesideUntilItsFirstWrite)
{
    const fs::path root =
        fs::temp_directory_path() / ("tarnellcd-seed-" + std::to_string(std::random_device()()));
    fs::create_directories(root / "Tarnel");
    const fs::path beside = root / "Tarnel" / "tarnellcd.ini";
    const std::string besideText = "[Values]\nAdress=17\nTimeout=12,5\n[Config]\nComPort=COM6\n";
    std::ofstream(beside, std::ios::binary) << besideText;
    const SettingsPlace place{root / "config" / "tarnellcd" / "tarnellcd.ini", true, beside};

    DeviceSettings settings;
    DeviceSettingsTexts texts(settings);
    std::string port;
    SettingsFile(place).load(texts, port, ",");
    EXPECT_EQ(settings.text(Field::Address), "17");
    EXPECT_EQ(port, "COM6");
    EXPECT_FALSE(fs::exists(place.file)); // reading writes nothing

    // The first write takes the whole file along, the port included.
    settings.text(Field::AlarmTime) = "3";
    SettingsFile(place).saveValues(texts, ",");
    EXPECT_EQ(readWholeFile(place.file).value_or(""),
              "[Values]\nAdress=17\nTimeout=12,5\nAlarmTime=3\nDelay=210\nOpenTime=1\n"
              "[Config]\nComPort=COM6\n");
    EXPECT_EQ(readWholeFile(beside).value_or(""), besideText); // never written

    // From then on the user's file is the one read.
    std::ofstream(beside, std::ios::binary) << "[Values]\nAdress=99\n";
    SettingsFile(place).load(texts, port, ",");
    EXPECT_EQ(settings.text(Field::Address), "17");
    fs::remove_all(root);
}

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
    const std::string newline(nativeNewline());
    EXPECT_EQ(readWholeFile(file).value_or(""), "[Config]" + newline + "ComPort=COM2" + newline);
    // Beside a program, a missing folder stays a failed write.
    EXPECT_THROW(SettingsFile(root / "no" / "tarnellcd.ini").savePort("COM2"), FileWriteError);
    fs::remove_all(root);
}

} // namespace
} // namespace tarnellcd
