#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace tarnellcd {

// A stored whole number: "0x"/"0X" and more is hexadecimal, anything else
// goes through the whole-number conversion; missing or failing gives
// `fallback`.
std::int32_t readWholeValue(const std::optional<std::string>& stored, std::int32_t fallback);

// A stored decimal, read with the separator of the moment; missing, empty or
// failing gives `fallback`.
double readDecimalValue(const std::optional<std::string>& stored, std::string_view separator,
                        double fallback);

} // namespace tarnellcd
