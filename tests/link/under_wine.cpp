/*
 * Tells Wine from Windows by probing ntdll.dll's exports.
 */
#include "under_wine.h"

#ifdef _WIN32
#include <windows.h>
#endif

namespace tarnellcd::test {

bool underWine()
{
#ifdef _WIN32
    // Only Wine's ntdll.dll exports this name; Windows yields null.
    return GetProcAddress(GetModuleHandleA("ntdll.dll"), "wine_get_version") != nullptr;
#else
    return false;
#endif
}

} // namespace tarnellcd::test
