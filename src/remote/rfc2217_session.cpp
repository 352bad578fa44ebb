#include "remote/rfc2217_session.h"

#include <algorithm>
#include <utility>

namespace tarnellcd {
namespace {

// Telnet's command bytes and the options used here.
constexpr std::uint8_t kIac = 255;
// The four verbs are consecutive, which lets range tests from kWill to kDont recognise them.
constexpr std::uint8_t kDont = 254;
constexpr std::uint8_t kDo = 253;
constexpr std::uint8_t kWont = 252;
constexpr std::uint8_t kWill = 251;
constexpr std::uint8_t kSb = 250;
constexpr std::uint8_t kSe = 240;
constexpr std::uint8_t kBinary = 0;
constexpr std::uint8_t kSuppressGoAhead = 3;
constexpr std::uint8_t kComPort = 44;

// COM port control: the client's commands; the server answers each with
// the same number plus 100.
constexpr std::uint8_t kSetBaud = 1;
constexpr std::uint8_t kSetDataSize = 2;
constexpr std::uint8_t kSetParity = 3;
constexpr std::uint8_t kSetStopSize = 4;
constexpr std::uint8_t kSetControl = 5;
constexpr std::uint8_t kPurgeData = 12;
constexpr std::uint8_t kServerOffset = 100;

// PURGE-DATA: the server's receive and transmit buffers both.
constexpr std::uint8_t kPurgeBoth = 3;

// SET-CONTROL values.
constexpr std::uint8_t kNoFlow = 1;
constexpr std::uint8_t kSoftwareFlow = 2;
constexpr std::uint8_t kHardwareFlow = 3;
constexpr std::uint8_t kDtrOff = 9;
constexpr std::uint8_t kRtsOff = 12;

// A subnegotiation longer than any COM port answer is not kept whole.
constexpr std::size_t kLongestSub = 64;

// The index is the code, so 'E' is 3; both directions of the conversion use this table.
constexpr char kParities[] = "?NOEMS"; // 1 none .. 5 space
// Indexes into m_confirmed, one for each setting whose answer is awaited.
enum Confirmed { kBaud, kDataSize, kParity, kStopSize, kFlow };

std::uint8_t parityCode(char parity)
{
    const auto at = std::string_view(kParities).find(parity);
    return at == std::string_view::npos || at == 0 ? 0 : static_cast<std::uint8_t>(at);
}

std::uint8_t stopCode(int stopBits)
{
    return stopBits == 15 ? 3 : static_cast<std::uint8_t>(stopBits);
}

int stopBitsOf(std::uint8_t code) { return code == 3 ? 15 : code; }

std::string stopText(int stopBits) { return stopBits == 15 ? "1.5" : std::to_string(stopBits); }

std::string flowText(std::uint8_t code)
{
    switch (code) {
    case kNoFlow:
        return "none";
    case kSoftwareFlow:
        return "XON/XOFF";
    case kHardwareFlow:
        return "RTS/CTS";
    }
    return "code " + std::to_string(code);
}

void command(std::vector<std::uint8_t>& out, std::uint8_t verb, std::uint8_t option)
{
    out.insert(out.end(), {kIac, verb, option});
}

// The value is escaped because a setting byte of 255 would otherwise read as the start of a
// command; the framing bytes must stay single.
void comPort(std::vector<std::uint8_t>& out, std::uint8_t code, std::vector<std::uint8_t> value)
{
    out.insert(out.end(), {kIac, kSb, kComPort, code});
    const auto escaped = Rfc2217Session::escaped(value);
    out.insert(out.end(), escaped.begin(), escaped.end());
    out.insert(out.end(), {kIac, kSe});
}

} // namespace

Rfc2217Session::Rfc2217Session(const LineFormat& wanted) : m_wanted(wanted) {}

std::vector<std::uint8_t> Rfc2217Session::opening()
{
    std::vector<std::uint8_t> out;
    command(out, kWill, kBinary);
    command(out, kDo, kBinary);
    command(out, kWill, kComPort);
    return out;
}

std::uint8_t Rfc2217Session::wantedFlow() const
{
    // Hardware flow control wins when both flags are set.
    return m_wanted.rtsCts ? kHardwareFlow : m_wanted.xonXoff ? kSoftwareFlow : kNoFlow;
}

std::vector<std::uint8_t> Rfc2217Session::lineRequests() const
{
    const auto baud = static_cast<std::uint32_t>(m_wanted.baud);
    const std::uint8_t flow = wantedFlow();
    std::vector<std::uint8_t> out;
    comPort(out, kSetBaud,
            {static_cast<std::uint8_t>(baud >> 24), static_cast<std::uint8_t>(baud >> 16),
             static_cast<std::uint8_t>(baud >> 8), static_cast<std::uint8_t>(baud)});
    comPort(out, kSetDataSize, {static_cast<std::uint8_t>(m_wanted.dataBits)});
    comPort(out, kSetParity, {parityCode(m_wanted.parity)});
    comPort(out, kSetStopSize, {stopCode(m_wanted.stopBits)});
    comPort(out, kSetControl, {flow});
    comPort(out, kSetControl, {kDtrOff});
    comPort(out, kSetControl, {kRtsOff});
    // What the line held before it was set is no reply to anything sent.
    comPort(out, kPurgeData, {kPurgeBoth});
    return out;
}

std::vector<std::uint8_t> Rfc2217Session::take(std::span<const std::uint8_t> bytes,
                                               std::vector<std::uint8_t>& answer)
{
    std::vector<std::uint8_t> data;
    for (const std::uint8_t byte : bytes) {
        switch (m_reading) {
        case Reading::Data:
            if (byte == kIac)
                m_reading = Reading::Command;
            else
                data.push_back(byte);
            break;
        case Reading::Command:
            takeCommandByte(byte, data);
            break;
        case Reading::Option:
            m_reading = Reading::Data;
            takeCommand(m_command, byte, answer);
            break;
        case Reading::Sub:
            if (byte == kIac)
                m_reading = Reading::SubCommand;
            else if (m_sub.size() < kLongestSub)
                m_sub.push_back(byte);
            break;
        case Reading::SubCommand:
            if (byte == kIac) {
                if (m_sub.size() < kLongestSub)
                    m_sub.push_back(byte);
                m_reading = Reading::Sub;
            } else if (byte == kSe) {
                m_reading = Reading::Data;
                if (takeSubnegotiation())
                    data.clear(); // the line's bytes before the purge
            } else {
                // A command inside a subnegotiation cuts it off: what came of
                // it is dropped unread, and the command is a command.
                takeCommandByte(byte, data);
            }
            break;
        }
    }
    return data;
}

void Rfc2217Session::takeCommandByte(std::uint8_t byte, std::vector<std::uint8_t>& data)
{
    m_reading = Reading::Data;
    if (byte == kIac) {
        data.push_back(byte);
    } else if (byte >= kWill && byte <= kDont) {
        m_command = byte;
        m_reading = Reading::Option;
    } else if (byte == kSb) {
        m_sub.clear();
        m_reading = Reading::Sub;
    } // other commands (NOP, go ahead, …) carry nothing for us
}

void Rfc2217Session::takeCommand(std::uint8_t verb, std::uint8_t option,
                                 std::vector<std::uint8_t>& answer)
{
    // A server may decline an option and agree to it later: a refusal is
    // only what it still declines when the negotiation's time is up.
    const bool agreed = verb == kWill || verb == kDo;
    const bool ours = verb == kDo || verb == kDont; // DO and DONT answer for our side
    if (option == kBinary) {
        if (ours)
            takeOption(m_weBinary, agreed, kWill, kWont, kBinary, answer);
        else
            takeOption(m_theyBinary, agreed, kDo, kDont, kBinary, answer);
    } else if (option == kComPort && ours) {
        takeOption(m_weComPort, agreed, kWill, kWont, kComPort, answer);
        if (agreed && !m_sentLine) {
            const auto requests = lineRequests();
            answer.insert(answer.end(), requests.begin(), requests.end());
            m_sentLine = true;
        }
    } else if (option == kSuppressGoAhead && agreed) {
        // Harmless, and what servers expect of a character stream; agreed
        // once, so that the two sides' agreements do not echo each other.
        bool& agreedAlready = verb == kWill ? m_theySuppressGoAhead : m_weSuppressGoAhead;
        if (!agreedAlready)
            command(answer, verb == kWill ? kDo : kWill, option);
        agreedAlready = true;
    } else if (agreed) {
        // Anything else (the server's echo above all) is declined.
        command(answer, verb == kWill ? kDont : kWont, option);
    }
    updateState();
}

void Rfc2217Session::takeOption(Option& option, bool agreed, std::uint8_t yes, std::uint8_t no,
                                std::uint8_t code, std::vector<std::uint8_t>& answer)
{
    // A word that answers our request, or repeats what stands, is not
    // answered (the sides would echo each other for ever); anything else is
    // the server asking, and gets our word: yes to what we want, and an
    // acknowledgement of a switch off.
    if (!option.asked && option.on != agreed)
        command(answer, agreed ? yes : no, code);
    option.asked = false;
    option.on = agreed;
    option.declined = option.declined || !agreed;
}

void Rfc2217Session::updateState()
{
    if (m_state == State::Negotiating && m_weBinary.on && m_theyBinary.on && m_weComPort.on &&
        std::ranges::all_of(m_confirmed, [](bool c) { return c; }))
        m_state = State::Ready;
}

bool Rfc2217Session::takeSubnegotiation()
{
    if (m_sub.size() < 2 || m_sub[0] != kComPort)
        return false;
    if (m_sub[1] == kServerOffset + kPurgeData) {
        m_purged = true;
        m_purgeAnswered = true;
        return true;
    }
    takeComPortAnswer(m_sub[1], std::span(m_sub).subspan(2));
    updateState();
    return false;
}

std::string Rfc2217Session::declined() const
{
    if ((m_weBinary.declined || m_theyBinary.declined) && !(m_weBinary.on && m_theyBinary.on))
        return "binary transmission";
    if (m_weComPort.declined && !m_weComPort.on)
        return "COM port control (RFC 2217)";
    return {};
}

bool Rfc2217Session::takePurge() { return std::exchange(m_purged, false); }

bool Rfc2217Session::baudAnswered() const { return m_reported.baud != 0; }

void Rfc2217Session::takeComPortAnswer(std::uint8_t code, std::span<const std::uint8_t> value)
{
    // Notifications and the server's flow control go unheeded: a frame is
    // at most 48 bytes, and a server's buffer holds it.
    if (code < kServerOffset + kSetBaud || code > kServerOffset + kSetControl || value.empty())
        return;
    const std::uint8_t v = value[0];
    switch (code - kServerOffset) {
    case kSetBaud:
        if (value.size() < 4)
            return;
        // The unsigned casts keep a first byte of 128 or more from being shifted into the sign of
        // an int.
        m_reported.baud =
            static_cast<long>(std::uint32_t{value[0]} << 24 | std::uint32_t{value[1]} << 16 |
                              std::uint32_t{value[2]} << 8 | value[3]);
        confirm(kBaud, m_reported.baud == m_wanted.baud,
                std::to_string(m_wanted.baud) + " baud (it set " + std::to_string(m_reported.baud) +
                    ")");
        break;
    case kSetDataSize:
        m_reported.dataBits = v;
        confirm(kDataSize, v == m_wanted.dataBits,
                std::to_string(m_wanted.dataBits) + " data bits (it set " + std::to_string(v) +
                    ")");
        break;
    case kSetParity:
        // sizeof counts the terminating zero, so codes 0 to 5 are looked up and higher ones give
        // '?'.
        m_reported.parity = v < sizeof kParities - 1 ? kParities[v] : '?';
        confirm(kParity, m_reported.parity == m_wanted.parity,
                std::string("parity ") + m_wanted.parity + " (it set " + m_reported.parity + ")");
        break;
    case kSetStopSize:
        m_reported.stopBits = stopBitsOf(v);
        confirm(kStopSize, m_reported.stopBits == m_wanted.stopBits,
                stopText(m_wanted.stopBits) + " stop bits (it set " +
                    stopText(m_reported.stopBits) + ")");
        break;
    case kSetControl:
        // The DTR and RTS requests share this command, so their answers (9 and 12) must not
        // overwrite the reported flow control.
        if (v < kNoFlow || v > kHardwareFlow)
            return; // DTR, RTS and the rest: not awaited
        m_reported.rtsCts = v == kHardwareFlow;
        m_reported.xonXoff = v == kSoftwareFlow;
        confirm(kFlow, v == wantedFlow(),
                "flow control " + flowText(wantedFlow()) + " (it set " + flowText(v) + ")");
        break;
    }
}

// One mismatch refuses the whole session, even when it was already Ready; a confirmation once
// given is not taken back.
void Rfc2217Session::confirm(std::size_t index, bool asWanted, const std::string& said)
{
    if (asWanted)
        m_confirmed[index] = true;
    else
        refuse(said);
}

// The first reason is kept, and later ones are ignored.
void Rfc2217Session::refuse(const std::string& what)
{
    if (m_state == State::Refused)
        return;
    m_state = State::Refused;
    m_refusal = what;
}

// Looks for IAC, a verb and an option at the very start; fewer than three bytes give false, so a
// shorter first piece cannot be judged yet.
bool Rfc2217Session::opensTelnet(std::span<const std::uint8_t> bytes)
{
    return bytes.size() >= 3 && bytes[0] == kIac && bytes[1] >= kWill && bytes[1] <= kDont;
}

// Doubles each 255, the counterpart of take reading a pair as one. Apply it once and to data only,
// since a finished command would lose its meaning.
std::vector<std::uint8_t> Rfc2217Session::escaped(std::span<const std::uint8_t> data)
{
    std::vector<std::uint8_t> out;
    out.reserve(data.size() + 2);
    for (const std::uint8_t byte : data) {
        out.push_back(byte);
        if (byte == kIac)
            out.push_back(kIac);
    }
    return out;
}

} // namespace tarnellcd
