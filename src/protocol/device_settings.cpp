/*
 * Turns the settings texts into the bytes of command and display frames. Each frame function
 * converts just the fields it carries, reduces them to single bytes and hands them to a frame
 * builder. Conversion errors pass through to the caller, so a frame is either complete or not
 * returned.
 */
#include "protocol/device_settings.h"

#include "protocol/cp1250.h"
#include "protocol/number_text.h"

#include <algorithm>

namespace tarnellcd {
namespace {

// Wraps silently: 256 becomes 0 and -1 becomes 255. Ranges have to be checked before a frame is
// built.
std::uint8_t lowByte(std::int64_t value) { return static_cast<std::uint8_t>(value & 0xFF); }

std::uint8_t wholeByte(const DeviceSettings& settings, Field field)
{
    return lowByte(toWhole(settings.text(field)));
}

std::uint8_t tenthsByte(const DeviceSettings& settings, Field field, std::string_view separator)
{
    return lowByte(tenths(toDecimal(settings.text(field), separator)));
}

} // namespace

std::uint8_t addressByte(const DeviceSettings& settings)
{
    return wholeByte(settings, Field::Address);
}

// The match is exact. A caller must handle -1 before storing the result, as lockConfirmFrame would
// turn it into code 0.
int confirmationIndex(std::string_view caption)
{
    const auto found = std::find(kConfirmationItems.begin(), kConfirmationItems.end(), caption);
    return found == kConfirmationItems.end() ? -1
                                             : static_cast<int>(found - kConfirmationItems.begin());
}

TextFrame displayTextFrame(std::string_view addressText, int pair, std::string_view firstLine,
                           std::string_view secondLine)
{
    // Lines are encoded first, so the frame builder works with one byte per character.
    return buildTextFrame(lowByte(toWhole(addressText)), static_cast<std::uint8_t>(pair),
                          encodeCp1250(firstLine), encodeCp1250(secondLine));
}

CommandFrame addressTimingFrame(const DeviceSettings& settings, std::string_view separator)
{
    // Converted one by one in parameter order, so the first bad field is the
    // one reported.
    const std::uint8_t address = addressByte(settings);
    const std::uint8_t timeout = tenthsByte(settings, Field::GateTimeout, separator);
    const std::uint8_t alarm = tenthsByte(settings, Field::AlarmTime, separator);
    const std::uint8_t delay = wholeByte(settings, Field::Delay);
    // Broadcast, because the device's address is itself being set. The default texts with a comma
    // separator give the parameters 1, 75, 80, 210.
    return buildCommandFrame(kBroadcastAddress, CommandCode::SetAddressTiming,
                             {address, timeout, alarm, delay});
}

CommandFrame lockConfirmFrame(const DeviceSettings& settings, std::string_view separator)
{
    const std::uint8_t openTime = tenthsByte(settings, Field::OpenTime, separator);
    // Codes start at 1, indexes at 0: "1->0" has index 1 and code 2.
    const auto code = static_cast<std::uint8_t>(settings.confirmation + 1);
    return buildCommandFrame(kBroadcastAddress, CommandCode::SetLockConfirm,
                             {openTime, code, 0x00, 0x00});
}

CommandFrame replyRequestFrame(const DeviceSettings& settings)
{
    return replyRequestTo(addressByte(settings));
}

} // namespace tarnellcd
