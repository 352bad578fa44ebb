// The command line on a line behind a real serial device server: ser2net
// in front of the simulator's pseudo-terminal, its device opened at 1200
// baud and 2 stop bits so that only the program's RFC 2217 requests can set
// the line right.
#include "console_language.h"
#include "delay_relay.h"
#include "link/serial_link.h"
#include "protocol/cp1250.h"
#include "protocol/hex.h"
#include "qt_support.h"
#include "run_program.h"
#include "running_program.h"
#include "ser2net_process.h"
#include "sim_process.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <poll.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <thread>

namespace tarnellcd::test {
namespace {

using Bytes = std::vector<std::uint8_t>;

const std::vector<std::string> kDefaultFrames{"00 7F 01 4B 50 D2 66 D8", "00 7E 0A 01 00 00 09 7A",
                                              "01 04 00 00 00 00 0A F0"};

// The far device's line before the program sets it.
constexpr const char* kWrongLine = "1200n82";

ProgramResult cli(std::vector<std::string> args)
{
    args.insert(args.begin() + 1, {"--settings", "/nonexistent/tarnellcd.ini"});
    consoleInEnglish();
    return runProgram(TARNELLCD_CLI, args);
}

std::string contains(const std::string& text, const std::string& part)
{
    return text.find(part) != std::string::npos ? "" : "'" + part + "' not in: " + text;
}

// A TCP socket bound to a loopback port the system chose, which no other
// program can take while it is held; throws, naming the port and the
// error, when it cannot be had.
int boundLoopbackSocket(int flags, int& port)
{
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC | flags, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t size = sizeof address;
    if (fd < 0 || ::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0 ||
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &size) != 0) {
        const int error = errno;
        if (fd >= 0)
            ::close(fd);
        throw std::runtime_error(
            "no loopback socket: bind to 127.0.0.1:0 failed: " + std::string(std::strerror(error)) +
            " (errno " + std::to_string(error) + ")");
    }
    port = ntohs(address.sin_port);
    return fd;
}

// Makes `fd`, bound to `port`, take connections; throws when it cannot.
void listenOn(int fd, int port, int backlog)
{
    if (::listen(fd, backlog) != 0) {
        const int error = errno;
        throw std::runtime_error("listen on 127.0.0.1:" + std::to_string(port) + " failed: " +
                                 std::strerror(error) + " (errno " + std::to_string(error) + ")");
    }
}

// A loopback port where nothing listens, held bound for its lifetime: a
// connect is refused, and no server another test starts meanwhile can
// take the port.
class RefusingPort {
  public:
    RefusingPort() : m_socket(boundLoopbackSocket(0, m_port)) {}
    ~RefusingPort() { ::close(m_socket); }
    RefusingPort(const RefusingPort&) = delete;
    RefusingPort& operator=(const RefusingPort&) = delete;

    std::string name() const { return "rfc2217://127.0.0.1:" + std::to_string(m_port); }

  private:
    int m_port = 0;
    int m_socket;
};

// A loopback port that takes no connection: its listener's queue is full.
class SilentListener {
  public:
    SilentListener() : m_listener(boundLoopbackSocket(SOCK_NONBLOCK, m_port))
    {
        listenOn(m_listener, m_port, 0);
        for (int& filler : m_fillers)
            filler = connectTo(m_port);
    }
    ~SilentListener()
    {
        for (const int fd : m_fillers)
            ::close(fd);
        ::close(m_listener);
    }
    SilentListener(const SilentListener&) = delete;
    SilentListener& operator=(const SilentListener&) = delete;

    std::string name() const { return "rfc2217://127.0.0.1:" + std::to_string(m_port); }

  private:
    static int connectTo(int port)
    {
        const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_port = htons(static_cast<std::uint16_t>(port));
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address);
        return fd;
    }

    int m_port = 0;
    int m_listener;
    std::array<int, 3> m_fillers{};
};

// A server of one connection that says `first` as it accepts, `second`
// once the client has said anything, and then only listens.
class ScriptedServer {
  public:
    ScriptedServer(Bytes first, Bytes second) : m_listener(boundLoopbackSocket(0, m_port))
    {
        listenOn(m_listener, m_port, 1);
        m_thread = std::thread([this, first, second] { serve(first, second); });
    }
    ~ScriptedServer()
    {
        m_stop = true;
        m_thread.join();
        ::close(m_listener);
    }
    ScriptedServer(const ScriptedServer&) = delete;
    ScriptedServer& operator=(const ScriptedServer&) = delete;

    std::string name(const std::string& scheme) const
    {
        return scheme + "://127.0.0.1:" + std::to_string(m_port);
    }

    // How long after the connection was made (the client's last step of
    // it, as the kernel stamped it) `first` went out; nullopt while it has
    // not, when the kernel would not tell, or when the client spoke first.
    std::optional<std::chrono::milliseconds> firstSentAfterConnection() const
    {
        const auto ms = m_firstSentAfterMs.load();
        if (ms < 0)
            return std::nullopt;
        return std::chrono::milliseconds(ms);
    }

    // Every byte the client sent so far.
    Bytes received() const
    {
        const std::lock_guard lock(m_mutex);
        return m_received;
    }

    // Waits up to `limit` for the client to close its end, after which
    // received() holds all it sent; false when it did not close in time.
    bool waitForHangUp(std::chrono::milliseconds limit) const
    {
        std::unique_lock lock(m_mutex);
        return m_hungUpSeen.wait_for(lock, limit, [this] { return m_hungUp; });
    }

  private:
    // Waits up to 20 ms for `fd` to be readable.
    static bool readable(int fd)
    {
        pollfd watched{fd, POLLIN, 0};
        return ::poll(&watched, 1, 20) > 0;
    }

    void serve(const Bytes& first, const Bytes& second)
    {
        while (!m_stop && !readable(m_listener)) {
        }
        if (m_stop)
            return;
        const int client = ::accept(m_listener, nullptr, nullptr);
        // The age of the connection as it is accepted: the time since the
        // client's acknowledgement that completed it, before which this
        // client sent nothing.
        tcp_info info{};
        socklen_t size = sizeof info;
        bool aged = ::getsockopt(client, IPPROTO_TCP, TCP_INFO, &info, &size) == 0;
        // Any segment from the client stamps that time anew, its first
        // frame too: a client that has spoken already leaves no age to
        // read, and `first` goes out after its frame, late.
        int waiting = 0;
        aged = aged && ::ioctl(client, FIONREAD, &waiting) == 0 && waiting == 0;
        const auto accepted = std::chrono::steady_clock::now();
        ::send(client, first.data(), first.size(), MSG_NOSIGNAL);
        const auto late = std::chrono::duration_cast<std::chrono::milliseconds>(
            std::chrono::steady_clock::now() - accepted);
        if (aged)
            m_firstSentAfterMs = info.tcpi_last_ack_recv + late.count();
        bool answered = false;
        while (!m_stop) {
            if (!readable(client))
                continue;
            std::uint8_t buffer[512];
            const auto got = ::recv(client, buffer, sizeof buffer, 0);
            if (got <= 0) {
                const std::lock_guard lock(m_mutex);
                m_hungUp = true;
                m_hungUpSeen.notify_all();
                break;
            }
            {
                const std::lock_guard lock(m_mutex);
                m_received.insert(m_received.end(), buffer, buffer + got);
            }
            if (!answered)
                ::send(client, second.data(), second.size(), MSG_NOSIGNAL);
            answered = true;
        }
        ::close(client);
    }

    int m_port = 0;
    int m_listener;
    std::atomic<bool> m_stop{false};
    std::atomic<long long> m_firstSentAfterMs{-1};
    mutable std::mutex m_mutex;
    mutable std::condition_variable m_hungUpSeen;
    Bytes m_received;
    bool m_hungUp = false;
    std::thread m_thread;
};

class NetworkLine : public testing::Test {
  protected:
    void SetUp() override
    {
        // Under scripts/test every tool is installed first: one missing
        // there is a fault of the machine, not a reason to skip.
        if (const std::string missing = Ser2netProcess::missing(); !missing.empty()) {
            if (std::getenv("TARNELLCD_FULL_TEST") != nullptr)
                FAIL() << missing;
            GTEST_SKIP() << missing;
        }
    }
};

// The settings write through RFC 2217: the line is set to the controller's
// before the first frame, the frames come whole and once, and the pauses
// between them survive the network.
TEST_F(NetworkLine, WriteSetsTheFarLineAndKeepsThePauses)
{
    SimProcess line;
    Ser2netProcess server(line.device(), kWrongLine);
    const ProgramResult r = cli({"write", "--port", server.rfc2217(), "--json"});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(nlohmann::json::parse(r.out).at("verdict"), "OK!");
    EXPECT_EQ(line.received(), kDefaultFrames);
    EXPECT_EQ(lineFaults(line.log()), "");
    const std::vector<double> at = line.receivedAt();
    ASSERT_EQ(at.size(), 3U);
    // The frames were not sent together: the 300 ms of pauses still part
    // them, though a busy machine may hold the first up on its way through
    // the server for a while. How close the pauses come is for a benchmark.
    EXPECT_GE(at[2] - at[0], 200) << "the pauses between the three frames";
}

// "˙" (the dot above) is 0xFF in Windows-1250, which Telnet doubles on the
// way: each arrives once.
TEST_F(NetworkLine, DisplayLinesWith0xFFArriveAsTheyWereSent)
{
    SimProcess line;
    Ser2netProcess server(line.device(), kWrongLine);
    const ProgramResult r =
        cli({"text", "--port", server.rfc2217(), "--address", "1", "--pair", "1", "˙˙˙", "a˙b"});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    const ProgramResult expected =
        runProgram(TARNELLCD_CLI, {"text-frame", "--address", "1", "--pair", "1", "˙˙˙", "a˙b"});
    ASSERT_EQ(expected.exitCode, 0) << expected.err;
    const std::string frame = expected.out.substr(0, expected.out.find('\n'));
    ASSERT_EQ(frame.substr(18, 12), "FF FF FF 20 ") << "the frame holds no 0xFF: " << frame;
    // The console is done once the server has the bytes; the server hands
    // them on to the line in its own time.
    EXPECT_TRUE(waitUntil([&] { return !line.received().empty(); }, 5000))
        << "no frame reached the line within 5 s of the console's end";
    EXPECT_EQ(line.received(), std::vector<std::string>{frame});
    const std::vector<LoggedFrame> log = line.log();
    ASSERT_FALSE(log.empty());
    EXPECT_TRUE(log.front().crcOk) << log.front().hex;
}

TEST_F(NetworkLine, ScanFindsTheControllersBehindTheServer)
{
    SimProcess line({"--address", "3,17"});
    Ser2netProcess server(line.device(), kWrongLine);
    const ProgramResult r = runProgram(
        TARNELLCD_CLI, {"scan", "--port", server.rfc2217(), "--from", "1", "--to", "20", "--json"});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    const auto found = nlohmann::json::parse(r.out).at("found");
    std::vector<int> addresses;
    for (const auto& controller : found)
        addresses.push_back(controller.at("address").get<int>());
    EXPECT_EQ(addresses, (std::vector<int>{3, 17})) << r.out;
}

// Many lines from one office: a line behind a server beside a local one,
// scanned side by side.
TEST_F(NetworkLine, FindScansANetworkLineBesideALocalOne)
{
    SimProcess remote({"--address", "3", "--reply-delay", "0"});
    SimProcess local({"--address", "17", "--reply-delay", "0"});
    Ser2netProcess server(remote.device(), kWrongLine);
    const ProgramResult r = runProgram(TARNELLCD_CLI, {"find", "--reply-window", "20", "--port",
                                                       server.rfc2217(), "--port", local.device()});
    EXPECT_EQ(r.out, server.rfc2217() + " 3\n" + local.device() + " 17\n") << r.err;
    EXPECT_EQ(r.exitCode, 0);
}

TEST_F(NetworkLine, MonitorHearsAnotherSender)
{
    SimProcess line({"--play", kDefaultFrames[0], "--silent"});
    Ser2netProcess server(line.device(), kWrongLine);
    RunningProgram monitor({TARNELLCD_CLI, "monitor", "--port", server.rfc2217()});
    ASSERT_TRUE(
        waitUntil([&] { return monitor.err().find("listening on") != std::string::npos; }, 5000))
        << monitor.err();
    line.play();
    EXPECT_TRUE(
        waitUntil([&] { return monitor.out().find(kDefaultFrames[0]) != std::string::npos; }, 5000))
        << monitor.out();
    EXPECT_EQ(monitor.end(SIGINT), 0) << monitor.err();
    EXPECT_TRUE(line.received().empty()); // it sent nothing, negotiation included
}

// A raw TCP port: the server has set the line; the bytes go as they are.
TEST_F(NetworkLine, ARawPortCarriesTheWrite)
{
    SimProcess line;
    Ser2netProcess server(line.device(), kWrongLine);
    const ProgramResult r = cli({"write", "--port", server.socket()});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(line.received(), kDefaultFrames);
    // A Telnet port named as a raw one is refused before anything is sent.
    const ProgramResult telnet =
        cli({"write", "--port", "socket://" + server.rfc2217().substr(10)});
    EXPECT_EQ(telnet.exitCode, 4);
    EXPECT_EQ(contains(telnet.err, "the server speaks Telnet"), "");
    EXPECT_EQ(line.received(), kDefaultFrames);
}

// Faults end with exit 4 and a message that says what happened, in
// bounded time.
TEST_F(NetworkLine, AServerThatCannotServeIsSaidSo)
{
    SimProcess line;
    Ser2netProcess server(line.device(), kWrongLine);
    const RefusingPort nothingListens;
    const std::string dead = nothingListens.name();
    const ProgramResult refused = cli({"write", "--port", dead});
    EXPECT_EQ(refused.exitCode, 4);
    EXPECT_EQ(contains(refused.err, dead + ": connection refused"), "");

    // A host that does not answer: a listener whose queue is full drops
    // the connection's first packet, as a host that is off does.
    const SilentListener silent;
    const auto start = std::chrono::steady_clock::now();
    const ProgramResult unanswered = cli({"write", "--port", silent.name()});
    const auto took = std::chrono::steady_clock::now() - start;
    EXPECT_EQ(unanswered.exitCode, 4);
    EXPECT_EQ(contains(unanswered.err, "no answer from the host"), "");
    EXPECT_LT(took, std::chrono::seconds(20)) << "the connect limit is a few seconds";

    // Its port held by another client.
    SerialLink holder;
    StatusLog status;
    ASSERT_TRUE(holder.open(server.rfc2217(), status)) << holder.openFailure();
    const ProgramResult busy = cli({"write", "--port", server.rfc2217()});
    EXPECT_EQ(busy.exitCode, 4);
    EXPECT_EQ(contains(busy.err, "the server hung up: \"Port already in use\""), "");
    EXPECT_TRUE(line.received().empty());
}

// A line reached through a tunnel or a slow link: the local end accepts
// at once, and each chunk comes late both ways. The scan still finds each
// controller at its own address: over RFC 2217 its windows take in the
// round trip measured as the line was set; over a raw port, where nothing
// measures it, late replies are traced back by asking again, also those of
// neighbours whose replies land windows apart.
TEST_F(NetworkLine, AScanThroughASlowLinkFindsTheControllersAtTheirAddresses)
{
    SimProcess line({"--address", "3,4,17"});
    Ser2netProcess server(line.device(), kWrongLine);
    const struct {
        std::string scheme;
        int serverPort;
        std::string said; // with -v, on stderr
    } rows[] = {
        {"rfc2217", std::stoi(server.rfc2217().substr(server.rfc2217().rfind(':') + 1)),
         "ms, measured as it set the line; added to each reply window"},
        {"socket", std::stoi(server.socket().substr(server.socket().rfind(':') + 1)),
         "round trip to the server: unknown on a raw TCP port (socket://)"},
    };
    for (const auto& row : rows) {
        const DelayRelay tunnel(row.serverPort, 100);
        const ProgramResult r =
            runProgram(TARNELLCD_CLI, {"scan", "--port", tunnel.name(row.scheme), "--from", "1",
                                       "--to", "20", "--json", "-v"});
        ASSERT_EQ(r.exitCode, 0) << row.scheme << ": " << r.err;
        EXPECT_EQ(contains(r.err, row.said), "") << row.scheme;
        const auto scan = nlohmann::json::parse(r.out);
        std::vector<int> addresses;
        for (const auto& controller : scan.at("found"))
            addresses.push_back(controller.at("address").get<int>());
        EXPECT_EQ(addresses, (std::vector<int>{3, 4, 17})) << row.scheme << ": " << r.out << r.err;
    }
}

// Past what the windows allow for, the round trip is said: the scan's
// windows stop growing, and the write warns that its countdown may end
// before the reply comes back. A round trip past the countdown's second
// (the server's confirmation over a second late) still finds the
// controller at its address: asked again, it has the whole round trip.
TEST_F(NetworkLine, ARoundTripPastTheCapIsSaid)
{
    SimProcess line({"--address", "3"});
    Ser2netProcess server(line.device(), kWrongLine);
    const DelayRelay tunnel(std::stoi(server.rfc2217().substr(server.rfc2217().rfind(':') + 1)),
                            600);
    const ProgramResult write = cli({"write", "--port", tunnel.name("rfc2217")});
    EXPECT_EQ(contains(write.err, "warning: round trip to the server: "), "");
    EXPECT_EQ(contains(write.err, "may end in \"Blad weryfikacji\" though the settings went out"),
              "");
    EXPECT_EQ(line.received(), kDefaultFrames) << write.err;
    const ProgramResult scan = runProgram(TARNELLCD_CLI, {"scan", "--port", tunnel.name("rfc2217"),
                                                          "--from", "1", "--to", "5", "--json"});
    EXPECT_EQ(contains(scan.err, "over 500 ms: each reply window stops at 555 ms"), "");
    ASSERT_EQ(scan.exitCode, 0) << scan.err;
    const auto found = nlohmann::json::parse(scan.out).at("found");
    ASSERT_EQ(found.size(), 1U) << scan.out;
    // The write gave the controller its default address.
    EXPECT_EQ(found.at(0).at("address").get<int>(), 1) << scan.out;
}

// Line bytes that came before the line was ready (another sender, noise
// while the server was set) answer nothing the write sent: a controller
// that stays silent is "Blad weryfikacji", not "OK!".
TEST(NetworkLineScripted, BytesBeforeTheLineIsReadyAreNoReply)
{
    const Bytes noise = fromHex("01 04 00 00 00 00 0A F0 55 AA").value();
    Bytes telnetFirst = fromHex("FF FB 00 FF FD 00 FF FD 2C").value();
    telnetFirst.insert(telnetFirst.end(), noise.begin(), noise.end());
    // The line's settings confirmed, the purge never answered.
    const Bytes confirmed = fromHex("FF FA 2C 65 00 00 25 80 FF F0 FF FA 2C 66 08 FF F0 "
                                    "FF FA 2C 67 01 FF F0 FF FA 2C 68 01 FF F0 "
                                    "FF FA 2C 69 01 FF F0")
                                .value();
    const struct {
        std::string scheme;
        Bytes first, second;
    } rows[] = {{"rfc2217", telnetFirst, confirmed}, {"socket", noise, {}}};
    // A raw port's line is ready 100 ms after the connection: noise sent
    // later than that is a reply as far as anyone can tell. Measured from
    // the connection, whatever the program's start took; a server thread
    // the machine kept waiting past 90 ms tries again.
    constexpr auto kRawPortWatch = std::chrono::milliseconds(90);
    for (const auto& row : rows) {
        for (int attempt = 1;; ++attempt) {
            const ScriptedServer server(row.first, row.second);
            const ProgramResult r = cli({"write", "--json", "--port", server.name(row.scheme)});
            const auto sentAfter = server.firstSentAfterConnection();
            if (row.scheme == "socket" && (!sentAfter || *sentAfter >= kRawPortWatch)) {
                if (attempt < 5)
                    continue;
                GTEST_SKIP() << "in 5 tries the server's noise never went out within 90 ms of "
                                "the connection (a busy machine)";
            }
            EXPECT_EQ(r.exitCode, 3) << row.scheme << ": " << r.err;
            EXPECT_EQ(contains(r.out, "\"verdict\":\"Blad weryfikacji\""), "") << row.scheme;
            break;
        }
    }
}

// A server that declines binary transmission or COM port control, and
// never agrees within the negotiation's 3 s: the user is told which, the
// exit is 4, and nothing but Telnet's opening went to the server.
TEST(NetworkLineScripted, AServerThatDeclinesAnOptionIsSaidSo)
{
    const Bytes opening = fromHex("FF FB 00 FF FD 00 FF FB 2C").value();
    const struct {
        const char* name;
        std::string answer; // to the opening
        std::string declined;
    } rows[] = {
        {"wont_binary", "FF FC 00", "binary transmission"},
        {"dont_binary", "FF FE 00", "binary transmission"},
        {"dont_com_port", "FF FB 00 FF FD 00 FF FE 2C", "COM port control (RFC 2217)"},
    };
    for (const auto& row : rows) {
        const ScriptedServer server({}, fromHex(row.answer).value());
        const std::string name = server.name("rfc2217");
        const ProgramResult r = cli({"write", "--port", name});
        EXPECT_EQ(r.exitCode, 4) << row.name << ": " << r.err;
        EXPECT_EQ(r.err, name + ": the server declined " + row.declined +
                             " and did not agree within 3 s\n")
            << row.name;
        EXPECT_EQ(r.out, "Nie można otworzyć portu !\n") << row.name << ": the status line";
        ASSERT_TRUE(server.waitForHangUp(std::chrono::seconds(5)))
            << row.name << ": the program ended, but its connection was not closed within 5 s";
        EXPECT_EQ(toHex(server.received()), toHex(opening)) << row.name << ": sent more";
    }
}

// The server goes away during the scan: what answered before is said, the
// exit is the port's, and a write that scanned first sent nothing.
TEST_F(NetworkLine, ALineLostDuringAScanEndsItWithWhatWasFound)
{
    const struct {
        const char* name;
        std::vector<std::string> args; // PORT for the server's name
        std::string out;               // on stdout, PORT for the server's name
        std::string err;               // on stderr
    } rows[] = {
        {"scan",
         {"scan", "--port", "PORT", "--json"},
         "\"port_lost\":true",
         "the scan was cut short: what was found so far"},
        {"write_one", {"write", "--one", "--port", "PORT"}, "", "nothing was sent"},
        {"find", {"find", "--port", "PORT"}, "PORT 3\n", "PORT: the line went away"},
    };
    for (const auto& row : rows) {
        SimProcess line({"--address", "3"});
        Ser2netProcess server(line.device(), kWrongLine);
        std::vector<std::string> args{TARNELLCD_CLI};
        for (const std::string& arg : row.args)
            args.push_back(arg == "PORT" ? server.rfc2217() : arg);
        if (row.args.front() == "write")
            args.insert(args.begin() + 2, {"--settings", "/nonexistent/tarnellcd.ini"});
        RunningProgram program(args);
        // Past the controller, well before the scan's end.
        ASSERT_TRUE(waitUntil([&] { return line.received().size() >= 10; }, 20000))
            << row.name << ": ten requests did not reach the line within 20 s: " << program.err();
        server.kill();
        const int exitCode = program.wait(30000);
        const auto named = [&](std::string text) {
            for (auto at = text.find("PORT"); at != std::string::npos; at = text.find("PORT"))
                text.replace(at, 4, server.rfc2217());
            return text;
        };
        EXPECT_EQ(exitCode, 4) << row.name
                               << " (-1: it did not end within 30 s): " << program.err();
        EXPECT_EQ(contains(program.out(), named(row.out)), "") << row.name;
        EXPECT_EQ(contains(program.err(), named(row.err)), "") << row.name;
        for (const std::string& frame : line.received())
            EXPECT_EQ(frame.substr(3, 2), "04") << row.name << ": a frame other than a request";
    }
}

// A raw port named as an RFC 2217 one: nothing answers the negotiation,
// whose bytes go onto the line as they are (an echoing line gives them
// back, so its log shows them); no frame follows.
TEST_F(NetworkLine, AnRfc2217NameOnARawPortIsRefused)
{
    SimProcess quiet({"--silent"});
    Ser2netProcess quietServer(quiet.device(), kWrongLine);
    const ProgramResult r = cli({"write", "--port", "rfc2217://" + quietServer.socket().substr(9)});
    EXPECT_EQ(r.exitCode, 4) << r.err;
    EXPECT_EQ(contains(r.err, "did not confirm the line's settings within 3 s"), "");
    EXPECT_EQ(contains(r.err, "the 9 bytes of Telnet's negotiation have then gone onto the line"),
              "");
    EXPECT_TRUE(quiet.received().empty());

    SimProcess line({"--echo", "--silent"});
    Ser2netProcess server(line.device(), kWrongLine);
    EXPECT_EQ(cli({"write", "--port", "rfc2217://" + server.socket().substr(9)}).exitCode, 4);
    std::string echoed;
    for (const LoggedFrame& entry : line.log()) {
        EXPECT_FALSE(entry.direction == "rx" && entry.crcOk)
            << "a frame reached the line: " << entry.hex;
        if (entry.kind == "echo")
            echoed += (echoed.empty() ? "" : " ") + entry.hex;
    }
    EXPECT_EQ(echoed.substr(0, 26), "FF FB 00 FF FD 00 FF FB 2C") << echoed;
}

// The server goes away while the write waits: in the pause between two
// frames, or in the countdown. A busy machine may kill it later than meant:
// the message is judged by how far the write got, as the line shows it.
TEST_F(NetworkLine, AConnectionThatDropsEndsTheWrite)
{
    for (const std::size_t framesBefore : {1U, 3U}) {
        SimProcess line({"--silent"});
        Ser2netProcess server(line.device(), kWrongLine);
        RunningProgram write({TARNELLCD_CLI, "write", "--settings", "/nonexistent/tarnellcd.ini",
                              "--port", server.rfc2217()});
        ASSERT_TRUE(waitUntil([&] { return line.received().size() >= framesBefore; }, 5000))
            << framesBefore << " frames did not come within 5 s: " << write.err();
        server.kill();
        const int exitCode = write.wait(5000);
        // What the server passed on before it went may still be on its way
        // into the simulator's log: counted once the log has stopped growing.
        std::size_t reached = line.received().size();
        for (std::size_t seen = 0; seen != reached;) {
            seen = reached;
            waitUntil([&] { return line.received().size() != seen; }, 300);
            reached = line.received().size();
        }
        EXPECT_EQ(exitCode, 4) << reached << " frames on the line (-1: it did not end within 5 s): "
                               << write.err();
        // With one frame through, a later frame is refused. With two, the
        // system may take the third into a connection whose server has
        // just gone, and the countdown then finds it gone.
        const std::string said = write.err() + write.out();
        const bool writeFailed = said.find("Błąd zapisu do portu") != std::string::npos;
        const bool wentAway = said.find("went away (the server hung up") != std::string::npos;
        if (reached == 1)
            EXPECT_TRUE(writeFailed) << "one frame on the line: " << said;
        else if (reached == 2)
            EXPECT_TRUE(writeFailed || wentAway) << "two frames on the line: " << said;
        else
            EXPECT_TRUE(wentAway) << reached << " frames on the line: " << said;
    }
}

} // namespace
} // namespace tarnellcd::test
