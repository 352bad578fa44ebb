/*
 * Turns a failed open of a COM port into a sentence for people. It opens the port once more, reads
 * the error code that attempt leaves, and answers a missing or held port with advice; other codes
 * are put in the system's own words. Nothing is kept between calls, and a handle the retry does
 * gain is closed at once.
 */
#include "link/port_trouble_system.h"

#include "language/translate.h"

#include "link/com_port_win.h"

namespace tarnellcd {
namespace {

// The system's own words for an error, in UTF-8, without the trailing line end.
std::string systemText(DWORD error)
{
    wchar_t* wide = nullptr;
    // With ALLOCATE_BUFFER the system allocates the text and stores its address in `wide`, hence
    // the cast and the LocalFree below. The length leaves out the terminating null, so none ends
    // up in `text`.
    const DWORD length = FormatMessageW(
        FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
        nullptr, error, 0, reinterpret_cast<wchar_t*>(&wide), 0, nullptr);
    std::string text;
    if (length > 0) {
        const int bytes = WideCharToMultiByte(CP_UTF8, 0, wide, static_cast<int>(length), nullptr,
                                              0, nullptr, nullptr);
        text.resize(static_cast<std::size_t>(bytes));
        WideCharToMultiByte(CP_UTF8, 0, wide, static_cast<int>(length), text.data(), bytes, nullptr,
                            nullptr);
    }
    LocalFree(wide);
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r' || text.back() == ' '))
        text.pop_back();
    return text.empty() ? fill(tr_("system error {1}"), {std::to_string(error)}) : text;
}

} // namespace

std::string systemPortTrouble(const std::string& port)
{
    // Ask again the way the link asked, to learn the system's reason.
    const HANDLE handle = openComPort(port);
    // Read before any other system call can replace it; it means something only when the open
    // failed.
    const DWORD error = GetLastError();
    if (handle != INVALID_HANDLE_VALUE) {
        CloseHandle(handle);
        return fill(tr_("port {1} could not be opened a moment ago, but opens now: try again"),
                    {port});
    }
    switch (error) {
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
        return fill(tr_("port {1} not found: no such COM port (is the adapter plugged in? "
                        "`tarnellcd-cli ports` lists the ports)"),
                    {port});
    case ERROR_ACCESS_DENIED:
    case ERROR_SHARING_VIOLATION:
        return fill(tr_("port {1} is busy: another program holds it; close that program"), {port});
    default:
        return fill(tr_("port {1}: {2}"), {port, systemText(error)});
    }
}

} // namespace tarnellcd
