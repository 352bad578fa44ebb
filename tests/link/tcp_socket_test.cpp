// The TCP connection to a serial device server, against ports on the
// loopback: the addresses a name stands for tried side by side, the waits
// reported as they go.
#include "link/status_sink.h"
#include "link/tcp_socket.h"
#include "loopback.h"

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <thread>

namespace tarnellcd::test {
namespace {

using Kind = LoopbackPort::Kind;
using Clock = std::chrono::steady_clock;

int msSince(Clock::time_point start)
{
    return static_cast<int>(
        std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count());
}

const std::string kRefused = "connection refused (is the server running, and is that its port?)";
const std::string kNoAnswer = "no answer from the host";

// A lookup that finds `addresses` for any name, after `delayMs`.
HostLookup finding(std::vector<TcpAddress> addresses, int delayMs = 0)
{
    return [addresses, delayMs](const std::string&, int) {
        std::this_thread::sleep_for(std::chrono::milliseconds(delayMs));
        return HostAddresses{addresses, {}};
    };
}

std::vector<std::uint8_t> pattern(std::size_t size)
{
    std::vector<std::uint8_t> bytes(size);
    for (std::size_t i = 0; i < size; ++i)
        bytes[i] = static_cast<std::uint8_t>(i * 7 + i / 251);
    return bytes;
}

// The bytes a client sent arrive at `peer` whole, and then its end.
void expectArrived(LoopbackPeer& peer, const std::vector<std::uint8_t>& sent)
{
    const LoopbackPeer::Read read = peer.readToEnd(5000);
    EXPECT_EQ(read.bytes.size(), sent.size());
    EXPECT_TRUE(read.bytes == sent) << "the bytes arrived changed";
    EXPECT_TRUE(read.ended) << "no clean end within 5 s (a reset, or none)";
}

// Ports of these kinds in this order, as the addresses a name stands for.
struct Ports {
    explicit Ports(const std::vector<Kind>& kinds)
    {
        for (const Kind kind : kinds) {
            held.push_back(std::make_unique<LoopbackPort>(kind));
            addresses.push_back(held.back()->address());
            if (kind == Kind::Listening)
                listening = held.back().get();
        }
    }
    std::vector<std::unique_ptr<LoopbackPort>> held;
    std::vector<TcpAddress> addresses;
    LoopbackPort* listening = nullptr;
};

struct Race {
    const char* name;
    std::vector<Kind> addresses; // in the order found
    int limitMs;
    std::string failure; // empty: the listening port is reached
};

// A silent address under way, then refusing ones, then a listening one.
std::vector<Kind> silentRefusedListening(int refused)
{
    std::vector<Kind> kinds{Kind::Silent};
    kinds.insert(kinds.end(), static_cast<std::size_t>(refused), Kind::Refusing);
    kinds.push_back(Kind::Listening);
    return kinds;
}

void PrintTo(const Race& race, std::ostream* out) { *out << race.name; }

class ConnectRace : public testing::TestWithParam<Race> {};

TEST_P(ConnectRace, ReachesTheFirstThatAnswersOrNamesWhatHappened)
{
    const Race& race = GetParam();
    const Ports ports(race.addresses);
    for (const auto& port : ports.held)
        ASSERT_EQ(port->fault(), "");
    std::string failure;
    const auto start = Clock::now();
    const auto socket =
        TcpSocket::connect("server", 4001, race.limitMs, failure, {}, finding(ports.addresses));
    const int took = msSince(start);
    if (!race.failure.empty()) {
        EXPECT_FALSE(socket);
        EXPECT_EQ(failure, race.failure);
        EXPECT_LT(took, race.limitMs + 2000) << "the limit was " << race.limitMs << " ms";
        return;
    }
    ASSERT_TRUE(socket) << failure;
    EXPECT_LT(took, race.limitMs) << "the listening port was reached only at the limit";
    const auto peer = ports.listening->accept(2000);
    ASSERT_TRUE(peer) << "the listening port took no connection within 2 s";
    const auto sent = pattern(100);
    ASSERT_TRUE(socket->send(sent));
    socket->finish(1000);
    expectArrived(*peer, sent);
}

// Each head start is kNextAddressAfterMs: thirteen refusals that each held
// the next address back while the silent one is under way would pass the
// limit.
INSTANTIATE_TEST_SUITE_P(
    Addresses, ConnectRace,
    testing::Values(
        Race{"silent_silent_listening", {Kind::Silent, Kind::Silent, Kind::Listening}, 3000, ""},
        Race{"silent_refused13_listening", silentRefusedListening(13), 3000, ""},
        Race{"listening_silent", {Kind::Listening, Kind::Silent}, 3000, ""},
        Race{"silent", {Kind::Silent}, 600, kNoAnswer},
        Race{"refused", {Kind::Refusing}, 3000, kRefused},
        Race{"silent_refused", {Kind::Silent, Kind::Refusing}, 600, kRefused},
        Race{"none", {}, 3000, "host 'server' not found"}),
    [](const testing::TestParamInfo<Race>& info) { return std::string(info.param.name); });

TEST(TcpSocketConnect, ReachesTheIpv6Loopback)
{
    LoopbackPort port(Kind::Listening, LoopbackPort::Family::V6);
    if (!port.fault().empty())
        GTEST_SKIP() << port.fault();
    std::string failure;
    const auto socket = TcpSocket::connect("::1", port.port(), 3000, failure);
    ASSERT_TRUE(socket) << failure;
    const auto peer = port.accept(2000);
    ASSERT_TRUE(peer) << "the ::1 port took no connection within 2 s";
    const auto sent = pattern(10);
    ASSERT_TRUE(socket->send(sent));
    socket->finish(1000);
    expectArrived(*peer, sent);
}

TEST(TcpSocketConnect, ANameNotFoundIsSaidWithinTheLimit)
{
    std::string failure;
    auto start = Clock::now();
    EXPECT_FALSE(TcpSocket::connect("nosuchhost.invalid", 4001, 3000, failure));
    EXPECT_EQ(failure.rfind("host 'nosuchhost.invalid' not found", 0), 0U) << failure;
    EXPECT_LT(msSince(start), 5000);

    // A lookup that outlasts the limit is left to finish unwatched.
    const LoopbackPort port(Kind::Listening);
    start = Clock::now();
    EXPECT_FALSE(
        TcpSocket::connect("slow", 4001, 1000, failure, {}, finding({port.address()}, 3000)));
    EXPECT_EQ(failure, "host 'slow' not found within 1 s");
    EXPECT_LT(msSince(start), 2500);
}

// The calls come through the lookup's wait and the connect's alike, and
// change nothing of the outcome.
TEST(TcpSocketConnect, WhileWaitingIsCalledAllThroughTheWaits)
{
    const LoopbackPort listening(Kind::Listening);
    const LoopbackPort silent(Kind::Silent);
    ASSERT_EQ(silent.fault(), "");
    struct Wait {
        const char* what;
        HostLookup lookUp;
        int limitMs;
        int waitsMs; // how long it waits at least
        std::string failure;
    };
    const Wait waits[] = {
        {"a lookup of 600 ms", finding({listening.address()}, 600), 3000, 600, ""},
        {"a connect of 600 ms", finding({silent.address()}), 600, 600, kNoAnswer},
    };
    for (const Wait& wait : waits) {
        int calls = 0;
        std::string failure;
        const auto socket = TcpSocket::connect(
            "server", 4001, wait.limitMs, failure, [&calls] { ++calls; }, wait.lookUp);
        EXPECT_EQ(failure, wait.failure) << wait.what;
        EXPECT_EQ(socket != nullptr, wait.failure.empty()) << wait.what;
        EXPECT_GE(calls, wait.waitsMs / kOpenWaitSliceMs / 4) << wait.what;
    }
}

} // namespace
} // namespace tarnellcd::test
