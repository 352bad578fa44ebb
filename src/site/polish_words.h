#pragma once

#include <cstddef>
#include <string>

namespace tarnellcd {

// The Polish form a count takes: 1 "wpis", 2-4 "wpisy" (not 12-14), else
// "wpisów".
inline std::string polishPlural(std::size_t count, const char* one, const char* few,
                                const char* many)
{
    const std::size_t units = count % 10;
    const std::size_t tens = count % 100;
    if (count == 1)
        return one;
    if (units >= 2 && units <= 4 && (tens < 12 || tens > 14))
        return few;
    return many;
}

} // namespace tarnellcd
