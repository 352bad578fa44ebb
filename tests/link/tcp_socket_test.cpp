// The TCP connection to a serial device server, against ports on the
// loopback: the addresses a name stands for tried side by side, the waits
// reported as they go, the close.
#include "link/status_sink.h"
#include "link/tcp_socket.h"
#include "loopback.h"
#include "under_wine.h"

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

// Windows tells a socket's acknowledged bytes (SIO_TCP_INFO); Wine does not,
// and there a close waits for the hang-up alone.
constexpr const char* kWineTellsNoAcknowledgement =
    "Wine's sockets do not tell what the server acknowledged: the close waits its limit";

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

// What the server does while the client closes.
enum class Server {
    ReadsLater, // reads nothing until the close is over
    ReadsAll,   // reads as bytes come, and never hangs up
    HangsUp,    // reads to the client's end and hangs up at once
    Talks,      // sent bytes that the client never read
};

struct Close {
    const char* name;
    Server server;
};

void PrintTo(const Close& close, std::ostream* out) { *out << close.name; }

class Finish : public testing::TestWithParam<Close> {};

// Once all it sent is acknowledged (and a moment has passed for the server
// to read it), the close waits no more for a server that does not hang up;
// the bytes still arrive, and the end is no reset.
TEST_P(Finish, EndsOnceAllIsAcknowledged)
{
    LoopbackPort port(Kind::Listening);
    std::string failure;
    const auto socket =
        TcpSocket::connect("server", 4001, 3000, failure, {}, finding({port.address()}));
    ASSERT_TRUE(socket) << failure;
    auto peer = port.accept(2000);
    ASSERT_TRUE(peer) << "no connection taken within 2 s";
    const auto sent = pattern(10000);
    if (GetParam().server == Server::Talks) {
        ASSERT_TRUE(peer->send(pattern(2000)));
    }
    ASSERT_TRUE(socket->send(sent));
    LoopbackPeer::Read readMeanwhile;
    std::thread reader;
    if (GetParam().server == Server::ReadsAll || GetParam().server == Server::HangsUp)
        reader = std::thread([&] {
            readMeanwhile = peer->readToEnd(5000);
            if (GetParam().server == Server::HangsUp)
                peer.reset();
        });
    const auto start = Clock::now();
    socket->finish(1000);
    const int took = msSince(start);
    EXPECT_FALSE(socket->isOpen());
    if (reader.joinable()) {
        reader.join();
        EXPECT_TRUE(readMeanwhile.bytes == sent) << readMeanwhile.bytes.size() << " bytes read";
        EXPECT_TRUE(readMeanwhile.ended);
    } else {
        expectArrived(*peer, sent);
    }
    if (underWine() && GetParam().server != Server::HangsUp)
        GTEST_SKIP() << kWineTellsNoAcknowledgement << " (the bytes were checked)";
    EXPECT_LT(took, 900) << "the close waited its whole limit after all was acknowledged";
}

INSTANTIATE_TEST_SUITE_P(
    Servers, Finish,
    testing::Values(Close{"reads_later", Server::ReadsLater}, Close{"reads_all", Server::ReadsAll},
                    Close{"hangs_up", Server::HangsUp}, Close{"talks", Server::Talks}),
    [](const testing::TestParamInfo<Close>& info) { return std::string(info.param.name); });

// While the server's small buffer holds the client's bytes back, the close
// waits, and ends once the server has taken them.
TEST(TcpSocketFinish, WaitsWhileBytesAreUnacknowledged)
{
    LoopbackPort port(Kind::Listening, LoopbackPort::Family::V4, 2048);
    std::string failure;
    const auto socket =
        TcpSocket::connect("server", 4001, 3000, failure, {}, finding({port.address()}));
    ASSERT_TRUE(socket) << failure;
    const auto peer = port.accept(2000);
    ASSERT_TRUE(peer) << "no connection taken within 2 s";
    const auto sent = pattern(20000);
    ASSERT_TRUE(socket->send(sent));
    // Well past the moment the close gives any server to read what it sent.
    constexpr int kReadAfterMs = 800;
    LoopbackPeer::Read read;
    std::thread reader([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(kReadAfterMs));
        read = peer->readToEnd(5000);
    });
    const auto start = Clock::now();
    socket->finish(3000);
    const int took = msSince(start);
    reader.join();
    EXPECT_GE(took, kReadAfterMs - 50) << "the close did not wait for the bytes held back";
    EXPECT_TRUE(read.bytes == sent) << read.bytes.size() << " bytes read";
    EXPECT_TRUE(read.ended);
    if (underWine())
        GTEST_SKIP() << kWineTellsNoAcknowledgement << " (the wait and the bytes were checked)";
    EXPECT_LT(took, 3000) << "the close waited on after the server took the bytes";
}

} // namespace
} // namespace tarnellcd::test
