#include "sim/pseudo_terminal.h"

#include <fcntl.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <system_error>

namespace tarnellcd::sim {
namespace {

[[noreturn]] void fail(const char* what)
{
    throw std::system_error(errno, std::generic_category(), what);
}

} // namespace

PseudoTerminal::PseudoTerminal()
{
    m_master = ::posix_openpt(O_RDWR | O_NOCTTY);
    if (m_master < 0)
        fail("posix_openpt");
    if (::grantpt(m_master) != 0 || ::unlockpt(m_master) != 0)
        fail("grantpt/unlockpt");
    const char* name = ::ptsname(m_master);
    if (!name)
        fail("ptsname");
    m_devicePath = name;
    m_device = ::open(name, O_RDWR | O_NOCTTY);
    if (m_device < 0)
        fail("open device end");
    termios raw{};
    if (::tcgetattr(m_device, &raw) == 0) {
        ::cfmakeraw(&raw);
        // Raw, but otherwise as another program might have left a port: a
        // program that does not set up the line itself shows in the log.
        ::cfsetispeed(&raw, B1200);
        ::cfsetospeed(&raw, B1200);
        raw.c_cflag |= CSTOPB | CRTSCTS;
        raw.c_iflag |= IXON | IXOFF;
        ::tcsetattr(m_device, TCSANOW, &raw);
    }
    ::fcntl(m_master, F_SETFL, ::fcntl(m_master, F_GETFL) | O_NONBLOCK);
}

void PseudoTerminal::stallDeviceOutput()
{
    // Output stopped as by a received XOFF, but through tcflow, which no
    // later change of the flow control settings undoes.
    if (::tcflow(m_device, TCOOFF) != 0)
        fail("tcflow");
}

PseudoTerminal::~PseudoTerminal()
{
    if (m_device >= 0)
        ::close(m_device);
    if (m_master >= 0)
        ::close(m_master);
}

} // namespace tarnellcd::sim
