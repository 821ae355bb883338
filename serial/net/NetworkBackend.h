#pragma once

// The channel's back end for a network port: one TCP connection to a device server or a gateway,
// carrying RTU frames raw, over Telnet with RFC 2217, or as Modbus TCP (see LinkCodec). The channel
// above is the serial one: the same requests, the same reply checks, frames read by their foretold
// length. What the network changes:
// - read limits: the inter-byte limit grows by kNetworkGapAllowance (a reply's bytes may come in
//   several TCP segments, held up on the way) and a first-byte limit by the connection's round trip;
// - stale input (a late reply to an earlier request) is dropped before each request, as on the line;
// - a connection found closed before a request (the device server rebooted while this program was
//   idle) is made again once; so is one found closed after the request went out but before any byte
//   of its reply came (the peer's close of an idle connection crossed the request on the way), and the
//   request is sent once more: a peer that closed without a byte of reply has not answered it. A
//   refused, timed-out or dropped connection is said as such (lineTrouble);
// - one connection per endpoint from this program (EndpointLock).

#include <chrono>
#include <memory>
#include <string>

#include "serial/SerialBackend.h"
#include "serial/net/EndpointLock.h"
#include "serial/net/LinkCodec.h"
#include "serial/net/NetworkAddress.h"
#include "serial/net/TcpSocket.h"

namespace k54 {

inline constexpr std::chrono::milliseconds kConnectLimit{3000};
inline constexpr std::chrono::milliseconds kNetworkGapAllowance{400};
inline constexpr std::chrono::milliseconds kFirstByteAllowance{50};

struct NetworkSettings {
    ReadTimeouts timeouts{};
    std::chrono::milliseconds connectLimit = kConnectLimit;
};

class NetworkBackend final : public SerialBackend {
public:
    explicit NetworkBackend(NetworkAddress address, NetworkSettings settings = {});
    ~NetworkBackend() override;
    NetworkBackend(const NetworkBackend&) = delete;
    NetworkBackend& operator=(const NetworkBackend&) = delete;

    // Connects (whatever the port number); over RFC 2217 sets 8E1 at `baud` on the far side and waits
    // for the device server to confirm the speed.
    bool openDevice(uint8_t port, uint32_t baud) override;
    // Drops what has come and not been read; makes a connection found closed again, once.
    void purgeInput() override;
    void purgeOutput() override {}
    void clearDtr() override {}
    void setRts() override {}
    int32_t write(std::span<const uint8_t> bytes) override;
    int32_t read(std::span<uint8_t> into) override;
    int32_t readAvailable(std::span<uint8_t> into, std::chrono::milliseconds wait) override;
    void setReadTimeouts(const ReadTimeouts& timeouts) override { settings_.timeouts = timeouts; }
    // The limits set, widened for the network (see above).
    ReadTimeouts readTimeouts() const override;
    void closeDevice() override;
    bool isOpen() const override { return open_; }
    std::vector<std::string> deviceNames() const override { return {}; }
    std::string describe(uint8_t) const override { return address_.text(); }
    OpenFailure openFailure() const override { return failure_; }
    std::string lineTrouble() const override { return trouble_; }
    bool followsSpeed() const override { return address_.carriesLineSpeed(); }

    const NetworkAddress& address() const { return address_; }

private:
    bool connect();
    bool setLineSpeed();
    // Waits at most `wait`, then takes what the socket holds into pending_ (answering Telnet's
    // commands): the count of bytes received, 0 when none came, -1 when the connection has ended.
    int32_t takeArrived(std::chrono::milliseconds wait);
    void connectionLost(const std::string& what);
    // The connection found closed with no byte of the reply to request_: made again and the request
    // sent once more, once per request. False (the connection closed, lineTrouble saying `what`) when
    // a byte of the reply had come, it was done already or it fails.
    bool sendAgain(const std::string& what);

    NetworkAddress address_;
    NetworkSettings settings_;
    std::unique_ptr<LinkCodec> codec_;
    TcpSocket socket_;
    EndpointLock lock_;
    std::vector<uint8_t> pending_;  // RTU bytes come and not yet read
    std::vector<uint8_t> request_;  // the RTU frame last written
    bool replyBegun_ = false;       // a byte has come since request_ was written
    bool resent_ = false;           // request_ has been sent again on a new connection
    uint32_t baud_ = 0;
    bool open_ = false;
    std::chrono::milliseconds roundTrip_{0};
    OpenFailure failure_;
    std::string trouble_;
};

}  // namespace k54
