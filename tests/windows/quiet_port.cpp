// Holds a loopback port on which a network open waits, for the window test
// under Xvfb. Prints the port's name, then how often an open of it called
// its status back while it waited (0: the link does not yet), then keeps
// the port until it is killed, or for 300 s at most.
// Usage: quiet_port takes-no-connection|says-nothing
#include "quiet_listener.h"

#include <chrono>
#include <iostream>
#include <string>
#include <thread>

int main(int argc, char** argv)
{
    using tarnellcd::test::QuietListener;
    const std::string kind = argc == 2 ? argv[1] : "";
    if (kind != "takes-no-connection" && kind != "says-nothing") {
        std::cerr << "usage: quiet_port takes-no-connection|says-nothing\n";
        return 2;
    }
    const QuietListener listener(kind == "says-nothing" ? QuietListener::Kind::SaysNothing
                                                        : QuietListener::Kind::TakesNoConnection);
    if (listener.name().empty()) {
        std::cerr << "quiet_port: no loopback port could be had\n";
        return 1;
    }
    std::cout << listener.name() << std::endl;
    std::cout << tarnellcd::test::openWaitCalls(listener.name()) << std::endl;
    std::this_thread::sleep_for(std::chrono::seconds(300));
    return 0;
}
