#include "protocol/hex.h"
#include "remote/network_address.h"
#include "remote/rfc2217_session.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

namespace tarnellcd {
namespace {

using Bytes = std::vector<std::uint8_t>;

constexpr LineFormat kLine = kControllerLine;

// value() throws on text that is not valid hex, so a mistyped constant ends the test instead of
// feeding it nothing.
Bytes bytes(const std::string& hex) { return fromHex(hex).value(); }

// What a serial device server says on connecting: offers go-ahead
// suppression and its echo, declines the client's echo, agrees to binary
// both ways and asks for COM port control, then reports its modem lines.
const std::string kGreeting = "FF FB 03 FF FD 03 FF FB 01 FF FE 01 FF FD 00 FF FB 00 FF FD 2C "
                              "FF FA 2C 6B 00 FF F0";
// The client's requests for 9600 baud, 8 bits, no parity, 1 stop bit, no
// flow control, DTR off and RTS off, then the purge of the server's buffers.
const std::string kLineRequests = "FF FA 2C 01 00 00 25 80 FF F0 FF FA 2C 02 08 FF F0 "
                                  "FF FA 2C 03 01 FF F0 FF FA 2C 04 01 FF F0 FF FA 2C 05 01 FF F0 "
                                  "FF FA 2C 05 09 FF F0 FF FA 2C 05 0C FF F0 FF FA 2C 0C 03 FF F0";
// The server's answers to the first five, as asked.
const std::string kConfirmations = "FF FA 2C 65 00 00 25 80 FF F0 FF FA 2C 66 08 FF F0 "
                                   "FF FA 2C 67 01 FF F0 FF FA 2C 68 01 FF F0 FF FA 2C 69 01 FF F0";

TEST(Rfc2217Session, AsksForBinaryAndComPortThenSetsTheLineOnceTheServerAgrees)
{
    Rfc2217Session session(kLine);
    // The client offers binary (FB 00), asks for binary (FD 00) and offers COM port control,
    // option 2C. The server's agreement to these three in the greeting needs no reply.
    EXPECT_EQ(toHex(session.opening()), "FF FB 00 FF FD 00 FF FB 2C");
    Bytes answer;
    EXPECT_TRUE(session.take(bytes(kGreeting), answer).empty());
    // Go-ahead suppression accepted, the server's echo declined, then the line.
    EXPECT_EQ(toHex(answer), "FF FD 03 FF FB 03 FF FE 01 " + kLineRequests);
    // The requests are out but nothing is confirmed yet; the modem line report in the greeting
    // does not count as a confirmation.
    EXPECT_EQ(session.state(), Rfc2217Session::State::Negotiating);
    // take() appends, so the earlier replies must go before checking that the confirmations cause
    // none.
    answer.clear();
    session.take(bytes(kConfirmations), answer);
    EXPECT_TRUE(answer.empty());
    // Five confirmations are enough. A server's answer carries the request's code plus 100, so 01
    // comes back as 65 hex, and the DTR and RTS requests are not waited for.
    EXPECT_EQ(session.state(), Rfc2217Session::State::Ready);
    EXPECT_EQ(session.reported(), kLine);
}

struct RefusalCase {
    const char* name;
    std::string server; // after the greeting
    std::string refusal;
};

void PrintTo(const RefusalCase& row, std::ostream* out) { *out << row.name; }

class Refusal : public testing::TestWithParam<RefusalCase> {};

TEST_P(Refusal, SaysWhatTheServerDidNotSet)
{
    Rfc2217Session session(kLine);
    session.opening();
    Bytes answer;
    // The server's bytes follow the greeting in one call, so the answer arrives after the client
    // has asked for the line settings.
    session.take(bytes(kGreeting + " " + GetParam().server), answer);
    EXPECT_EQ(session.state(), Rfc2217Session::State::Refused);
    EXPECT_EQ(session.refusal(), GetParam().refusal);
}

INSTANTIATE_TEST_SUITE_P(
    Rows, Refusal,
    testing::Values(RefusalCase{"baud", "FF FA 2C 65 00 00 04 B0 FF F0", "9600 baud (it set 1200)"},
                    RefusalCase{"data_bits", "FF FA 2C 66 07 FF F0", "8 data bits (it set 7)"},
                    RefusalCase{"parity", "FF FA 2C 67 03 FF F0", "parity N (it set E)"},
                    RefusalCase{"stop_bits", "FF FA 2C 68 02 FF F0", "1 stop bits (it set 2)"},
                    RefusalCase{"flow", "FF FA 2C 69 03 FF F0",
                                "flow control none (it set RTS/CTS)"}),
    [](const auto& info) { return std::string(info.param.name); });

// A server may decline an option at first and agree later: the session
// waits on (its caller's limit decides), says what is still declined, and
// answers the later agreement, which is then the server's own request.
TEST(Rfc2217Session, AnOptionDeclinedThenAgreedIsTaken)
{
    const struct {
        std::string no, declined, later, reply;
    } rows[] = {
        {"FF FC 00", "binary transmission", kGreeting, "FF FD 00"},
        {"FF FE 00", "binary transmission", kGreeting, "FF FB 00"},
        {"FF FE 2C", "COM port control (RFC 2217)", kGreeting, "FF FB 2C " + kLineRequests},
        // The server's side agreed, ours declined: ours agreed later.
        {"FF FB 00 FF FE 00", "binary transmission", "FF FD 00 FF FD 2C",
         "FF FB 00 " + kLineRequests},
    };
    for (const auto& row : rows) {
        Rfc2217Session session(kLine);
        session.opening();
        Bytes answer;
        session.take(bytes(row.no), answer);
        EXPECT_EQ(session.state(), Rfc2217Session::State::Negotiating) << row.no;
        EXPECT_EQ(session.declined(), row.declined) << row.no;
        EXPECT_TRUE(answer.empty()) << row.no << ": a refusal is not answered";
        session.take(bytes(row.later + " " + kConfirmations), answer);
        EXPECT_EQ(session.state(), Rfc2217Session::State::Ready) << row.no;
        EXPECT_EQ(session.declined(), "") << row.no;
        EXPECT_NE(toHex(answer).find(row.reply), std::string::npos)
            << row.no << ": answered " << toHex(answer);
    }
}

// An option the server switches off once agreed is acknowledged, once.
TEST(Rfc2217Session, ASwitchOffIsAcknowledgedOnce)
{
    Rfc2217Session session(kLine);
    session.opening();
    Bytes answer;
    session.take(bytes(kGreeting), answer);
    answer.clear();
    session.take(bytes("FF FC 00 FF FC 00"), answer);
    EXPECT_EQ(toHex(answer), "FF FE 00");
}

// A command inside a subnegotiation cuts it off: the command is taken as
// one, what follows is the line's again, and nothing of either is data.
TEST(Rfc2217Session, ACommandInsideASubnegotiationEndsIt)
{
    const struct {
        const char* name;
        std::string stream, data, answer;
        bool baudConfirmed;
    } rows[] = {
        {"offer", "FF FA 2C 65 00 00 25 80 FF FB 01 05", "05", "FF FE 01", false},
        {"nested", "FF FA 2C 65 FF FA 2C 65 00 00 25 80 FF F0 07", "07", "", true},
        {"no_operation", "FF FA 2C 65 00 00 25 80 FF F1 09", "09", "", false},
        {"doubled_iac_stays_inside", "FF FA 18 FF FF 01 FF F0 0A", "0A", "", false},
    };
    for (const auto& row : rows) {
        Rfc2217Session session(kLine);
        Bytes answer;
        EXPECT_EQ(toHex(session.take(bytes(row.stream), answer)), row.data) << row.name;
        EXPECT_EQ(toHex(answer), row.answer) << row.name;
        EXPECT_EQ(session.baudAnswered(), row.baudConfirmed) << row.name;
    }
}

// What the line held before the purge came before the line was set: the
// server's answer to the purge drops it, in this call and earlier ones.
TEST(Rfc2217Session, TheLinesBytesBeforeThePurgeAreDropped)
{
    Rfc2217Session session(kLine);
    Bytes answer;
    EXPECT_EQ(toHex(session.take(bytes("01 02"), answer)), "01 02");
    EXPECT_FALSE(session.takePurge());
    EXPECT_FALSE(session.purgeAnswered());
    EXPECT_EQ(toHex(session.take(bytes("03 FF FA 2C 70 03 FF F0 04"), answer)), "04");
    EXPECT_TRUE(session.takePurge());
    EXPECT_FALSE(session.takePurge());
    EXPECT_TRUE(session.purgeAnswered());
}

// The line's bytes come through whole, each doubled 0xFF once, whatever
// Telnet says between them and wherever the network cut the stream.
TEST(Rfc2217Session, DataComesOutWithoutTelnetCommandsHoweverTheStreamIsCut)
{
    // Between the data bytes stand a two-byte command (FF F1), two COM port reports and an option
    // offer. The second report holds a doubled FF as its value, so only the FF F0 after it ends
    // the report.
    const Bytes stream = bytes("01 FF FF 02 FF F1 03 FF FA 2C 6A 10 FF F0 04 FF FB 05 FF FF "
                               "FF FA 2C 6B FF FF FF F0 06");
    const std::string data = "01 FF 02 03 04 FF 06";
    // Both ends are included, so one of the two calls also gets an empty piece. Cuts inside FF FF
    // or inside a report check that the parser keeps its place between calls.
    for (std::size_t cut = 0; cut <= stream.size(); ++cut) {
        Rfc2217Session session(kLine);
        // Shared by both calls, so the single refusal is expected wherever the cut falls.
        Bytes answer;
        Bytes out = session.take(std::span(stream).first(cut), answer);
        const Bytes rest = session.take(std::span(stream).subspan(cut), answer);
        out.insert(out.end(), rest.begin(), rest.end());
        EXPECT_EQ(toHex(out), data) << "cut after " << cut << " bytes";
        // The server's offer of option 5 is declined, nothing else answered.
        EXPECT_EQ(toHex(answer), "FF FE 05") << "cut after " << cut << " bytes";
    }
}

TEST(Rfc2217Session, EscapingDoublesEach0xFF)
{
    // An FF in the data would otherwise start a Telnet command. Two in a row become four, and
    // other bytes, zero included, pass unchanged.
    EXPECT_EQ(toHex(Rfc2217Session::escaped(bytes("FF 01 FF FF 00"))), "FF FF 01 FF FF FF FF 00");
    EXPECT_TRUE(Rfc2217Session::escaped({}).empty());
}

// Options the server offers again are not agreed again: two sides that
// answered each agreement would echo each other for ever.
TEST(Rfc2217Session, AgreesToEachOptionOnce)
{
    Rfc2217Session session(kLine);
    session.opening();
    Bytes answer;
    session.take(bytes(kGreeting), answer);
    answer.clear();
    // The same offers and requests as in the greeting, without the echo ones. Silence also means
    // that the line settings are not requested a second time.
    session.take(bytes("FF FB 03 FF FD 03 FF FD 00 FF FB 00 FF FD 2C"), answer);
    EXPECT_TRUE(answer.empty()) << toHex(answer);
}

struct AddressCase {
    const char* name;
    std::string text;
    // False for a local port name; the fields after it are then not checked.
    bool network;
    NetworkAddress::Kind kind;
    std::string host;
    int port;
    std::string fault;
};

void PrintTo(const AddressCase& row, std::ostream* out) { *out << row.name; }

class PortName : public testing::TestWithParam<AddressCase> {};

TEST_P(PortName, NamesANetworkLineOrNot)
{
    const AddressCase& row = GetParam();
    const auto address = networkAddress(row.text);
    // Must stop the test on a mismatch, because the lines below read the address.
    ASSERT_EQ(address.has_value(), row.network);
    if (!address)
        return;
    EXPECT_EQ(address->kind, row.kind);
    EXPECT_EQ(address->fault, row.fault);
    // With a fault only the kind and the message are checked, so host and port in those rows are
    // mere fillers.
    if (row.fault.empty()) {
        EXPECT_EQ(address->host, row.host);
        EXPECT_EQ(address->port, row.port);
    }
}

using Kind = NetworkAddress::Kind;
// The scheme is matched in any letter case, and the brackets around an IPv6 host are not part of
// the result: [::1] gives ::1. A port is required and must lie between 1 and 65535. A faulty
// network name still returns an address, with the reason in its fault text, so it is not mistaken
// for a local port.
INSTANTIATE_TEST_SUITE_P(
    Rows, PortName,
    testing::Values(
        AddressCase{"com_port", "COM3", false, Kind::Socket, "", 0, ""},
        AddressCase{"device", "/dev/ttyUSB0", false, Kind::Socket, "", 0, ""},
        AddressCase{"rfc2217", "rfc2217://10.0.0.5:4001", true, Kind::Rfc2217, "10.0.0.5", 4001,
                    ""},
        AddressCase{"upper_case", "RFC2217://serwer:2001", true, Kind::Rfc2217, "serwer", 2001, ""},
        AddressCase{"socket", "socket://localhost:7000", true, Kind::Socket, "localhost", 7000, ""},
        AddressCase{"ipv6", "rfc2217://[::1]:4001", true, Kind::Rfc2217, "::1", 4001, ""},
        AddressCase{"no_port", "socket://serwer", true, Kind::Socket, "", 0,
                    "no port number: name it after the host, HOST:PORT"},
        AddressCase{"no_host", "socket://:4001", true, Kind::Socket, "", 0, "no host: HOST:PORT"},
        AddressCase{"port_zero", "socket://serwer:0", true, Kind::Socket, "", 0,
                    "'0' is not a TCP port number (1 to 65535)"},
        AddressCase{"port_too_big", "socket://serwer:65536", true, Kind::Socket, "", 0,
                    "'65536' is not a TCP port number (1 to 65535)"},
        AddressCase{"port_not_a_number", "rfc2217://serwer:40a", true, Kind::Rfc2217, "", 0,
                    "'40a' is not a TCP port number (1 to 65535)"},
        AddressCase{"ipv6_unbracketed_port", "rfc2217://[::1]4001", true, Kind::Rfc2217, "", 0,
                    "an IPv6 address goes in brackets before the port: [::1]:PORT"}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace tarnellcd
