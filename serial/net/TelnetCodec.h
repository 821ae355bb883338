#pragma once

// RTU over Telnet with the COM-PORT-OPTION of RFC 2217: the device server takes the line's settings
// (speed, 8 data bits, even parity, 1 stop bit, no flow control) from this program. Data bytes 255 are
// doubled on the way out and undoubled on the way in; Telnet's commands are answered (binary mode and
// suppress-go-ahead both ways, COM-PORT-OPTION on our side, every other option refused) and never
// reach the channel.

#include <optional>

#include "serial/net/LinkCodec.h"

namespace k54 {

class TelnetCodec final : public LinkCodec {
public:
    // What opens the session: our options offered and asked for.
    std::vector<uint8_t> greeting();
    // The line's settings: 8E1 at `baud`, no flow control.
    static std::vector<uint8_t> lineSettings(uint32_t baud);

    std::vector<uint8_t> encode(std::span<const uint8_t> rtuFrame) override;
    void decode(std::span<const uint8_t> received, std::vector<uint8_t>& line, std::vector<uint8_t>& answer) override;
    void reset() override;

    // The speed the device server says it has set, once it has answered a speed setting.
    std::optional<uint32_t> confirmedBaud() const { return confirmedBaud_; }
    // Whether the device server has refused the COM-PORT-OPTION (it is no RFC 2217 server).
    bool comPortRefused() const { return comPortRefused_; }
    void forgetConfirmedBaud() { confirmedBaud_.reset(); }

private:
    enum class State : uint8_t { data, command, option, subnegotiation, subnegotiationCommand };

    void negotiate(uint8_t verb, uint8_t option, std::vector<uint8_t>& answer);
    void subnegotiationEnded();

    State state_ = State::data;
    uint8_t verb_ = 0;
    std::vector<uint8_t> sub_;
    std::optional<uint32_t> confirmedBaud_;
    bool comPortRefused_ = false;
    bool binaryIn_ = false;    // the server sends binary
    bool suppressIn_ = false;  // the server suppresses go-ahead
};

}  // namespace k54
