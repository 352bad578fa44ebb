#include "fuzz_input.h"
#include "harnesses.h"
#include "remote/network_address.h"
#include "remote/rfc2217_session.h"

#include <algorithm>
#include <array>
#include <vector>

namespace tarnellcd::fuzz {
namespace {

using Bytes = std::vector<std::uint8_t>;

constexpr LineFormat kLine = kControllerLine;

struct Taken {
    Bytes data;
    Bytes answer;
    Rfc2217Session::State state;
    std::string refusal;
};

// As the link takes them: the line's bytes of earlier pieces are dropped
// once the server has purged its buffers.
void takeInto(Rfc2217Session& session, std::span<const std::uint8_t> piece, Taken& taken)
{
    const Bytes data = session.take(piece, taken.answer);
    if (session.takePurge())
        taken.data.clear();
    taken.data.insert(taken.data.end(), data.begin(), data.end());
}

// `stream` fed to a fresh session in pieces cut after each `cuts` bytes.
Taken feed(const Bytes& stream, const std::vector<std::size_t>& cuts)
{
    Rfc2217Session session(kLine);
    session.opening();
    Taken taken;
    std::size_t from = 0;
    for (std::size_t cut : cuts) {
        cut = cut < from ? from : cut > stream.size() ? stream.size() : cut;
        takeInto(session, std::span(stream).subspan(from, cut - from), taken);
        from = cut;
    }
    takeInto(session, std::span(stream).subspan(from), taken);
    taken.state = session.state();
    taken.refusal = session.refusal();
    return taken;
}

} // namespace

int telnetLine(const std::uint8_t* data, std::size_t size)
{
    FuzzInput input(data, size);
    // Three cut positions, anywhere in whichever stream is fed.
    const std::array<std::uint16_t, 3> draws{input.word(), input.word(), input.word()};
    const auto cutsIn = [&draws](const Bytes& fed) {
        std::vector<std::size_t> cuts;
        for (const std::uint16_t draw : draws)
            cuts.push_back(draw % (fed.size() + 1));
        std::ranges::sort(cuts);
        return cuts;
    };
    const std::string text = input.rest();
    const Bytes stream(text.begin(), text.end());

    // Where the network cuts the stream changes nothing.
    const Taken whole = feed(stream, {});
    const Taken cut = feed(stream, cutsIn(stream));
    if (whole.data != cut.data || whole.answer != cut.answer || whole.state != cut.state)
        broken("a server's stream read differently when cut");
    if ((whole.state == Rfc2217Session::State::Refused) == whole.refusal.empty())
        broken("a refusal without its text, or a text without a refusal");

    // The line's bytes, escaped, come back as they were, and ask nothing.
    const Bytes escapedStream = Rfc2217Session::escaped(stream);
    const Taken escaped = feed(escapedStream, cutsIn(escapedStream));
    if (escaped.data != stream || !escaped.answer.empty())
        broken("escaped data did not come back whole");

    // A subnegotiation cut off by a command gives no line data, and the
    // line's bytes after the command come out whole.
    Bytes cutOff{0xFF, 0xFA};
    const Bytes inside = Rfc2217Session::escaped(stream);
    cutOff.insert(cutOff.end(), inside.begin(), inside.end());
    cutOff.insert(cutOff.end(), {0xFF, 0xFB, 0x01});
    cutOff.insert(cutOff.end(), escapedStream.begin(), escapedStream.end());
    if (feed(cutOff, cutsIn(cutOff)).data != stream)
        broken("a subnegotiation cut off by a command leaked into the line's bytes");

    // Any port name is a serial port's, a usable network line, or a fault.
    if (const auto address = networkAddress(text))
        if (address->fault.empty() &&
            (address->host.empty() || address->port < 1 || address->port > 65535))
            broken("a network name taken without a host or port");
    return 0;
}

} // namespace tarnellcd::fuzz
