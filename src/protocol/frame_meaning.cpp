/*
 * Turns a frame into a translated sentence, choosing the wording by the code byte at index 1. The
 * helpers above frameMeaning each render one kind of parameter. Bytes are read by fixed position
 * with no length check, so the caller must pass a frame as long as its code requires: 8 bytes for
 * a command, 48 for display text.
 */
#include "protocol/frame_meaning.h"

#include "protocol/command_frame.h"
#include "protocol/cp1250.h"
#include "protocol/device_settings.h"
#include "protocol/hex.h"
#include "protocol/text_frame.h"

namespace tarnellcd {
namespace {

// Integer arithmetic keeps the tenths exact: 75 gives "7,5 s" with a comma as separator, and the
// largest byte, 255, gives "25,5 s".
std::string seconds(std::uint8_t tenths, std::string_view separator)
{
    return std::to_string(tenths / 10) + std::string(separator) + std::to_string(tenths % 10) +
           " s";
}

std::string destination(std::uint8_t address)
{
    return address == kBroadcastAddress ? tr_("all") : std::to_string(address);
}

// Codes count from 1 and the captions from 0, so code 3 shows the caption at index 2, "0". Code 0
// and those above 4 are shown as numbers.
std::string confirmation(std::uint8_t code)
{
    if (code >= 1 && code <= kConfirmationItems.size())
        return std::string(kConfirmationItems[code - 1]);
    return fill(tr_("code {1}"), {std::to_string(code)});
}

std::string displayLine(std::span<const std::uint8_t> bytes)
{
    return fill(tr_("\"{1}\""),
                {decodeCp1250({reinterpret_cast<const char*>(bytes.data()), bytes.size()})});
}

} // namespace

std::string frameMeaning(std::span<const std::uint8_t> frame, std::string_view separator)
{
    const std::uint8_t to = frame[0];
    switch (frame[1]) {
    case static_cast<std::uint8_t>(CommandCode::SetAddressTiming):
        return fill(tr_("settings to {1}: address {2}, gate {3}, alarm {4}, delay {5}"),
                    {destination(to), std::to_string(frame[2]), seconds(frame[3], separator),
                     seconds(frame[4], separator), std::to_string(frame[5])});
    case static_cast<std::uint8_t>(CommandCode::SetLockConfirm):
        return fill(tr_("lock and confirmation to {1}: open {2}, confirmation {3}"),
                    {destination(to), seconds(frame[2], separator), confirmation(frame[3])});
    case static_cast<std::uint8_t>(CommandCode::ReplyRequest):
        // Requests and replies share this code, so the parameters tell them apart: one nonzero
        // byte is enough to make it a reply.
        if (frame[2] == 0 && frame[3] == 0 && frame[4] == 0 && frame[5] == 0)
            return fill(tr_("reply request to {1}"), {destination(to)});
        // What a controller puts in its reply is its own; shown as it came.
        return fill(trn_("from {1}, {2} byte: {3}", "from {1}, {2} bytes: {3}", frame.size()),
                    {std::to_string(to), std::to_string(frame.size()), toHex(frame)});
    case kTextCode: {
        const std::string lines = frame[5] == 1 ? tr_("lines 1 and 2")
                                  : frame[5] == 2
                                      ? tr_("lines 3 and 4")
                                      : fill(tr_("pair {1}"), {std::to_string(frame[5])});
        // The two 20-byte lines fill bytes 6-25 and 26-45; the checksum in the last two bytes is
        // left out. Padding spaces stay visible inside the quotes.
        return fill(tr_("display at {1}, {2}: {3} {4}"),
                    {destination(to), lines, displayLine(frame.subspan(6, 20)),
                     displayLine(frame.subspan(26, 20))});
    }
    default:
        return tr_(kNoFrameMeaning.data());
    }
}

} // namespace tarnellcd
