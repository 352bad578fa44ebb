/*
 * Opens a port by name with a sink that drops status texts and counts openWaits calls, and returns
 * the count once the open has returned.
 */
#include "link/serial_link.h"
#include "quiet_listener.h"

namespace tarnellcd::test {
namespace {

class CountingSink : public StatusSink {
  public:
    void showStatus(const std::string&) override {}
    void openWaits() override { ++calls; }
    int calls = 0;
};

} // namespace

int openWaitCalls(const std::string& portName)
{
    CountingSink sink;
    SerialLink link;
    link.open(portName, sink);
    return sink.calls;
}

} // namespace tarnellcd::test
