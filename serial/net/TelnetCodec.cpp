/*
 * Builds the bytes this program sends to an RFC 2217 device server and takes apart what the server
 * sends back. Outgoing data only needs IAC doubled, and lineSettings chains five COM-PORT-OPTION
 * subnegotiations. decode is a byte-at-a-time state machine whose state_, verb_ and sub_ last
 * between calls, so a command split across TCP segments is finished on the next call. Data goes to
 * `line`, replies to negotiation go to `answer` for the caller to send, and a completed speed
 * reply sets confirmedBaud_; reset returns everything to a fresh session.
 */
#include "serial/net/TelnetCodec.h"

#include <array>

namespace k54 {

namespace {

constexpr uint8_t kIac = 255;
constexpr uint8_t kDont = 254;
constexpr uint8_t kDo = 253;
constexpr uint8_t kWont = 252;
constexpr uint8_t kWill = 251;
constexpr uint8_t kSb = 250;
constexpr uint8_t kSe = 240;

constexpr uint8_t kBinary = 0;
constexpr uint8_t kSuppressGoAhead = 3;
constexpr uint8_t kComPort = 44;

// COM-PORT-OPTION commands from the client; the server answers each with the command + 100.
constexpr uint8_t kSetBaudRate = 1;
constexpr uint8_t kSetDataSize = 2;
constexpr uint8_t kSetParity = 3;
constexpr uint8_t kSetStopSize = 4;
constexpr uint8_t kSetControl = 5;
constexpr uint8_t kServerOffset = 100;
constexpr uint8_t kParityEven = 3;
constexpr uint8_t kNoFlowControl = 1;
// Longer subnegotiations are cut to this length; the only one read, the speed reply, is six bytes.
constexpr std::size_t kLongestSubnegotiation = 64;

void putEscaped(std::vector<uint8_t>& into, uint8_t byte) {
    into.push_back(byte);
    // A data byte equal to IAC is sent twice, so the server takes it as data and not as the start
    // of a command.
    if (byte == kIac) into.push_back(kIac);
}

std::vector<uint8_t> comPortCommand(uint8_t command, std::span<const uint8_t> value) {
    // For kSetDataSize with value {8}, this gives IAC SB 44 2 8 IAC SE, seven bytes; only the
    // value bytes are escaped.
    std::vector<uint8_t> bytes{kIac, kSb, kComPort, command};
    for (const uint8_t byte : value) putEscaped(bytes, byte);
    bytes.push_back(kIac);
    bytes.push_back(kSe);
    return bytes;
}

void append(std::vector<uint8_t>& into, const std::vector<uint8_t>& bytes) {
    into.insert(into.end(), bytes.begin(), bytes.end());
}

}  // namespace

std::vector<uint8_t> TelnetCodec::greeting() {
    // Offers COM-PORT-OPTION, binary and suppress-go-ahead from our side, and asks the server for
    // binary and suppress-go-ahead.
    return {kIac, kWill, kComPort,         kIac, kWill, kBinary,         kIac, kDo, kBinary,
            kIac, kWill, kSuppressGoAhead, kIac, kDo,   kSuppressGoAhead};
}

std::vector<uint8_t> TelnetCodec::lineSettings(uint32_t baud) {
    // The speed goes most significant byte first: 9600 (0x2580) becomes 0, 0, 0x25, 0x80. Any byte
    // 255 is doubled by comPortCommand.
    const std::array<uint8_t, 4> speed{static_cast<uint8_t>(baud >> 24U), static_cast<uint8_t>(baud >> 16U),
                                       static_cast<uint8_t>(baud >> 8U), static_cast<uint8_t>(baud)};
    std::vector<uint8_t> bytes = comPortCommand(kSetBaudRate, speed);
    append(bytes, comPortCommand(kSetDataSize, std::array<uint8_t, 1>{8}));
    append(bytes, comPortCommand(kSetParity, std::array<uint8_t, 1>{kParityEven}));
    append(bytes, comPortCommand(kSetStopSize, std::array<uint8_t, 1>{1}));
    append(bytes, comPortCommand(kSetControl, std::array<uint8_t, 1>{kNoFlowControl}));
    return bytes;
}

std::vector<uint8_t> TelnetCodec::encode(std::span<const uint8_t> rtuFrame) {
    std::vector<uint8_t> bytes;
    bytes.reserve(rtuFrame.size() + 2);
    for (const uint8_t byte : rtuFrame) putEscaped(bytes, byte);
    return bytes;
}

void TelnetCodec::decode(std::span<const uint8_t> received, std::vector<uint8_t>& line, std::vector<uint8_t>& answer) {
    for (const uint8_t byte : received) {
        switch (state_) {
            case State::data:
                if (byte == kIac) {
                    state_ = State::command;
                } else {
                    line.push_back(byte);
                }
                break;
            case State::command:
                if (byte == kIac) {
                    // IAC IAC in the data stream stands for one data byte 255.
                    line.push_back(kIac);
                    state_ = State::data;
                } else if (byte >= kWill && byte <= kDont) {
                    verb_ = byte;
                    state_ = State::option;
                } else if (byte == kSb) {
                    sub_.clear();
                    state_ = State::subnegotiation;
                } else {
                    state_ = State::data;  // a command without an option (NOP, go-ahead, ...)
                }
                break;
            case State::option:
                negotiate(verb_, byte, answer);
                state_ = State::data;
                break;
            case State::subnegotiation:
                if (byte == kIac) {
                    state_ = State::subnegotiationCommand;
                } else if (sub_.size() < kLongestSubnegotiation) {
                    sub_.push_back(byte);
                }
                break;
            case State::subnegotiationCommand:
                if (byte == kSe) {
                    subnegotiationEnded();
                    state_ = State::data;
                } else {
                    // IAC IAC inside a subnegotiation is one byte 255; any other byte after IAC is
                    // dropped and the subnegotiation goes on.
                    if (byte == kIac && sub_.size() < kLongestSubnegotiation) sub_.push_back(kIac);
                    state_ = State::subnegotiation;
                }
                break;
        }
    }
}

void TelnetCodec::negotiate(uint8_t verb, uint8_t option, std::vector<uint8_t>& answer) {
    const bool ours = option == kBinary || option == kSuppressGoAhead || option == kComPort;
    switch (verb) {
        case kDo:
            // What we offered is agreed to; anything else we will not do.
            if (!ours) append(answer, {kIac, kWont, option});
            break;
        case kDont:
            // A DONT for any other option needs no reply, so only the refusal of COM-PORT-OPTION
            // is recorded.
            if (option == kComPort) comPortRefused_ = true;
            break;
        case kWill: {
            // The first WILL for binary or suppress-go-ahead is answered with DO and remembered,
            // and later ones get nothing. A WILL for COM-PORT-OPTION gets no reply, and any other
            // option is refused with DONT.
            bool* agreed = option == kBinary ? &binaryIn_ : option == kSuppressGoAhead ? &suppressIn_ : nullptr;
            if (agreed == nullptr) {
                if (option != kComPort) append(answer, {kIac, kDont, option});
            } else if (!*agreed) {
                *agreed = true;
                append(answer, {kIac, kDo, option});
            }
            break;
        }
        case kWont:
        default:
            break;
    }
}

void TelnetCodec::subnegotiationEnded() {
    constexpr std::size_t kBaudAnswerLength = 6;  // option, command, four bytes of speed
    // Only the reply to the speed setting (command 1 + 100) with exactly four speed bytes is read.
    // The bytes 0, 0, 0x4B, 0 give 19200. Replies to the other settings are ignored.
    if (sub_.size() == kBaudAnswerLength && sub_[0] == kComPort && sub_[1] == kSetBaudRate + kServerOffset) {
        confirmedBaud_ = (uint32_t{sub_[2]} << 24U) | (uint32_t{sub_[3]} << 16U) | (uint32_t{sub_[4]} << 8U) | sub_[5];
    }
}

void TelnetCodec::reset() {
    // A new connection negotiates afresh: what the last one agreed to no longer holds.
    state_ = State::data;
    // A command half read on the old connection is dropped together with state_ and sub_.
    sub_.clear();
    confirmedBaud_.reset();
    comPortRefused_ = false;
    binaryIn_ = false;
    suppressIn_ = false;
}

}  // namespace k54
