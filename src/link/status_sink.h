#pragma once

#include <string>

namespace tarnellcd {

// The status line: each text replaces the one before; none clears itself.
class StatusSink {
  public:
    virtual ~StatusSink() = default;
    virtual void showStatus(const std::string& text) = 0;
};

} // namespace tarnellcd
