#include "language/translate.h"
#include "link/port_trouble.h"
#include "link/serial_link.h"
#include "qt_support.h"
#include "sim_process.h"
#include "under_wine.h"

#include <gtest/gtest.h>

#ifndef _WIN32
#include <fcntl.h>
#include <unistd.h>

#include <cstdlib>
#endif

#include <filesystem>
#include <fstream>

namespace tarnellcd::test {
namespace {

struct Trouble {
    const char* name;
    std::string port;
    std::string said; // the start of what the person is told
};

// Why a port did not open, by its cause, as the console and the site window
// say it.
class PortTrouble : public testing::Test {
  protected:
    void SetUp() override { language::useLanguage(language::Language::English); }
    void TearDown() override { language::useLanguage(language::Language::English); }

    static std::string explained(const std::string& port)
    {
        SerialLink link;
        StatusLog status;
        EXPECT_FALSE(link.open(port, status)) << port;
        return explainOpenFailure(link, port);
    }
};

TEST_F(PortTrouble, IsToldByItsCause)
{
#ifdef _WIN32
    const Trouble rows[] = {
        {"missing", "COM77",
         "port COM77 not found: no such COM port (is the adapter plugged in? `tarnellcd-cli "
         "ports` lists the ports)"},
        {"none_chosen", "", "no port is chosen"},
    };
#else
    const std::filesystem::path file = std::filesystem::temp_directory_path() /
                                       ("tarnellcd-not-a-port-" + std::to_string(::getpid()));
    std::ofstream(file) << "x";
    const Trouble rows[] = {
        {"missing", "/dev/tarnellcd-missing",
         "port /dev/tarnellcd-missing not found: no device /dev/tarnellcd-missing (is the "
         "adapter plugged in? `tarnellcd-cli ports` lists the ports)"},
        {"none_chosen", "", "no port is chosen"},
        {"a_file", file.string(),
         "port " + file.string() + ": " + file.string() + " is not a serial device"},
        // A character device, but no terminal: not the busy port it once read as.
        {"not_a_terminal", "/dev/null", "port /dev/null: /dev/null is not a serial device"},
    };
#endif
    for (const Trouble& row : rows)
        EXPECT_EQ(explained(row.port), row.said) << row.name;
#ifndef _WIN32
    std::filesystem::remove(file);
#endif
}

TEST_F(PortTrouble, APortHeldIsBusy)
{
    if (underWine())
        GTEST_SKIP() << "Wine opens a held COM port again (Windows refuses; tested on Linux)";
    SimProcess sim({"--silent"});
    SerialLink holder;
    StatusLog status;
    ASSERT_TRUE(holder.open(sim.device(), status));
    EXPECT_EQ(explained(sim.device()).rfind("port " + sim.device() + " is busy", 0), 0U)
        << explained(sim.device());
}

#ifndef _WIN32
// A terminal nobody holds, asked about after a failed open, was let go
// meanwhile: it is said to open now, not to be busy.
TEST_F(PortTrouble, ATerminalLetGoOpensNow)
{
    const int master = ::posix_openpt(O_RDWR | O_NOCTTY);
    ASSERT_GE(master, 0);
    ASSERT_EQ(::grantpt(master), 0);
    ASSERT_EQ(::unlockpt(master), 0);
    const std::string terminal = ::ptsname(master);
    EXPECT_EQ(explainOpenFailure(SerialLink(), terminal),
              "port " + terminal + " could not be opened a moment ago, but opens now: try again");
    ::close(master);
}
#endif

TEST_F(PortTrouble, ADeviceServersOwnReasonComesFirst)
{
    const std::string said = explained("socket://127.0.0.1:1");
    EXPECT_FALSE(said.empty());
    EXPECT_EQ(said.find("not found"), std::string::npos) << said;
}

TEST_F(PortTrouble, IsPolishInTheWindows)
{
    language::useLanguage(language::Language::Polish);
    EXPECT_EQ(explained("").rfind("nie wybrano portu", 0), 0U);
}

} // namespace
} // namespace tarnellcd::test
