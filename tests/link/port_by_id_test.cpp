// Each listed port with the /dev/serial/by-id link that leads to it, in a
// folder of links made here to files made here.
#include "link/port_description_parts.h"
#include "link/serial_link.h"
#include "qt_support.h"
#include "sim_process.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace tarnellcd::test {
namespace {

namespace fs = std::filesystem;

class PortById : public testing::Test {
  protected:
    void SetUp() override
    {
        std::string pattern = (fs::temp_directory_path() / "tarnellcd-by-id-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr) << "no temporary folder: " << pattern;
        m_root = pattern;
        fs::create_directories(m_root / "dev");
        fs::create_directories(byId());
        for (const char* device : {"ttyUSB0", "ttyUSB1", "ttyUSB2", "ttyACM0"})
            std::ofstream(m_root / "dev" / device) << device;
    }
    void TearDown() override
    {
        std::error_code ignored;
        fs::remove_all(m_root, ignored);
    }
    fs::path byId() const { return m_root / "serial" / "by-id"; }
    std::string device(const char* name) const { return (m_root / "dev" / name).string(); }
    fs::path m_root;
};

TEST_F(PortById, EachPortGetsTheLinkThatResolvesToIt)
{
    // udev's links are relative; one absolute, one dangling (its adapter
    // gone), one to a device the list lacks, two to one port.
    fs::create_symlink("../../dev/ttyUSB1", byId() / "usb-FTDI_FT232R_A10K3XYZ-if00-port0");
    fs::create_symlink(device("ttyUSB0"), byId() / "usb-FTDI_FT232R_B20M4ABC-if00-port0");
    fs::create_symlink("../../dev/ttyUSB9", byId() / "usb-FTDI_FT232R_C30N5DEF-if00-port0");
    fs::create_symlink("../../dev/ttyACM0", byId() / "usb-Arduino_Uno_75830333-if00");
    fs::create_symlink("../../dev/ttyUSB0", byId() / "usb-FTDI_FT232R_B20M4ABC-if01-port0");
    // One port named through a link of its own, as the list may name it.
    fs::create_symlink("dev/ttyUSB1", m_root / "ttyS7");
    const std::vector<std::string> names{device("ttyUSB0"), device("ttyUSB1"), device("ttyUSB2"),
                                         (m_root / "ttyS7").string()};
    const std::vector<PortDescription> ports = describeByIdIn(names, byId());
    ASSERT_EQ(ports.size(), names.size());
    const std::string expected[] = {
        (byId() / "usb-FTDI_FT232R_B20M4ABC-if00-port0").string(),
        (byId() / "usb-FTDI_FT232R_A10K3XYZ-if00-port0").string(),
        "",
        (byId() / "usb-FTDI_FT232R_A10K3XYZ-if00-port0").string(),
    };
    for (std::size_t i = 0; i < names.size(); ++i) {
        EXPECT_EQ(ports[i].name, names[i]);
        EXPECT_EQ(ports[i].stableName, expected[i]) << names[i];
        EXPECT_EQ(ports[i].friendlyName + ports[i].serialNumber + ports[i].location, "");
    }
}

TEST_F(PortById, WithoutTheFolderNamesStandAlone)
{
    // No by-id folder where no USB adapter was ever plugged in.
    fs::remove_all(m_root / "serial");
    const std::vector<PortDescription> ports = describeByIdIn({device("ttyUSB0")}, byId());
    ASSERT_EQ(ports.size(), 1U);
    EXPECT_EQ(ports[0].name, device("ttyUSB0"));
    EXPECT_EQ(ports[0].stableName, "");
}

// The stable name is what the site window saves and opens: the link opens
// the device it leads to.
TEST_F(PortById, TheLinkOpensAsThePortItLeadsTo)
{
    SimProcess sim({"--silent"});
    fs::create_symlink(sim.device(), byId() / "usb-FTDI_FT232R_A10K3XYZ-if00-port0");
    SerialLink link;
    StatusLog status;
    ASSERT_TRUE(link.open((byId() / "usb-FTDI_FT232R_A10K3XYZ-if00-port0").string(), status))
        << status.last();
    const std::array<std::uint8_t, 8> frame{0x01, 0x04, 0, 0, 0, 0, 0x0A, 0xF0};
    ASSERT_TRUE(link.write(frame));
    EXPECT_TRUE(waitUntil([&] { return sim.received().size() == 1; }, 5000))
        << "the frame sent through the link did not reach the simulator within 5 s";
    EXPECT_EQ(sim.received(), std::vector<std::string>{"01 04 00 00 00 00 0A F0"});
}

} // namespace
} // namespace tarnellcd::test
