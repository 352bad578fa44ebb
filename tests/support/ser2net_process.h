#pragma once

#include "running_program.h"

#include <memory>
#include <string>
#include <vector>

namespace tarnellcd::test {

// A real ser2net in front of a serial device (a simulator's
// pseudo-terminal), on free loopback ports with a configuration of its
// own: a Telnet/RFC 2217 port that opens the device at `deviceLine` (as
// "1200n82") for the client to set, and a raw TCP port that opens it at
// 9600n81. Stopped by process id when destroyed.
class Ser2netProcess {
  public:
    Ser2netProcess(const std::string& device, const std::string& deviceLine);
    ~Ser2netProcess();
    Ser2netProcess(const Ser2netProcess&) = delete;
    Ser2netProcess& operator=(const Ser2netProcess&) = delete;

    // Why no ser2net can run here (not installed); empty when it can.
    static std::string missing();

    // "rfc2217://127.0.0.1:P" and "socket://127.0.0.1:P".
    std::string rfc2217() const;
    std::string socket() const;
    // Ends it at once (SIGKILL), as a server that goes away.
    void kill();
    std::string err() const;

  private:
    // Starts it on fresh ports and waits until it listens on both; false,
    // with `why`, when it did not within a few seconds.
    bool start(const std::string& device, const std::string& deviceLine, std::string& why);

    std::string m_config;
    int m_telnetPort = 0;
    int m_rawPort = 0;
    std::unique_ptr<RunningProgram> m_program;
};

// Loopback TCP ports nothing listens on now, `count` different ones.
std::vector<int> freeLoopbackPorts(std::size_t count);
// One such port.
int freeLoopbackPort();

} // namespace tarnellcd::test
