#pragma once

#include <memory>
#include <string>

namespace tarnellcd::test {

// A loopback TCP port on which a network open waits until its limit.
class QuietListener {
  public:
    enum class Kind {
        // Its queue is full: a connect gets no answer, and the open waits
        // for the connection.
        TakesNoConnection,
        // Connects, then says nothing: the open waits for the server's
        // confirmation of the line.
        SaysNothing,
    };

    explicit QuietListener(Kind kind);
    ~QuietListener();
    QuietListener(const QuietListener&) = delete;
    QuietListener& operator=(const QuietListener&) = delete;

    // "rfc2217://127.0.0.1:P"; empty when no port could be had.
    std::string name() const;

  private:
    struct Sockets; // the system's handles
    std::unique_ptr<Sockets> m_sockets;
    int m_port = 0;
};

// How often an open of `portName` called StatusSink::openWaits while it
// waited (it takes as long as that open does).
int openWaitCalls(const std::string& portName);

} // namespace tarnellcd::test
