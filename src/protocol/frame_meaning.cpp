/*
 * Describes a frame in words for a person to read. frameMeaning picks the wording by the code byte
 * and uses small helpers for times, destinations, confirmation types and display text. It reads
 * the bytes at fixed positions and does not check the checksum.
 */
#include "protocol/frame_meaning.h"

#include "protocol/command_frame.h"
#include "protocol/cp1250.h"
#include "protocol/device_settings.h"
#include "protocol/hex.h"
#include "protocol/text_frame.h"

namespace tarnellcd {
namespace {

// Integer arithmetic keeps the tenths exact: 75 with a comma gives "7,5 s", and 5 gives "0,5 s".
std::string seconds(std::uint8_t tenths, std::string_view separator)
{
    return std::to_string(tenths / 10) + std::string(separator) + std::to_string(tenths % 10) +
           " s";
}

std::string destination(std::uint8_t address)
{
    return address == kBroadcastAddress ? "all" : std::to_string(address);
}

std::string confirmation(std::uint8_t code)
{
    // The lower bound keeps code 0 from indexing before the table; 0 and 5 are shown as plain
    // numbers.
    if (code >= 1 && code <= kConfirmationItems.size())
        return std::string(kConfirmationItems[code - 1]);
    return "code " + std::to_string(code);
}

std::string displayLine(std::span<const std::uint8_t> bytes)
{
    // The quotes make blanks at the end of a line visible.
    return "\"" + decodeCp1250({reinterpret_cast<const char*>(bytes.data()), bytes.size()}) + "\"";
}

} // namespace

std::string frameMeaning(std::span<const std::uint8_t> frame, std::string_view separator)
{
    // The caller must pass a whole frame, as no length is checked here: command codes read up to
    // byte 5, a text frame up to byte 45.
    const std::uint8_t to = frame[0];
    switch (frame[1]) {
    case static_cast<std::uint8_t>(CommandCode::SetAddressTiming):
        return "settings to " + destination(to) + ": address " + std::to_string(frame[2]) +
               ", gate " + seconds(frame[3], separator) + ", alarm " +
               seconds(frame[4], separator) + ", delay " + std::to_string(frame[5]);
    case static_cast<std::uint8_t>(CommandCode::SetLockConfirm):
        return "lock and confirmation to " + destination(to) + ": open " +
               seconds(frame[2], separator) + ", confirmation " + confirmation(frame[3]);
    case static_cast<std::uint8_t>(CommandCode::ReplyRequest):
        // Requests and replies share this code and the direction is not passed in, so four zero
        // parameters are what marks a request.
        if (frame[2] == 0 && frame[3] == 0 && frame[4] == 0 && frame[5] == 0)
            return "reply request to " + destination(to);
        // What a controller puts in its reply is its own; shown as it came.
        return "from " + std::to_string(to) + ", " + std::to_string(frame.size()) +
               " bytes: " + toHex(frame);
    // Byte 5 is the line pair, bytes 6 to 25 the first line and 26 to 45 the second.
    case kTextCode: {
        const std::string lines = frame[5] == 1   ? "lines 1 and 2"
                                  : frame[5] == 2 ? "lines 3 and 4"
                                                  : "pair " + std::to_string(frame[5]);
        return "display at " + destination(to) + ", " + lines + ": " +
               displayLine(frame.subspan(6, 20)) + " " + displayLine(frame.subspan(26, 20));
    }
    default:
        return std::string(kNoFrameMeaning);
    }
}

} // namespace tarnellcd
