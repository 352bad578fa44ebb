/*
 * Checks how SettingsFile loads, converts and saves, using real files in a temporary folder made
 * for each fixture test. A test may put a text on disk first, then loads it or saves over it and
 * compares the fields or the whole file with exact strings. DeviceSettingsTexts links the fields
 * of a DeviceSettings to the file, while the port travels separately as a string. The comma passed
 * to load and saveValues is the decimal sign.
 */
#include "settings/ini_text.h"
#include "settings/settings_file.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>

namespace tarnellcd {
namespace {

namespace fs = std::filesystem;

constexpr const char* kExampleFile = "[Values]\n"
                                     "Adress=1\n"
                                     "Timeout=7,5\n"
                                     "AlarmTime=8\n"
                                     "Delay=210\n"
                                     "OpenTime=1\n"
                                     "[Config]\n"
                                     "ComPort=COM1\n";

// A file this program creates has the system's line ends.
std::string native(std::string text)
{
    const std::string newline(nativeNewline());
    // The search resumes after the inserted text; starting again at the same place would find the
    // line feed inside a \r\n and never end.
    for (std::size_t at = text.find('\n'); at != std::string::npos;
         at = text.find('\n', at + newline.size())) {
        text.replace(at, 1, newline);
    }
    return text;
}

class SettingsFileTest : public testing::Test {
  protected:
    void SetUp() override
    {
        m_folder = fs::temp_directory_path() /
                   ("tarnellcd-settings-" + std::to_string(std::random_device()()) + "-" +
                    testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(m_folder);
        fs::create_directories(m_folder);
        m_path = m_folder / "tarnellcd.ini";
    }
    void TearDown() override { fs::remove_all(m_folder); }

    void put(const std::string& content) { std::ofstream(m_path, std::ios::binary) << content; }
    std::string contents() const { return readWholeFile(m_path).value_or("<none>"); }

    DeviceSettings loaded(std::string* portName = nullptr) const
    {
        DeviceSettings settings;
        // The question marks are not defaults, so one that remains afterwards shows a field that
        // load left alone.
        settings.texts = {"?", "?", "?", "?", "?"};
        DeviceSettingsTexts texts(settings);
        std::string port;
        SettingsFile(m_path).load(texts, port, ",");
        if (portName)
            *portName = port;
        return settings;
    }

    fs::path m_folder;
    fs::path m_path;
};

TEST_F(SettingsFileTest, FirstRunThenSavedPortGivesTheKnownFile)
{
    DeviceSettings defaults;
    std::string port;
    DeviceSettingsTexts texts(defaults);
    SettingsFile file(m_path);
    file.load(texts, port, ",");
    EXPECT_EQ(defaults.texts, (std::array<std::string, 5>{"1", "7,5", "8", "210", "1"}));
    EXPECT_EQ(port, "COM1");
    // The values go first because a new section is appended at the end of the file; saving the
    // port first would put [Config] above [Values].
    file.saveValues(texts, ",");
    file.savePort("COM1");
    EXPECT_EQ(contents(), native(kExampleFile));
}

TEST(SettingsFileText, WindowsLineEndsGiveTheKnownFileInCrlf)
{
    std::string content;
    for (const auto& [key, value] : {std::pair{"Adress", "1"},
                                     {"Timeout", "7,5"},
                                     {"AlarmTime", "8"},
                                     {"Delay", "210"},
                                     {"OpenTime", "1"}})
        content = iniWrite(content, "Values", key, value, "\r\n");
    content = iniWrite(content, "Config", "ComPort", "COM1", "\r\n");
    std::string expected = kExampleFile;
    // After the insertion the line feed sits at at + 1, so the search goes on from at + 2 and does
    // not meet it again.
    for (std::size_t at = expected.find('\n'); at != std::string::npos;
         at = expected.find('\n', at + 2))
        expected.insert(at, "\r");
    EXPECT_EQ(content, expected);
}

TEST_F(SettingsFileTest, StoredFormsLoadAsTheyRead)
{
    // Section and key names match in any case. 0x10 is read as hexadecimal 16, abc and the empty
    // Delay give the defaults 8 and 210, and 1E-5 keeps its written form.
    put("[values]\nADRESS=0x10\nTimeout=12,25\nAlarmTime=abc\nDelay=\nOpenTime=1E-5\n"
        "[Config]\nComPort=/dev/ttyUSB0\n");
    std::string port;
    EXPECT_EQ(loaded(&port).texts, (std::array<std::string, 5>{"16", "12,25", "8", "210", "1E-5"}));
    EXPECT_EQ(port, "/dev/ttyUSB0");
    // $FF is hexadecimal too and gives 255. AlarmTime and OpenTime are absent, so they come out as
    // 8 and 1.
    put("[Values]\nAdress=abc\nDelay=$FF\nTimeout=7.5\n");
    EXPECT_EQ(loaded().texts, (std::array<std::string, 5>{"1", "7,5", "8", "255", "1"}));
}

TEST_F(SettingsFileTest, SavesConvertedValuesNotFieldTexts)
{
    DeviceSettings settings;
    // The file gets the number each text stands for, in plain form: $10 becomes 16, 7,50 becomes
    // 7,5 and 0,25E1 becomes 2,5.
    settings.texts = {"$10", "7,50", " 8", "0x0A", "0,25E1"};
    DeviceSettingsTexts texts(settings);
    SettingsFile(m_path).saveValues(texts, ",");
    EXPECT_EQ(contents(),
              native("[Values]\nAdress=16\nTimeout=7,5\nAlarmTime=8\nDelay=10\nOpenTime=2,5\n"));
}

TEST_F(SettingsFileTest, BadFieldStopsTheSaveAfterTheKeysBeforeIt)
{
    DeviceSettings settings;
    settings.texts = {"5", "abc", "9", "9", "9"};
    DeviceSettingsTexts texts(settings);
    try {
        SettingsFile(m_path).saveValues(texts, ",");
        FAIL() << "saved";
    } catch (const ConversionError& e) {
        EXPECT_STREQ(e.what(), "'abc' is not a valid floating point value");
    }
    // Adress=5 stays on disk although the save failed, and the keys after Timeout are not written
    // even though their texts are valid.
    EXPECT_EQ(contents(), native("[Values]\nAdress=5\n"));
}

TEST_F(SettingsFileTest, HandEditedFileKeepsEverythingButTheWrittenKeys)
{
    // A semicolon does not start a comment within a value, so the note counts as part of the
    // stored address and goes when the line becomes adress=1. The four missing keys go in above
    // the blank line before [Config], with the file's own \r\n.
    const std::string before = "; set up by the installer\r\n\r\n[Site]\r\nName = Gate 3 \r\n\r\n"
                               "[values]\r\nadress = 7   ; old\r\n\r\n[Config]\r\nComPort=COM4\r\n";
    put(before);
    DeviceSettings settings;
    DeviceSettingsTexts texts(settings);
    SettingsFile(m_path).saveValues(texts, ",");
    EXPECT_EQ(contents(), "; set up by the installer\r\n\r\n[Site]\r\nName = Gate 3 \r\n\r\n"
                          "[values]\r\nadress=1\r\nTimeout=7,5\r\nAlarmTime=8\r\nDelay=210\r\n"
                          "OpenTime=1\r\n\r\n[Config]\r\nComPort=COM4\r\n");
}

TEST_F(SettingsFileTest, RefusedWriteRaisesAndLeavesTheOldFileWhole)
{
    put(kExampleFile);
    const fs::path asFolder = m_folder / "folder.ini";
    // The inner folder keeps folder.ini from being empty, so a save that cleared the way for its
    // file would be caught by the check after the loop.
    fs::create_directories(asFolder / "inside");
    const fs::path missingFolder = m_folder / "no" / "such.ini";
    for (const fs::path& path : {asFolder, missingFolder}) {
        try {
            SettingsFile(path).savePort("COM7");
            FAIL() << "written: " << path;
        } catch (const FileWriteError& e) {
            EXPECT_EQ(e.what(), "Unable to write to " + path.string());
        }
    }
    EXPECT_TRUE(fs::is_directory(asFolder / "inside"));
    EXPECT_EQ(contents(), kExampleFile);
}

TEST_F(SettingsFileTest, WriteLeavesNoTemporaryFiles)
{
    put(kExampleFile);
    SettingsFile(m_path).savePort("COM9");
    EXPECT_EQ(std::distance(fs::directory_iterator(m_folder), fs::directory_iterator()), 1);
}

TEST_F(SettingsFileTest, GarbageFileLoadsDefaultsAndSurvivesASave)
{
    std::mt19937 random(4);
    std::string garbage(1 << 20, '\0');
    for (char& c : garbage)
        c = static_cast<char>(random() % 256 == '[' ? ' ' : random());
    put(garbage);
    std::string port;
    EXPECT_EQ(loaded(&port).texts, (std::array<std::string, 5>{"1", "7,5", "8", "210", "1"}));
    EXPECT_EQ(port, "COM1");
    SettingsFile(m_path).savePort("COM2");
    const std::string after = contents();
    // Everything already in the file must stay at the front, byte for byte; whatever the save adds
    // may only follow it.
    EXPECT_EQ(after.substr(0, garbage.size()), garbage);
    EXPECT_EQ(SettingsFile(m_path).path(), m_path);
}

TEST(SettingsPath, ExtensionReplacedOrAppended)
{
    EXPECT_EQ(settingsPathFor("build/tarnellcd"), fs::path("build/tarnellcd.ini"));
    EXPECT_EQ(settingsPathFor("/opt/x/TarnelLCD.exe"), fs::path("/opt/x/TarnelLCD.ini"));
    // The dot in v1.2 belongs to a folder name, so .ini is appended to tool and the folder stays
    // as it is.
    EXPECT_EQ(settingsPathFor("/opt/v1.2/tool"), fs::path("/opt/v1.2/tool.ini"));
}

} // namespace
} // namespace tarnellcd
