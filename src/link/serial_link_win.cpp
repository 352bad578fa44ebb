#include "link/serial_link.h"

#include "link/com_port_win.h"

#include <algorithm>

namespace tarnellcd {
namespace {

constexpr DWORD kInputQueueBytes = 2000;
constexpr DWORD kOutputQueueBytes = 8;
// Three 8-byte frames take 25 ms at 9600 baud; a write that takes longer has
// met a stuck driver, and must not freeze the window.
constexpr DWORD kWriteTimeoutMs = 1000;
constexpr DWORD kPollMs = 5;

void applyLineSettings(HANDLE handle)
{
    DCB dcb{};
    dcb.DCBlength = sizeof dcb;
    GetCommState(handle, &dcb);
    dcb.BaudRate = CBR_9600;
    dcb.ByteSize = 8;
    dcb.Parity = NOPARITY;
    dcb.fParity = FALSE;
    dcb.StopBits = ONESTOPBIT;
    dcb.fOutxCtsFlow = FALSE;
    dcb.fOutxDsrFlow = FALSE;
    dcb.fDtrControl = DTR_CONTROL_DISABLE;
    dcb.fDsrSensitivity = FALSE;
    dcb.fRtsControl = RTS_CONTROL_DISABLE;
    dcb.fOutX = FALSE;
    dcb.fInX = FALSE;
    SetCommState(handle, &dcb);
    SetupComm(handle, kInputQueueBytes, kOutputQueueBytes);
    SetCommMask(handle, EV_RXCHAR);
    // Reads return at once with what is held; writes give up after a bound.
    COMMTIMEOUTS timeouts{};
    timeouts.ReadIntervalTimeout = MAXDWORD;
    timeouts.WriteTotalTimeoutConstant = kWriteTimeoutMs;
    SetCommTimeouts(handle, &timeouts);
}

} // namespace

struct SerialLink::Port {
    HANDLE handle = INVALID_HANDLE_VALUE;
};

SerialLink::SerialLink() = default;

SerialLink::~SerialLink() { close(); }

bool SerialLink::open(const std::string& name, StatusSink& status)
{
    close();
    m_name = name;
    const HANDLE handle = openComPort(name);
    if (handle == INVALID_HANDLE_VALUE) {
        status.showStatus(kPortOpenFailedStatus);
        return false;
    }
    applyLineSettings(handle);
    m_port = std::make_unique<Port>(Port{handle});
    status.showStatus(kPortOpenedStatus);
    return true;
}

bool SerialLink::write(std::span<const std::uint8_t> bytes)
{
    if (!isOpen())
        return false;
    DWORD written = 0;
    const auto size = static_cast<DWORD>(bytes.size());
    return WriteFile(m_port->handle, bytes.data(), size, &written, nullptr) && written == size;
}

void SerialLink::pause(int milliseconds) { Sleep(static_cast<DWORD>(milliseconds)); }

std::size_t SerialLink::waiting()
{
    if (!isOpen())
        return 0;
    DWORD errors = 0;
    COMSTAT state{};
    if (!ClearCommError(m_port->handle, &errors, &state)) {
        close(); // the adapter is gone: let the port go so it opens again
        return 0;
    }
    return state.cbInQue;
}

int SerialLink::readOne()
{
    if (!isOpen())
        return -1;
    std::uint8_t byte = 0;
    DWORD read = 0;
    if (!ReadFile(m_port->handle, &byte, 1, &read, nullptr)) {
        close();
        return -1;
    }
    return read == 1 ? byte : -1;
}

bool SerialLink::waitForBytes(int milliseconds)
{
    // Nothing waits on the received-character event: poll the queue.
    const ULONGLONG deadline = GetTickCount64() + static_cast<ULONGLONG>(std::max(0, milliseconds));
    while (isOpen()) {
        if (waiting() > 0)
            return true;
        if (GetTickCount64() >= deadline)
            break;
        Sleep(kPollMs);
    }
    return false;
}

std::vector<std::uint8_t> SerialLink::readAll()
{
    std::vector<std::uint8_t> bytes(waiting());
    if (bytes.empty())
        return {};
    DWORD read = 0;
    if (!ReadFile(m_port->handle, bytes.data(), static_cast<DWORD>(bytes.size()), &read, nullptr)) {
        close();
        return {};
    }
    bytes.resize(read);
    return bytes;
}

void SerialLink::close()
{
    if (m_port)
        CloseHandle(m_port->handle);
    m_port.reset();
}

bool SerialLink::isOpen() const { return m_port != nullptr; }

std::optional<SerialLink::LineSettings> SerialLink::lineSettings() const
{
    DCB dcb{};
    dcb.DCBlength = sizeof dcb;
    if (!isOpen() || !GetCommState(m_port->handle, &dcb))
        return std::nullopt;
    constexpr char kParities[] = "NOEMS";   // NOPARITY .. SPACEPARITY
    constexpr int kStopBits[] = {1, 15, 2}; // ONESTOPBIT .. TWOSTOPBITS
    return LineSettings{
        static_cast<long>(dcb.BaudRate),
        dcb.ByteSize,
        dcb.Parity <= SPACEPARITY ? kParities[dcb.Parity] : '?',
        dcb.StopBits <= TWOSTOPBITS ? kStopBits[dcb.StopBits] : 0,
        dcb.fOutxCtsFlow || dcb.fRtsControl == RTS_CONTROL_HANDSHAKE,
        dcb.fOutX || dcb.fInX,
    };
}

} // namespace tarnellcd
