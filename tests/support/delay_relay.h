#pragma once

#include <atomic>
#include <string>
#include <thread>

namespace tarnellcd::test {

// A TCP relay on a free loopback port in front of `targetPort`, as an SSH
// tunnel's local end or a slow link is: it accepts a connection at once,
// before the far end has answered anything, and hands each chunk on
// `delayMs` later, both ways, in order. One connection at a time.
class DelayRelay {
  public:
    DelayRelay(int targetPort, int delayMs);
    ~DelayRelay();
    DelayRelay(const DelayRelay&) = delete;
    DelayRelay& operator=(const DelayRelay&) = delete;

    int port() const { return m_port; }
    // "SCHEME://127.0.0.1:P", P this relay's port.
    std::string name(const std::string& scheme) const;

  private:
    void run();

    int m_targetPort;
    int m_delayMs;
    int m_listener = -1;
    int m_port = 0;
    std::atomic<bool> m_stop{false};
    std::thread m_thread;
};

} // namespace tarnellcd::test
