#pragma once

#include <cstdint>
#include <span>
#include <vector>

namespace tarnellcd {

// What came back to a reply request for one address within its window.
struct ScanAnswer {
    enum class Kind {
        None,    // nothing, or fewer than the 6 bytes a controller answers with
        Reply,   // the addressed controller's reply
        Garbled, // bytes, but not one reply the addressed controller could have
                 // sent: two controllers share the address and answered at once
    };
    Kind kind = Kind::None;
    std::vector<std::uint8_t> bytes; // what came back, an adapter's echo left out
    // Controllers that were asked before and whose replies (whole or begun)
    // came in this window instead of their own: late, never this address's.
    std::vector<std::uint8_t> lateFrom;
};

// Sorts what came back (`received`, from the request on) after `request`
// went to `address`. An exact echo of the request at the start is left out,
// as in a settings write. A reply is a frame of code 0x04 from that address
// with a good checksum, or its first 6 bytes or more when a controller sends
// fewer than 8.
ScanAnswer classifyAnswer(std::uint8_t address, std::span<const std::uint8_t> request,
                          std::span<const std::uint8_t> received);

} // namespace tarnellcd
