#include "link/line_port.h"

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

class QtSerialPort : public LinePort {
  public:
    bool open(const std::string& name)
    {
        m_port.setPortName(QString::fromStdString(name));
        applyLineSettings(m_port);
        if (name.empty() || !m_port.open(QIODevice::ReadWrite))
            return false;
        // Fails on a pseudo-terminal and on some adapters; the line works anyway.
        m_port.setDataTerminalReady(false);
        m_port.setRequestToSend(false);
        m_port.clearError();
        // A vanished device (adapter unplugged, pseudo-terminal closed) reads
        // as end of file: Qt reports a read error and keeps its read notifier
        // on, which would spin. Let the port go on the next turn of the
        // event loop.
        QSerialPort* port = &m_port;
        QObject::connect(
            port, &QSerialPort::errorOccurred, port,
            [port](QSerialPort::SerialPortError error) {
                if (error == QSerialPort::ReadError || error == QSerialPort::ResourceError)
                    port->close();
            },
            Qt::QueuedConnection);
        return true;
    }

    bool write(std::span<const std::uint8_t> bytes) override
    {
        // A wait for bytes that timed out leaves its error standing: this
        // write is judged on its own.
        m_port.clearError();
        const auto size = static_cast<qint64>(bytes.size());
        if (m_port.write(reinterpret_cast<const char*>(bytes.data()), size) != size)
            return false;
        while (m_port.bytesToWrite() > 0)
            if (!m_port.waitForBytesWritten(kWriteTimeoutMs))
                return false;
        return m_port.error() == QSerialPort::NoError;
    }

    std::size_t waiting() override
    {
        // Pull whatever the driver holds into our buffer, without waiting.
        while (m_port.bytesAvailable() < kReadBufferBytes && m_port.waitForReadyRead(0)) {
        }
        const auto held = static_cast<std::size_t>(m_port.bytesAvailable());
        m_port.clearError();
        return held;
    }

    int readOne() override
    {
        char byte = 0;
        return m_port.getChar(&byte) ? static_cast<unsigned char>(byte) : -1;
    }

    bool waitForBytes(int milliseconds) override
    {
        if (m_port.bytesAvailable() > 0)
            return true;
        if (m_port.waitForReadyRead(milliseconds))
            return true;
        const auto error = m_port.error();
        if (error == QSerialPort::ReadError || error == QSerialPort::ResourceError)
            m_port.close(); // the device is gone: do not wait on it again
        return false;
    }

    std::vector<std::uint8_t> readAll() override
    {
        waiting(); // take in what the driver holds
        const QByteArray bytes = m_port.readAll();
        return {bytes.begin(), bytes.end()};
    }

    bool isOpen() const override { return m_port.isOpen(); }

    std::optional<SerialLink::LineSettings> lineSettings() const override
    {
        // Qt applied each of these at the open, which fails when the driver
        // refuses one.
        const auto parity = m_port.parity();
        const auto flow = m_port.flowControl();
        return SerialLink::LineSettings{
            m_port.baudRate(),
            static_cast<int>(m_port.dataBits()),
            parity == QSerialPort::NoParity     ? 'N'
            : parity == QSerialPort::EvenParity ? 'E'
            : parity == QSerialPort::OddParity  ? 'O'
            : parity == QSerialPort::MarkParity ? 'M'
                                                : 'S',
            m_port.stopBits() == QSerialPort::OneAndHalfStop ? 15
                                                             : static_cast<int>(m_port.stopBits()),
            flow == QSerialPort::HardwareControl,
            flow == QSerialPort::SoftwareControl,
        };
    }

  private:
    QSerialPort m_port;
};

} // namespace

std::unique_ptr<LinePort> openSerialPort(const std::string& name)
{
    auto port = std::make_unique<QtSerialPort>();
    if (!port->open(name))
        return nullptr;
    return port;
}

void SerialLink::sleepFor(int milliseconds)
{
    std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}

} // namespace tarnellcd
