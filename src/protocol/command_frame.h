#pragma once

#include <array>
#include <cstdint>

namespace tarnellcd {

// 8 bytes: destination, code, four parameters, Crc16 of bytes 0-5 (high byte
// first).
using CommandFrame = std::array<std::uint8_t, 8>;

enum class CommandCode : std::uint8_t {
    SetAddressTiming = 0x7F, // new address, gate timeout, alarm (tenths), delay
    SetLockConfirm = 0x7E,   // lock open time (tenths), confirmation code 1-4
    ReplyRequest = 0x04,     // sent to the device's address, no parameters
};

// The address the Modbus serial line reserves for broadcast.
inline constexpr std::uint8_t kBroadcastAddress = 0x00;

CommandFrame buildCommandFrame(std::uint8_t destination, CommandCode code,
                               std::array<std::uint8_t, 4> parameters);

// The reply request to `address`: no parameters.
CommandFrame replyRequestTo(std::uint8_t address);

// Stores the Crc16 of the first `count` bytes into the two bytes after them,
// high byte first.
void sealFrame(std::uint8_t* frame, std::uint8_t count);

} // namespace tarnellcd
