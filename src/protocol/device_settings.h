#pragma once

#include "protocol/command_frame.h"
#include "protocol/field_rules.h"
#include "protocol/text_frame.h"

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace tarnellcd {

// Captions of the confirmation types; the type code is the index + 1.
inline constexpr std::array<std::string_view, 4> kConfirmationItems{"0->1", "1->0", "0", "1"};

// The index of a confirmation caption, or -1 for none of them.
int confirmationIndex(std::string_view caption);

// The five field texts and the confirmation choice, as the user left them.
// Nothing is converted until a frame is built, and no range check runs: each
// value goes into its byte as its low 8 bits.
struct DeviceSettings {
    std::array<std::string, 5> texts{"1", "7,5", "8", "210", "1"}; // by Field
    int confirmation = 0; // index into kConfirmationItems, 0..3

    const std::string& text(Field field) const { return texts[static_cast<std::size_t>(field)]; }
    std::string& text(Field field) { return texts[static_cast<std::size_t>(field)]; }
};

// The three frames of a settings write, each converting its fields in frame
// order when built. They throw ConversionError for a field that fails.
CommandFrame addressTimingFrame(const DeviceSettings& settings, std::string_view separator);
CommandFrame lockConfirmFrame(const DeviceSettings& settings, std::string_view separator);
CommandFrame replyRequestFrame(const DeviceSettings& settings);

// The low 8 bits of the address field converted as a whole number.
std::uint8_t addressByte(const DeviceSettings& settings);

// The display frame for one pair of lines (1: lines 1 and 2, 2: lines 3 and
// 4) typed as UTF-8, to the device whose address text is given, unchecked.
// Throws ConversionError for an address that does not convert.
TextFrame displayTextFrame(std::string_view addressText, int pair, std::string_view firstLine,
                           std::string_view secondLine);

} // namespace tarnellcd
