/*
 * Drives a COM port on Windows with blocking calls on one handle. The open sets the line, queues
 * and timeouts, then passes the handle to a port object that owns it and reads straight from the
 * driver's queue, with no buffer of its own. When a queue query or a read fails, the object closes
 * the handle and from then on answers as a closed port; a failed write or settings query leaves it
 * open.
 */
#include "link/line_port.h"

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
    // Starts from the driver's present settings, so that the fields not named below keep their
    // values.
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
    // MAXDWORD here, with both read totals left at zero, is what makes a read return at once; a
    // nonzero total could make it wait.
    timeouts.ReadIntervalTimeout = MAXDWORD;
    timeouts.WriteTotalTimeoutConstant = kWriteTimeoutMs;
    SetCommTimeouts(handle, &timeouts);
}

class ComPort : public LinePort {
  public:
    explicit ComPort(HANDLE handle) : m_handle(handle) {}
    ~ComPort() override { release(); }
    ComPort(const ComPort&) = delete;
    ComPort& operator=(const ComPort&) = delete;

    bool write(std::span<const std::uint8_t> bytes) override
    {
        if (!isOpen())
            return false;
        DWORD written = 0;
        const auto size = static_cast<DWORD>(bytes.size());
        // A write that runs into the timeout can still report success with fewer bytes written, so
        // the count is compared too.
        return WriteFile(m_handle, bytes.data(), size, &written, nullptr) && written == size;
    }

    std::size_t waiting() override
    {
        if (!isOpen())
            return 0;
        DWORD errors = 0;
        COMSTAT state{};
        // Besides filling in the queue's state, this clears the port's error flag, which could
        // otherwise hold up further reads and writes.
        if (!ClearCommError(m_handle, &errors, &state)) {
            release(); // the adapter is gone: let the port go so it opens again
            return 0;
        }
        return state.cbInQue;
    }

    int readOne() override
    {
        if (!isOpen())
            return -1;
        std::uint8_t byte = 0;
        DWORD read = 0;
        if (!ReadFile(m_handle, &byte, 1, &read, nullptr)) {
            release();
            return -1;
        }
        // A read with nothing held succeeds with a count of zero. The byte is unsigned, so 0xFF
        // comes back as 255 and cannot be taken for -1.
        return read == 1 ? byte : -1;
    }

    bool waitForBytes(int milliseconds) override
    {
        // Nothing waits on the received-character event: poll the queue.
        const ULONGLONG deadline =
            GetTickCount64() + static_cast<ULONGLONG>(std::max(0, milliseconds));
        // The queue is asked before the clock, so a wait of zero or less still polls once. A
        // device lost during the poll releases the handle, which ends the loop early.
        while (isOpen()) {
            if (waiting() > 0)
                return true;
            if (GetTickCount64() >= deadline)
                break;
            Sleep(kPollMs);
        }
        return false;
    }

    std::vector<std::uint8_t> readAll() override
    {
        std::vector<std::uint8_t> bytes(waiting());
        // Zero also stands for a closed or just released port, so the read below has a valid
        // handle.
        if (bytes.empty())
            return {};
        DWORD read = 0;
        if (!ReadFile(m_handle, bytes.data(), static_cast<DWORD>(bytes.size()), &read, nullptr)) {
            release();
            return {};
        }
        bytes.resize(read);
        return bytes;
    }

    bool isOpen() const override { return m_handle != INVALID_HANDLE_VALUE; }

    std::optional<SerialLink::LineSettings> lineSettings() const override
    {
        DCB dcb{};
        dcb.DCBlength = sizeof dcb;
        if (!isOpen() || !GetCommState(m_handle, &dcb))
            return std::nullopt;
        constexpr char kParities[] = "NOEMS";   // NOPARITY .. SPACEPARITY
        constexpr int kStopBits[] = {1, 15, 2}; // ONESTOPBIT .. TWOSTOPBITS
        // The driver's codes serve as indexes: parity 2 gives 'E', and stop bits 1 gives 15,
        // meaning one and a half. Codes past the tables become '?' and 0.
        return SerialLink::LineSettings{
            static_cast<long>(dcb.BaudRate),
            dcb.ByteSize,
            dcb.Parity <= SPACEPARITY ? kParities[dcb.Parity] : '?',
            dcb.StopBits <= TWOSTOPBITS ? kStopBits[dcb.StopBits] : 0,
            dcb.fOutxCtsFlow || dcb.fRtsControl == RTS_CONTROL_HANDSHAKE,
            dcb.fOutX || dcb.fInX,
        };
    }

  private:
    // May be called repeatedly: the handle is marked invalid once closed, so the destructor does
    // not close it a second time.
    void release()
    {
        if (m_handle != INVALID_HANDLE_VALUE)
            CloseHandle(m_handle);
        m_handle = INVALID_HANDLE_VALUE;
    }

    HANDLE m_handle;
};

} // namespace

std::unique_ptr<LinePort> openSerialPort(const std::string& name)
{
    const HANDLE handle = openComPort(name);
    if (handle == INVALID_HANDLE_VALUE)
        return nullptr;
    applyLineSettings(handle);
    // From here the port object owns the handle and closes it.
    return std::make_unique<ComPort>(handle);
}

void SerialLink::sleepFor(int milliseconds) { Sleep(static_cast<DWORD>(milliseconds)); }

} // namespace tarnellcd
