#pragma once

#include "link/serial_link.h"
#include "protocol/device_settings.h"

#include <functional>
#include <span>
#include <string_view>

namespace tarnellcd {

using SentObserver = std::function<void(std::span<const std::uint8_t>)>;

// Writes the three frames of a settings write on an open link: 0x7F at once,
// 0x7E 200 ms later, "Wyslano konfiguracje." and 0x04 100 ms after that. Each
// field is converted as its frame is built. Returns false when the port
// refused a frame (the rest are not sent). Throws ConversionError. `sent`
// sees each frame as it goes out.
bool sendSettingsFrames(SerialLink& link, StatusSink& status, const DeviceSettings& settings,
                        std::string_view separator, const SentObserver& sent = {});

} // namespace tarnellcd
