/*
 * Builds a fixed-size frame: header bytes, two padded text lines, then the checksum, which must
 * come last because it covers the rest.
 */
#include "protocol/text_frame.h"

#include "protocol/command_frame.h"

#include <algorithm>

namespace tarnellcd {
namespace {

void putLine(std::uint8_t* out, std::string_view line)
{
    std::fill_n(out, kDisplayLineLength, std::uint8_t{' '});
    std::copy_n(line.begin(), std::min(line.size(), kDisplayLineLength), out);
}

} // namespace

TextFrame buildTextFrame(std::uint8_t address, std::uint8_t pair, std::string_view line1,
                         std::string_view line2)
{
    TextFrame frame{address, kTextCode, 0x00, 0x00, 0x00, pair};
    putLine(frame.data() + 6, line1);
    putLine(frame.data() + 6 + kDisplayLineLength, line2);
    // 6 header bytes and 2 x 20 characters make the 46 covered bytes.
    sealFrame(frame.data(), 46);
    return frame;
}

} // namespace tarnellcd
