#include "link/serial_link.h"

#include <QSerialPort>

#include <chrono>
#include <thread>

namespace tarnellcd {
namespace {

// The driver's input queue that the controller's replies land in.
constexpr qint64 kReadBufferBytes = 2000;
// Generous: three 8-byte frames take 25 ms at 9600 baud.
constexpr int kWriteTimeoutMs = 1000;

void applyLineSettings(QSerialPort& port)
{
    port.setBaudRate(QSerialPort::Baud9600);
    port.setDataBits(QSerialPort::Data8);
    port.setParity(QSerialPort::NoParity);
    port.setStopBits(QSerialPort::OneStop);
    port.setFlowControl(QSerialPort::NoFlowControl);
    port.setReadBufferSize(kReadBufferBytes);
}

} // namespace

struct SerialLink::Port : QSerialPort {};

SerialLink::SerialLink() = default;

SerialLink::~SerialLink() { close(); }

bool SerialLink::open(const std::string& name, StatusSink& status)
{
    close();
    m_name = name;
    auto port = std::make_unique<Port>();
    port->setPortName(QString::fromStdString(name));
    applyLineSettings(*port);
    if (name.empty() || !port->open(QIODevice::ReadWrite)) {
        status.showStatus(kPortOpenFailedStatus);
        return false;
    }
    // Fails on a pseudo-terminal and on some adapters; the line works anyway.
    port->setDataTerminalReady(false);
    port->setRequestToSend(false);
    port->clearError();
    Port* raw = port.get();
    // A vanished device (adapter unplugged, pseudo-terminal closed) reads as
    // end of file: Qt reports a read error and keeps its read notifier on,
    // which would spin. Let the port go on the next turn of the event loop.
    QObject::connect(
        raw, &QSerialPort::errorOccurred, raw,
        [raw](QSerialPort::SerialPortError error) {
            if (error == QSerialPort::ReadError || error == QSerialPort::ResourceError)
                raw->close();
        },
        Qt::QueuedConnection);
    m_port = std::move(port);
    status.showStatus(kPortOpenedStatus);
    return true;
}

bool SerialLink::write(std::span<const std::uint8_t> bytes)
{
    if (!isOpen())
        return false;
    // A wait for bytes that timed out leaves its error standing: this write
    // is judged on its own.
    m_port->clearError();
    const auto size = static_cast<qint64>(bytes.size());
    if (m_port->write(reinterpret_cast<const char*>(bytes.data()), size) != size)
        return false;
    while (m_port->bytesToWrite() > 0)
        if (!m_port->waitForBytesWritten(kWriteTimeoutMs))
            return false;
    return m_port->error() == QSerialPort::NoError;
}

void SerialLink::pause(int milliseconds)
{
    std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}

std::size_t SerialLink::waiting()
{
    if (!isOpen())
        return 0;
    // Pull whatever the driver holds into our buffer, without waiting.
    while (m_port->bytesAvailable() < kReadBufferBytes && m_port->waitForReadyRead(0)) {
    }
    const auto held = static_cast<std::size_t>(m_port->bytesAvailable());
    m_port->clearError();
    return held;
}

int SerialLink::readOne()
{
    if (!m_port)
        return -1;
    char byte = 0;
    return m_port->getChar(&byte) ? static_cast<unsigned char>(byte) : -1;
}

bool SerialLink::waitForBytes(int milliseconds)
{
    if (!isOpen())
        return false;
    if (m_port->bytesAvailable() > 0)
        return true;
    if (m_port->waitForReadyRead(milliseconds))
        return true;
    const auto error = m_port->error();
    if (error == QSerialPort::ReadError || error == QSerialPort::ResourceError)
        close(); // the device is gone: do not wait on it again
    return false;
}

std::vector<std::uint8_t> SerialLink::readAll()
{
    if (!isOpen())
        return {};
    waiting(); // take in what the driver holds
    const QByteArray bytes = m_port->readAll();
    return {bytes.begin(), bytes.end()};
}

void SerialLink::close()
{
    if (m_port)
        m_port->close();
    m_port.reset();
}

bool SerialLink::isOpen() const { return m_port && m_port->isOpen(); }

std::optional<SerialLink::LineSettings> SerialLink::lineSettings() const
{
    if (!isOpen())
        return std::nullopt;
    // Qt applied each of these at the open, which fails when the driver
    // refuses one.
    const auto parity = m_port->parity();
    const auto flow = m_port->flowControl();
    return LineSettings{
        m_port->baudRate(),
        static_cast<int>(m_port->dataBits()),
        parity == QSerialPort::NoParity     ? 'N'
        : parity == QSerialPort::EvenParity ? 'E'
        : parity == QSerialPort::OddParity  ? 'O'
        : parity == QSerialPort::MarkParity ? 'M'
                                            : 'S',
        m_port->stopBits() == QSerialPort::OneAndHalfStop ? 15
                                                          : static_cast<int>(m_port->stopBits()),
        flow == QSerialPort::HardwareControl,
        flow == QSerialPort::SoftwareControl,
    };
}

} // namespace tarnellcd
