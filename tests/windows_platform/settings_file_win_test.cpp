// The settings file against real Windows file semantics (run under Wine).
#include "settings/profile_file.h"
#include "settings/settings_file.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <filesystem>
#include <random>

namespace tarnellcd {
namespace {

namespace fs = std::filesystem;

// The random number in the name keeps tests and repeated runs out of each other's files. The
// caller removes the folder; a failed ASSERT returns early and leaves it behind.
fs::path freshFolder()
{
    wchar_t temp[MAX_PATH];
    GetTempPathW(MAX_PATH, temp);
    const fs::path folder =
        fs::path(temp) / ("tarnellcd-win-" + std::to_string(std::random_device()()));
    fs::create_directories(folder);
    return folder;
}

TEST(WindowsSettingsFile, NewFileGetsCrlfAtADriveLetterPath)
{
    const fs::path folder = freshFolder();
    const fs::path path = folder / "TarnelLCD.ini";
    ASSERT_EQ(path.string().substr(1, 2), ":\\") << path.string();
    SettingsFile file(path);
    file.savePort("COM1");
    DeviceSettings settings;
    DeviceSettingsTexts texts(settings);
    // The comma is the decimal separator, so the timeout is written as 7,5; the load below has to
    // be given the same one.
    file.saveValues(texts, ",");
    EXPECT_EQ(readWholeFile(path).value_or(""),
              "[Config]\r\nComPort=COM1\r\n[Values]\r\nAdress=1\r\nTimeout=7,5\r\nAlarmTime=8\r\n"
              "Delay=210\r\nOpenTime=1\r\n");
    DeviceSettings loaded;
    DeviceSettingsTexts loadedTexts(loaded);
    std::string port;
    SettingsFile(path.string()).load(loadedTexts, port, ",");
    EXPECT_EQ(loaded.texts, settings.texts);
    EXPECT_EQ(port, "COM1");
    // Replaced in place: no temporary file stays beside it.
    EXPECT_EQ(std::distance(fs::directory_iterator(folder), fs::directory_iterator()), 1);
    fs::remove_all(folder);
}

TEST(WindowsSettingsFile, FileBesideTheExeTakesItsName)
{
    // An extension is replaced, and a name without one, as in the second case, gets .ini appended.
    EXPECT_EQ(settingsPathFor("C:\\Program Files\\Orvend\\TarnelLCD.exe").string(),
              "C:\\Program Files\\Orvend\\TarnelLCD.ini");
    EXPECT_EQ(settingsPathFor("D:\\tools\\tarnellcd").string(), "D:\\tools\\tarnellcd.ini");
}

TEST(WindowsSettingsFile, RefusedWriteNamesTheWindowsPath)
{
    const fs::path folder = freshFolder();
    // Neither no nor such exists under the fresh folder, so the write has to throw instead of
    // creating them.
    const std::string missing = folder.string() + "\\no\\such\\TarnelLCD.ini";
    try {
        SettingsFile(missing).savePort("COM2");
        FAIL() << "written";
    } catch (const FileWriteError& e) {
        EXPECT_EQ(std::string(e.what()), "Unable to write to " + missing);
    }
    // A file that another program holds open without sharing cannot be
    // replaced; the old contents stay.
    const fs::path held = folder / "TarnelLCD.ini";
    SettingsFile(held).savePort("COM1");
    // Share mode 0 refuses every other open for reading, writing or deleting while this handle
    // lives.
    const HANDLE lock = CreateFileW(held.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING,
                                    FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(lock, INVALID_HANDLE_VALUE);
    EXPECT_THROW(SettingsFile(held).savePort("COM9"), FileWriteError);
    // Close before reading back: the lock would also refuse readWholeFile, and remove_all could
    // not delete the file.
    CloseHandle(lock);
    EXPECT_EQ(readWholeFile(held).value_or(""), "[Config]\r\nComPort=COM1\r\n");
    fs::remove_all(folder);
}

} // namespace
} // namespace tarnellcd
