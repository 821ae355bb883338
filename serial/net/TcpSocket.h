#pragma once

// One TCP connection as the network ports use it: connected within a time limit, with TCP_NODELAY (a
// request goes out at once, not held back to gather more) and keep-alive (a dead peer is noticed on
// an idle connection), written whole and read with a wait. The platform's sockets (POSIX or
// Winsock) stand behind it.

#include <chrono>
#include <cstdint>
#include <memory>
#include <span>
#include <string>

namespace k54 {

// Why a connection could not be made or was lost.
struct SocketFailure {
    enum class Kind : uint8_t {
        none,
        hostNotFound,  // the name resolves to no address
        refused,       // nobody listens there (the peer answered with a reset)
        timedOut,      // no answer to the connect within its time limit
        dropped,       // the peer closed the connection, or it broke
        other,         // any other error of the system
    };
    Kind kind = Kind::none;
    std::string reason;  // the system's words for it, e.g. "Connection refused"
};

class TcpSocket {
public:
    TcpSocket();
    ~TcpSocket();
    TcpSocket(const TcpSocket&) = delete;
    TcpSocket& operator=(const TcpSocket&) = delete;

    // Connects to the host's first address that answers within `limit` in all; false (and failure()
    // tells why) when none does. A connection still open is closed first.
    bool connect(const std::string& host, uint16_t port, std::chrono::milliseconds limit);
    // Sends every byte (waiting at most `limit` for room); false when the connection failed.
    bool sendAll(std::span<const uint8_t> bytes, std::chrono::milliseconds limit);
    // Waits at most `wait` for input, then takes what has come, up to into.size(): the count (0 when
    // none came), or -1 when the connection has ended or failed (then failure() tells why).
    int32_t receive(std::span<uint8_t> into, std::chrono::milliseconds wait);
    void close();
    bool isOpen() const;
    const SocketFailure& failure() const { return failure_; }

private:
    struct Native;
    std::unique_ptr<Native> native_;
    SocketFailure failure_;
};

}  // namespace k54
