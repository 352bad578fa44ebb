#pragma once

#include "protocol/line_format.h"

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace tarnellcd {

// The client's side of a Telnet connection that sets a serial device
// server's port by RFC 2217 (COM port control), as bytes in and bytes out:
// no sockets, no clock. Binary transmission both ways and the COM port
// option are asked for; once the server agrees, the line `wanted` is set
// (and DTR and RTS switched off, answers to which are not awaited: a port
// may have no such lines), and the server's buffers purged. The session is
// ready when the server has confirmed baud, data bits, parity, stop bits
// and flow control, each as wanted; refused when it answered otherwise. An
// option the server declines may still be agreed later: the caller's limit
// on the negotiation decides, and declined() says what stood in the way.
class Rfc2217Session {
  public:
    enum class State { Negotiating, Ready, Refused };

    explicit Rfc2217Session(const LineFormat& wanted);

    // What the client says first.
    std::vector<std::uint8_t> opening();

    // Takes bytes from the server. Returns the data among them, Telnet's
    // commands taken out; what the session answers goes to the end of
    // `answer`, to be sent before anything else.
    std::vector<std::uint8_t> take(std::span<const std::uint8_t> bytes,
                                   std::vector<std::uint8_t>& answer);

    State state() const { return m_state; }
    // The option the server declined and has not agreed to since, for
    // people ("binary transmission"); empty when none.
    std::string declined() const;
    // Whether the server has answered the line's speed, right or wrong: the
    // request and its answer are one round trip on the line's own path.
    bool lineRequested() const { return m_sentLine; }
    bool baudAnswered() const;
    // True once after the server has purged its buffers: the line's bytes
    // taken before (in earlier calls) came before the line was set and are
    // the caller's to drop; take() already dropped those of its own call.
    bool takePurge();
    // Whether the server has answered the purge, its last request: it has
    // then handled every request before it.
    bool purgeAnswered() const { return m_purgeAnswered; }
    // What the server refused, for people ("binary transmission", "9600
    // baud (it set 1200)"); empty unless refused.
    const std::string& refusal() const { return m_refusal; }
    // What the server reported of the line so far.
    const LineFormat& reported() const { return m_reported; }

    // `data` as it goes inside a Telnet stream: each 0xFF doubled.
    static std::vector<std::uint8_t> escaped(std::span<const std::uint8_t> data);

    // Whether a server's first bytes open Telnet's option negotiation, as a
    // Telnet server does and a raw port's line has no reason to.
    static bool opensTelnet(std::span<const std::uint8_t> bytes);

  private:
    enum class Reading { Data, Command, Option, Sub, SubCommand };

    void takeCommand(std::uint8_t command, std::uint8_t option, std::vector<std::uint8_t>& answer);
    void takeCommandByte(std::uint8_t byte, std::vector<std::uint8_t>& data);
    bool takeSubnegotiation(); // true for the purge's answer
    void updateState();
    std::uint8_t wantedFlow() const;
    void takeComPortAnswer(std::uint8_t command, std::span<const std::uint8_t> value);
    void confirm(std::size_t index, bool asWanted, const std::string& said);
    void refuse(const std::string& what);
    std::vector<std::uint8_t> lineRequests() const;

    LineFormat m_wanted;
    LineFormat m_reported;
    State m_state = State::Negotiating;
    std::string m_refusal;
    Reading m_reading = Reading::Data;
    std::uint8_t m_command = 0;
    std::vector<std::uint8_t> m_sub; // a subnegotiation's bytes so far
    bool m_sentLine = false;
    // Go-ahead suppression, agreed once each way.
    bool m_weSuppressGoAhead = false;
    bool m_theySuppressGoAhead = false;
    // An option on one side of the connection: ours (WILL, answered by DO)
    // or the server's (DO from us, answered by WILL).
    struct Option {
        bool on = false;
        bool asked = true; // the opening asks for each
        bool declined = false;
    };
    // Takes the server's word on `option`; answers it where the server asks
    // rather than answers (an agreement after a refusal, a change of mind).
    void takeOption(Option& option, bool agreed, std::uint8_t yes, std::uint8_t no,
                    std::uint8_t code, std::vector<std::uint8_t>& answer);
    Option m_weBinary;
    Option m_theyBinary;
    Option m_weComPort;
    bool m_purged = false;
    bool m_purgeAnswered = false;
    // Baud, data bits, parity, stop bits, flow control: confirmed as wanted.
    bool m_confirmed[5] = {};
};

} // namespace tarnellcd
