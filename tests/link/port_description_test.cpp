// What SetupAPI's strings make of a port, how the plain list and SetupAPI's
// devices meet, and the label people choose by.
#include "link/port_description.h"
#include "link/port_description_parts.h"

#include <gtest/gtest.h>

#include <optional>
#include <ostream>

namespace tarnellcd {

// Named for the failure messages.
void PrintTo(const PortDescription& port, std::ostream* out)
{
    *out << "{" << port.name << " | " << port.stableName << " | " << port.friendlyName << " | "
         << port.serialNumber << " | " << port.location << "}";
}

namespace test {
namespace {

// Leaves stableName empty, as the SetupAPI rows expect; byId below makes the ports that have one.
PortDescription described(std::string name, std::string friendlyName, std::string serialNumber,
                          std::string location)
{
    PortDescription port;
    port.name = std::move(name);
    port.friendlyName = std::move(friendlyName);
    port.serialNumber = std::move(serialNumber);
    port.location = std::move(location);
    return port;
}

// One port as SetupAPI's raw strings give it, beside the description those strings must become.
// The raw fields are, in order, the port name, the friendly name, the device id, the location and
// the location path.
struct SetupApiRow {
    const char* name;
    SetupApiPort raw;
    PortDescription expected;
};

// GoogleTest finds this by the argument's type, so it must stand in the same namespace as the row.
// Without it a parameter would be printed as raw bytes.
void PrintTo(const SetupApiRow& row, std::ostream* out) { *out << row.name; }

class SetupApiDescription : public testing::TestWithParam<SetupApiRow> {};

TEST_P(SetupApiDescription, TakesTheSerialNumberOnlyWhereTheIdHoldsOne)
{
    // Compares whole descriptions, so a stable name filled in by mistake fails as well.
    EXPECT_EQ(describeSetupApiPort(GetParam().raw), GetParam().expected);
}

// The serial number is the id's last part for USB, and the piece after the second plus sign for
// FTDIBUS, A10K3XYZA. A last part with ampersands, such as 5&2A3B4C5D&0&2, is made up by Windows
// and gives none, nor does the ACPI id's 1. The location path serves only where the location is
// empty. The port name in brackets is cut off the friendly name whatever its case, com6 against
// (COM6), but (COM1) stays on COM10, being another port's.
INSTANTIATE_TEST_SUITE_P(
    Rows, SetupApiDescription,
    testing::Values(
        SetupApiRow{"usb_serial",
                    {"COM5", "USB Serial Port (COM5)", "USB\\VID_0403&PID_6001\\A10K3XYZ",
                     "Port_#0002.Hub_#0001", "PCIROOT(0)#PCI(1400)#USBROOT(0)#USB(2)"},
                    described("COM5", "USB Serial Port", "A10K3XYZ", "Port_#0002.Hub_#0001")},
        SetupApiRow{"ftdi_bus",
                    {"COM7", "USB Serial Port (COM7)", "FTDIBUS\\VID_0403+PID_6001+A10K3XYZA\\0000",
                     "", ""},
                    described("COM7", "USB Serial Port", "A10K3XYZA", "")},
        SetupApiRow{"generated_id",
                    {"COM6", "USB-SERIAL CH340 (COM6)", "USB\\VID_1A86&PID_7523\\5&2A3B4C5D&0&2",
                     "Port_#0002.Hub_#0001", ""},
                    described("COM6", "USB-SERIAL CH340", "", "Port_#0002.Hub_#0001")},
        SetupApiRow{
            "location_path_only",
            {"com6", "USB-SERIAL CH340 (COM6)", "USB\\VID_1A86&PID_7523\\5&2A3B4C5D&0&2", "",
             "PCIROOT(0)#PCI(1400)#USBROOT(0)#USB(2)"},
            described("com6", "USB-SERIAL CH340", "", "PCIROOT(0)#PCI(1400)#USBROOT(0)#USB(2)")},
        SetupApiRow{"board_port",
                    {"COM1", "Port komunikacyjny (COM1)", "ACPI\\PNP0501\\1", "", ""},
                    described("COM1", "Port komunikacyjny", "", "")},
        SetupApiRow{"nothing", {"COM9", "", "", "", ""}, described("COM9", "", "", "")},
        SetupApiRow{"name_of_another_port",
                    {"COM10", "USB Serial Port (COM1)", "USB\\VID_0403&PID_6001\\", "", ""},
                    described("COM10", "USB Serial Port (COM1)", "", "")}),
    [](const auto& info) { return std::string(info.param.name); });

// Two sources meet here: the plain list decides which ports appear, in what order and in what
// spelling, and SetupAPI's devices only add details to them.
TEST(DescribeFromKnown, KeepsThePlainListsOrderAndNamesAPortSetupApiLacksAlone)
{
    // Differs from the plain list on purpose: another order, an LPT1 that must not turn up in the
    // result, and com5 in small letters, which still has to match COM5. COM1 is absent, so it
    // comes out with its name alone.
    const std::vector<PortDescription> known{
        described("COM6", "USB-SERIAL CH340", "", "Port_#0002.Hub_#0001"),
        described("LPT1", "Port drukarki", "", ""),
        described("com5", "USB Serial Port", "A10K3XYZ", ""),
    };
    EXPECT_EQ(describeFromKnown({"COM5", "COM1", "COM6"}, known),
              (std::vector<PortDescription>{
                  described("COM5", "USB Serial Port", "A10K3XYZ", ""),
                  described("COM1", "", "", ""),
                  described("COM6", "USB-SERIAL CH340", "", "Port_#0002.Hub_#0001"),
              }));
}

// A port with both things made from it: the label shown to people and the name that is saved and
// later opened.
struct LabelRow {
    const char* name;
    PortDescription port;
    std::string label;
    std::string opened;
};

void PrintTo(const LabelRow& row, std::ostream* out) { *out << row.name; }

class PortLabel : public testing::TestWithParam<LabelRow> {};

// The two are checked together because they must point at the same adapter: what sets it apart in
// the label should also be what finds it again.
TEST_P(PortLabel, SaysWhatTellsTheAdapterApartAndOpensTheStableName)
{
    EXPECT_EQ(portLabel(GetParam().port), GetParam().label);
    EXPECT_EQ(portToOpen(GetParam().port), GetParam().opened);
}

// A port as the by-id folder describes it, with a name and a link but no friendly name, serial
// number or location.
PortDescription byId(std::string name, std::string stableName)
{
    PortDescription port;
    port.name = std::move(name);
    port.stableName = std::move(stableName);
    return port;
}

// What is opened depends on what is known: the by-id link as it stands, else usb: and the serial
// number, else the plain name. A location appears in the label but is never opened, so COM6 opens
// as COM6. With both known, the label shows the serial number and leaves the location out, as for
// COM5. The brackets follow the name directly where there is no friendly name, as for COM8.
INSTANTIATE_TEST_SUITE_P(
    Rows, PortLabel,
    testing::Values(
        LabelRow{"by_id",
                 byId("ttyUSB0", "/dev/serial/by-id/usb-FTDI_FT232R_USB_UART_A10K3XYZ-if00-port0"),
                 "ttyUSB0 — /dev/serial/by-id/usb-FTDI_FT232R_USB_UART_A10K3XYZ-if00-port0",
                 "/dev/serial/by-id/usb-FTDI_FT232R_USB_UART_A10K3XYZ-if00-port0"},
        LabelRow{"serial_over_location",
                 described("COM5", "USB Serial Port", "A10K3XYZ", "Port_#0002.Hub_#0001"),
                 "COM5 — USB Serial Port (nr A10K3XYZ)", "usb:A10K3XYZ"},
        LabelRow{"location", described("COM6", "USB-SERIAL CH340", "", "Port_#0002.Hub_#0001"),
                 "COM6 — USB-SERIAL CH340 (Port_#0002.Hub_#0001)", "COM6"},
        LabelRow{"friendly_name_alone", described("COM1", "Port komunikacyjny", "", ""),
                 "COM1 — Port komunikacyjny", "COM1"},
        LabelRow{"serial_without_friendly_name", described("COM8", "", "A10K3XYZ", ""),
                 "COM8 (nr A10K3XYZ)", "usb:A10K3XYZ"},
        LabelRow{"name_alone", described("COM3", "", "", ""), "COM3", "COM3"}),
    [](const auto& info) { return std::string(info.param.name); });

// An adapter saved by its serial number opens wherever it is now; one
// that is not plugged in, or two of one number, open nothing.
TEST(PortNamed, FindsTheAdapterOfASerialNumberWhereverItIs)
{
    // COM8 and COM9 share a number on purpose: picking either could open the wrong adapter, so
    // neither is picked.
    const std::vector<PortDescription> ports{
        described("COM7", "USB Serial Port", "A10K3XYZ", ""),
        described("COM8", "USB Serial Port", "B20M4ABC", ""),
        described("COM9", "USB Serial Port", "B20M4ABC", ""),
        described("COM1", "Port komunikacyjny", "", ""), // no number: never a usb: name's
    };
    // The optional is empty where nothing may be opened, which differs from a name handed back
    // unchanged.
    struct Row {
        std::string name;
        std::optional<std::string> opens;
    };
    // Names without the usb: prefix come back as they are, even when the list lacks them: COM5 and
    // /dev/ttyUSB0 are not among the ports above. An empty number after usb: must not match COM1,
    // whose serial number is empty too.
    for (const Row& row : {Row{"usb:A10K3XYZ", "COM7"}, Row{"usb:C30P5DEF", std::nullopt},
                           Row{"usb:B20M4ABC", std::nullopt}, Row{"usb:", std::nullopt},
                           Row{"COM5", "COM5"}, Row{"/dev/ttyUSB0", "/dev/ttyUSB0"}})
        EXPECT_EQ(portNamed(row.name, ports), row.opens) << row.name;
}

} // namespace
} // namespace test
} // namespace tarnellcd
