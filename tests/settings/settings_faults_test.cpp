// Faults around the settings file: refused, full or shared folders and
// hostile contents. Whatever happens, the old file stays whole or the new
// one is whole.
#include "settings/ini_text.h"
#include "settings/settings_file.h"

#include <gtest/gtest.h>

#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <random>

namespace tarnellcd {
namespace {

namespace fs = std::filesystem;

constexpr const char* kWholeFile = "[Values]\nAdress=1\nTimeout=7,5\nAlarmTime=8\nDelay=210\n"
                                   "OpenTime=1\n[Config]\nComPort=COM1\n";

class SettingsFaults : public testing::Test {
  protected:
    void SetUp() override
    {
        m_folder = fs::temp_directory_path() /
                   ("tarnellcd-faults-" + std::to_string(::getpid()) + "-" +
                    testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(m_folder);
        // A parameterised test's name holds a slash, so the path can be more than one folder deep
        // and needs create_directories.
        fs::create_directories(m_folder);
        m_path = m_folder / "tarnellcd.ini";
    }
    void TearDown() override
    {
        // The mount has to go first, since a folder cannot be deleted while it is still a mount
        // point.
        if (m_mounted)
            ::umount(m_folder.c_str());
        // One test takes the write permission from the folder; without it back, the file inside
        // could not be deleted.
        fs::permissions(m_folder, fs::perms::all);
        fs::remove_all(m_folder);
    }
    void put(const std::string& content) { std::ofstream(m_path, std::ios::binary) << content; }
    std::string contents() const { return readWholeFile(m_path).value_or("<none>"); }

    fs::path m_folder;
    fs::path m_path;
    bool m_mounted = false;
};

// Runs `body` in a child process as the user nobody (when we are root) and
// returns its exit status.
int asNobody(const std::function<int()>& body)
{
    const pid_t pid = ::fork();
    if (pid == 0) {
        // The group is changed first, because after setuid the process has no right left to change
        // it. Status 99 reports that the switch failed, and _exit ends the child without running
        // the exit handlers it inherited from the test program.
        if (::geteuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0))
            ::_exit(99);
        ::_exit(body());
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    // Exit statuses are never negative, so -1 cannot be mistaken for a result of the body; it
    // marks a child that was, for example, killed by a signal.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST_F(SettingsFaults, ReadOnlyFolderRefusesTheWriteAndKeepsTheFile)
{
    put(kWholeFile);
    // Other users may enter and list the folder but not create files in it, which is what refuses
    // a save by nobody. When the test does not run as root, the owner's own write permission is
    // removed below instead.
    fs::permissions(m_folder, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                                  fs::perms::others_read | fs::perms::others_exec);
    fs::permissions(m_path, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read |
                                fs::perms::others_read);
    if (::geteuid() != 0)
        fs::permissions(m_folder, fs::perms::owner_read | fs::perms::owner_exec);
    // Root may write anywhere; the child runs as nobody for the refusal.
    const int status = asNobody([&] {
        // Checks made in the child would not reach the parent's results, so the outcome travels as
        // the exit status: 0 for the expected error text, 1 for no error, 2 for another text.
        try {
            SettingsFile(m_path).savePort("COM7");
        } catch (const FileWriteError& e) {
            return std::string(e.what()) == "Unable to write to " + m_path.string() ? 0 : 2;
        }
        return 1;
    });
    if (status == 99)
        GTEST_SKIP() << "cannot switch to the user nobody here";
    EXPECT_EQ(status, 0);
    EXPECT_EQ(contents(), kWholeFile);
    EXPECT_EQ(std::distance(fs::directory_iterator(m_folder), fs::directory_iterator()), 1);
}

TEST_F(SettingsFaults, ReplacedFileKeepsItsPermissions)
{
    put(kWholeFile);
    fs::permissions(m_path, fs::perms::owner_read | fs::perms::owner_write);
    SettingsFile(m_path).savePort("COM9");
    EXPECT_EQ(fs::status(m_path).permissions(), fs::perms::owner_read | fs::perms::owner_write);
}

TEST_F(SettingsFaults, FullDiskLeavesTheOldFileWhole)
{
    // Without root the mount is not even tried. m_mounted is set only after a successful mount, so
    // TearDown unmounts nothing else.
    if (::geteuid() != 0 || ::mount("tmpfs", m_folder.c_str(), "tmpfs", 0, "size=64k") != 0)
        GTEST_SKIP() << "needs root and a tmpfs mount to fill a disk";
    m_mounted = true;
    // Written after mounting, since the mount hides what the folder held before.
    put(kWholeFile);
    {
        std::ofstream filler(m_folder / "filler", std::ios::binary);
        const std::string block(4096, 'x');
        // Each block is flushed at once, so the stream fails as soon as the disk is full. The 64
        // KiB mount has room for at most 16 blocks of 4096 bytes, which bounds the loop.
        while (filler.write(block.data(), block.size()) && filler.flush()) {
        }
    }
    DeviceSettings settings;
    settings.texts = {"200", "12,5", "9", "100", "2"};
    DeviceSettingsTexts texts(settings);
    EXPECT_THROW(SettingsFile(m_path).saveValues(texts, ","), FileWriteError);
    EXPECT_EQ(contents(), kWholeFile);
    // The two entries are the settings file and the filler; a leftover partial file would make
    // three.
    EXPECT_EQ(std::distance(fs::directory_iterator(m_folder), fs::directory_iterator()), 2);
}

TEST_F(SettingsFaults, TwoProcessesSavingAtOnceNeverTearTheFile)
{
    put(kWholeFile);
    const auto writer = [&](const std::string& port, const std::string& address) {
        return [&, port, address] {
            DeviceSettings settings;
            settings.text(Field::Address) = address;
            DeviceSettingsTexts texts(settings);
            SettingsFile file(m_path);
            for (int i = 0; i < 150; ++i) {
                file.savePort(port + std::to_string(i % 2));
                file.saveValues(texts, ",");
            }
            return 0;
        };
    };
    const pid_t first = ::fork();
    if (first == 0)
        ::_exit(writer("COMA", "11")());
    const pid_t second = ::fork();
    if (second == 0)
        ::_exit(writer("COMB", "22")());

    int torn = 0;
    int reads = 0;
    // With WNOHANG, waitpid gives 0 while a child runs and -1 once it has been reaped, so the loop
    // ends only after both writers are done. The second is polled only when the first has
    // finished.
    for (int status = 0;
         ::waitpid(first, &status, WNOHANG) == 0 || ::waitpid(second, &status, WNOHANG) == 0;) {
        const std::string now = contents();
        ++reads;
        // A missing key and an empty value both count as torn. A file that is absent at the moment
        // of reading counts three times, as the text contents() then returns holds no keys.
        for (const auto& [section, key] :
             {std::pair{"Values", "Adress"}, {"Values", "OpenTime"}, {"Config", "ComPort"}})
            if (iniRead(now, section, key).value_or("").empty())
                ++torn;
    }
    ::waitpid(first, nullptr, 0);
    ::waitpid(second, nullptr, 0);
    EXPECT_EQ(torn, 0) << "in " << reads << " reads";
    const std::string last = contents();
    EXPECT_TRUE(last.find("ComPort=COMA") != std::string::npos ||
                last.find("ComPort=COMB") != std::string::npos);
}

struct HostileCase {
    const char* name;
    // A function, so that the large texts are built when their row runs and not when the tests are
    // registered.
    std::function<std::string()> content;
    std::array<std::string, 5> loaded;
};

void PrintTo(const HostileCase& row, std::ostream* out) { *out << row.name; }

std::string randomBinary(std::size_t size)
{
    std::mt19937 random(10);
    std::string bytes(size, '\0');
    for (char& c : bytes) {
        c = static_cast<char>(random());
        // Without an opening bracket no section header can form, so the bytes hold no settings and
        // the defaults must load. The fixed seed gives the same bytes on each run.
        if (c == '[')
            c = ']';
    }
    return bytes;
}

const std::array<std::string, 5> kDefaults{"1", "7,5", "8", "210", "1"};

class HostileFiles : public SettingsFaults, public testing::WithParamInterface<HostileCase> {};

TEST_P(HostileFiles, LoadWhatReadsAndSaveKeepsTheRest)
{
    const std::string original = GetParam().content();
    put(original);
    DeviceSettings settings;
    DeviceSettingsTexts texts(settings);
    std::string port;
    SettingsFile file(m_path);
    file.load(texts, port, ",");
    EXPECT_EQ(settings.texts, GetParam().loaded);
    // texts was built over settings earlier, and the checks below rely on it passing on these new
    // values.
    settings.texts = {"5", "2,5", "3", "4", "0,5"};
    file.saveValues(texts, ",");
    file.savePort("COM3");
    const std::string after = contents();
    for (const auto& [key, value] :
         {std::pair{"Adress", "5"}, {"Timeout", "2,5"}, {"OpenTime", "0,5"}})
        EXPECT_EQ(iniRead(after, "Values", key), value);
    EXPECT_EQ(iniRead(after, "Config", "ComPort"), "COM3");
    // Nothing but the written keys changed: the old bytes up to the first
    // of them are still there.
    std::size_t firstKey = original.size();
    // For an absent key find gives npos, the largest size, so min keeps the earlier bound; with no
    // key at all the whole old text is compared. In the row with the 1 MB line, Delay= at offset 9
    // comes first, so the header line is compared.
    for (const char* key : {"Adress=", "Timeout=", "AlarmTime=", "Delay=", "OpenTime="})
        firstKey = std::min(firstKey, original.find(key));
    EXPECT_EQ(after.substr(0, firstKey), original.substr(0, firstKey));
}

// A value that cannot be read costs only its own key: the megabyte of digits leaves Adress at 1
// while Delay=42 still loads.
INSTANTIATE_TEST_SUITE_P(
    Rows, HostileFiles,
    testing::Values(
        HostileCase{"binary_10_MB", [] { return randomBinary(10 << 20); }, kDefaults},
        HostileCase{"line_of_1_MB",
                    [] { return "[Values]\nDelay=42\nAdress=" + std::string(1 << 20, '9') + "\n"; },
                    {"1", "7,5", "8", "42", "1"}},
        HostileCase{"nul_bytes",
                    [] { return std::string("[Values]\nTimeout=\0\0\nAdress=7\n\0\n", 32); },
                    {"7", "7,5", "8", "210", "1"}},
        HostileCase{"no_final_newline",
                    [] { return std::string("[Values]\nDelay=9"); },
                    {"1", "7,5", "8", "9", "1"}},
        HostileCase{"byte_order_mark",
                    [] { return std::string("\xEF\xBB\xBF[Values]\r\nAlarmTime=3,5\r\n"); },
                    {"1", "7,5", "3,5", "210", "1"}}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace tarnellcd
