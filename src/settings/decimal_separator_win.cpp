/*
 * Asks Windows for the separator as UTF-16 and converts it to UTF-8, with "." when either call
 * fails or the separator is empty.
 */
#include "settings/decimal_separator.h"

#include <windows.h>

namespace tarnellcd {

std::string userDecimalSeparator()
{
    wchar_t wide[8] = {};
    if (GetLocaleInfoEx(LOCALE_NAME_USER_DEFAULT, LOCALE_SDECIMAL, wide, 8) == 0)
        return ".";
    char utf8[32] = {};
    const int length =
        WideCharToMultiByte(CP_UTF8, 0, wide, -1, utf8, sizeof utf8, nullptr, nullptr);
    // The length counts the closing NUL: "," gives 2, and one byte is kept.
    return length > 1 ? std::string(utf8, static_cast<std::size_t>(length - 1)) : ".";
}

} // namespace tarnellcd
