#include "sim/sim_options.h"

#include <charconv>
#include <stdexcept>

namespace tarnellcd::sim {

const char* const kSimUsage =
    "Usage: tarnellcd-sim [--link PATH] [--address N] [--reply-delay MS] [--reply-bytes N]\n"
    "                     [--silent] [--echo] [--log FILE] [--show] [--vanish-after N]\n"
    "                     [--stall]\n"
    "A simulated controller on a pseudo-terminal; prints the device path on the first line.\n"
    "  --link PATH        also make a symlink PATH to the device (removed on exit)\n"
    "  --address N        the controller's address, 0-255 (default 1)\n"
    "  --reply-delay MS   answer a reply request after MS milliseconds (default 20)\n"
    "  --reply-bytes N    send N bytes of the 8-byte reply frame, 0-1000 (default 8)\n"
    "  --silent           never answer\n"
    "  --echo             send back every byte received, as an echoing adapter does\n"
    "  --log FILE         one JSON line per frame to FILE (default stderr)\n"
    "  --show             redraw the display and the settings on stdout\n"
    "  --vanish-after N   close the line after receiving N bytes (an unplugged adapter)\n"
    "  --stall            the port opens but takes no bytes (a stuck adapter driver)\n"
    "Each received frame's log line holds the line settings the program set (\"line\").\n";

namespace {

long number(const std::string& option, const std::string& text, long min, long max)
{
    long value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc{} || end != text.data() + text.size() || value < min || value > max)
        throw std::invalid_argument(option + ": '" + text + "' is not a number from " +
                                    std::to_string(min) + " to " + std::to_string(max));
    return value;
}

} // namespace

SimOptions parseSimOptions(const std::vector<std::string>& args)
{
    SimOptions options;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        const auto value = [&]() -> const std::string& {
            if (i + 1 >= args.size())
                throw std::invalid_argument(arg + " needs a value");
            return args[++i];
        };
        if (arg == "--link")
            options.linkPath = value();
        else if (arg == "--log")
            options.logPath = value();
        else if (arg == "--address")
            options.state.address = static_cast<std::uint8_t>(number(arg, value(), 0, 255));
        else if (arg == "--reply-delay")
            options.replyDelayMs = static_cast<int>(number(arg, value(), 0, 60000));
        else if (arg == "--reply-bytes")
            options.rules.replyBytes = static_cast<std::size_t>(number(arg, value(), 0, 1000));
        else if (arg == "--vanish-after")
            options.vanishAfter = static_cast<std::size_t>(number(arg, value(), 0, 1000000));
        else if (arg == "--silent")
            options.rules.silent = true;
        else if (arg == "--echo")
            options.echo = true;
        else if (arg == "--show")
            options.show = true;
        else if (arg == "--stall")
            options.stall = true;
        else
            throw std::invalid_argument("unknown argument '" + arg + "'");
    }
    return options;
}

} // namespace tarnellcd::sim
