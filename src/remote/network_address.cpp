/*
 * Recognises a network port name by its prefix and splits the rest into host and port. A name with
 * neither prefix gives nullopt; one with a prefix gives an address even when it is malformed, so a
 * caller has to look at its fault before using it.
 */
#include "remote/network_address.h"

#include "language/translate.h"

#include <algorithm>
#include <cctype>

namespace tarnellcd {
namespace {

struct Scheme {
    std::string_view prefix;
    NetworkAddress::Kind kind;
};
constexpr Scheme kSchemes[] = {{"rfc2217://", NetworkAddress::Kind::Rfc2217},
                               {"socket://", NetworkAddress::Kind::Socket}};

bool startsWithFolded(std::string_view text, std::string_view prefix)
{
    return text.size() >= prefix.size() &&
           std::equal(prefix.begin(), prefix.end(), text.begin(), [](char a, char b) {
               return a == std::tolower(static_cast<unsigned char>(b));
           });
}

// HOST and PORT from "HOST:PORT" or "[V6]:PORT"; the fault set when not.
void split(std::string_view rest, NetworkAddress& address)
{
    std::string_view host;
    std::string_view port;
    if (rest.starts_with('[')) {
        const auto close = rest.find(']');
        // When the bracket is the last character, substr gives an empty view rather than throwing,
        // and "[::1]" ends here as a fault.
        if (close == std::string_view::npos || rest.substr(close + 1, 1) != ":") {
            address.fault = tr_("an IPv6 address goes in brackets before the port: [::1]:PORT");
            return;
        }
        host = rest.substr(1, close - 1);
        port = rest.substr(close + 2);
    } else {
        const auto colon = rest.rfind(':');
        if (colon == std::string_view::npos) {
            address.fault = tr_("no port number: name it after the host, HOST:PORT");
            return;
        }
        host = rest.substr(0, colon);
        port = rest.substr(colon + 1);
    }
    // Five digits at most keep stoi within int. "70000" is parsed and fails the range check below;
    // "123456" and "80a" become 0 and fail it too.
    const bool digits = !port.empty() && port.size() <= 5 &&
                        std::ranges::all_of(port, [](char c) { return c >= '0' && c <= '9'; });
    const int number = digits ? std::stoi(std::string(port)) : 0;
    if (host.empty())
        address.fault = tr_("no host: HOST:PORT");
    else if (number < 1 || number > 65535)
        address.fault = fill(tr_("'{1}' is not a TCP port number (1 to 65535)"), {port});
    // Stored even when a fault is set: "host:abc" keeps its host, with port 0.
    address.host = std::string(host);
    address.port = number;
}

} // namespace

std::optional<NetworkAddress> networkAddress(std::string_view name)
{
    for (const Scheme& scheme : kSchemes) {
        if (!startsWithFolded(name, scheme.prefix))
            continue;
        NetworkAddress address;
        address.kind = scheme.kind;
        split(name.substr(scheme.prefix.size()), address);
        return address;
    }
    return std::nullopt;
}

} // namespace tarnellcd
