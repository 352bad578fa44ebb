/*
 * Gives callers one line to talk to, whether it is a system port or lies behind a network server.
 * The open picks the kind from the name and keeps the resulting port object; the other calls pass
 * through to it, and mostly answer false, zero or empty while nothing is open.
 */
#include "link/serial_link.h"

#include "link/port_description.h"

#include "link/line_port.h"
#include "remote/network_address.h"

namespace tarnellcd {

SerialLink::SerialLink() = default;

SerialLink::~SerialLink() { close(); }

bool SerialLink::open(const std::string& name, StatusSink& status)
{
    // Let go first: the old port is held exclusively, and opening the same name again would meet
    // our own hold.
    close();
    m_name = name;
    m_openFailure.clear();
    // Chosen by the name alone, so that every program reaches every line.
    const auto address = networkAddress(name);
    if (address) {
        m_port = openNetworkPort(*address, m_openFailure, [&status] { status.openWaits(); });
    } else if (const auto device = portNamed(name, name.starts_with(kUsbSerialPrefix)
                                                       ? describeSystemPorts()
                                                       : std::vector<PortDescription>{})) {
        m_port = openSerialPort(*device);
    } else {
        m_openFailure = "nie ma podłączonego adaptera USB o tym numerze seryjnym (albo są dwa)";
    }
    if (!m_port) {
        // A system port that fails leaves the reason empty, and it must stay so: no name is put
        // before nothing.
        if (!m_openFailure.empty())
            m_openFailure = name + ": " + m_openFailure;
        status.showStatus(kPortOpenFailedStatus);
        return false;
    }
    status.showStatus(kPortOpenedStatus);
    return true;
}

bool SerialLink::write(std::span<const std::uint8_t> bytes)
{
    return isOpen() && m_port->write(bytes);
}

std::size_t SerialLink::waiting() { return isOpen() ? m_port->waiting() : 0; }

// Asks for a port, not an open one: bytes already taken in from a network line can still be read
// after the server hung up.
int SerialLink::readOne() { return m_port ? m_port->readOne() : -1; }

bool SerialLink::waitForBytes(int milliseconds)
{
    return isOpen() && m_port->waitForBytes(milliseconds);
}

std::vector<std::uint8_t> SerialLink::readAll()
{
    return isOpen() ? m_port->readAll() : std::vector<std::uint8_t>{};
}

void SerialLink::pause(int milliseconds)
{
    if (m_pauser)
        m_pauser(milliseconds);
    else
        sleepFor(milliseconds);
}

void SerialLink::close() { m_port.reset(); }

bool SerialLink::isOpen() const { return m_port && m_port->isOpen(); }

std::optional<SerialLink::LineSettings> SerialLink::lineSettings() const
{
    return isOpen() ? m_port->lineSettings() : std::nullopt;
}

std::optional<double> SerialLink::roundTripMs() const
{
    return m_port ? m_port->roundTripMs() : 0.0;
}

} // namespace tarnellcd
