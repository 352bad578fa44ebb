#pragma once

#include <string>

namespace tarnellcd {

// The status line: each text replaces the one before; none clears itself.
class StatusSink {
  public:
    virtual ~StatusSink() = default;
    virtual void showStatus(const std::string& text) = 0;
    // Called again and again, at most kOpenWaitSliceMs apart, while an open
    // waits on the network (the connection, the server's confirmation of
    // the line): a window repaints here. Nothing by default.
    virtual void openWaits() {}
};

inline constexpr int kOpenWaitSliceMs = 20;

} // namespace tarnellcd
