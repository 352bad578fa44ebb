#include "protocol/command_frame.h"

#include "protocol/crc16.h"

namespace tarnellcd {

void sealFrame(std::uint8_t* frame, std::uint8_t count)
{
    const std::uint16_t crc = Crc16(frame, count);
    // The controller expects the checksum high byte first (Modbus RTU sends
    // it the other way round).
    frame[count] = static_cast<std::uint8_t>(crc >> 8);
    frame[count + 1] = static_cast<std::uint8_t>(crc & 0xFFU);
}

CommandFrame buildCommandFrame(std::uint8_t destination, CommandCode code,
                               std::array<std::uint8_t, 4> parameters)
{
    CommandFrame frame{destination,   static_cast<std::uint8_t>(code),
                       parameters[0], parameters[1],
                       parameters[2], parameters[3]};
    sealFrame(frame.data(), 6);
    return frame;
}

CommandFrame replyRequestTo(std::uint8_t address)
{
    return buildCommandFrame(address, CommandCode::ReplyRequest, {0, 0, 0, 0});
}

} // namespace tarnellcd
