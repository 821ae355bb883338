/*
 * Implements the TCP client contract on Winsock. Each TcpSocket's native part starts Winsock when
 * it is built and cleans it up when destroyed. connect resolves the host and tries each address
 * under one deadline with a non-blocking connect, then tunes the socket. sendAll and receive wait
 * with WSAPoll and map Winsock error codes onto SocketFailure kinds with English system text.
 */
#include "serial/net/TcpSocket.h"

// winsock2.h before the others, which need its types.
#include <winsock2.h>

#include <mstcpip.h>
#include <windows.h>
#include <ws2tcpip.h>

#include <algorithm>
#include <string>

namespace k54 {

namespace {

using Clock = std::chrono::steady_clock;

// Keep-alive: the first probe after 10 s of quiet, then every 5 s.
constexpr ULONG kKeepIdleMs = 10000;
// No probe count is set here: SIO_KEEPALIVE_VALS takes only the idle time and the interval.
constexpr ULONG kKeepIntervalMs = 5000;

// Rounds up to whole milliseconds, so a near deadline still waits at least 1 ms; a deadline
// already past gives 0, and the result is clamped to an int.
int millisecondsLeft(Clock::time_point deadline) {
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now()).count();
    return left <= 0 ? 0 : static_cast<int>(std::min<long long>(left, INT32_MAX));
}

// Asks the system for English message text, which FormatMessageA allocates and LocalFree releases.
// Trailing newlines, carriage returns and periods are stripped so the text reads as a clause. When
// no message exists, the text is "error " followed by the number.
std::string systemText(int error) {
    char* text = nullptr;
    const DWORD length =
        ::FormatMessageA(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
                         nullptr, static_cast<DWORD>(error), MAKELANGID(LANG_ENGLISH, SUBLANG_ENGLISH_US),
                         reinterpret_cast<char*>(&text), 0, nullptr);
    std::string result = length > 0 && text != nullptr ? std::string(text, length) : "error " + std::to_string(error);
    ::LocalFree(text);
    while (!result.empty() && (result.back() == '\n' || result.back() == '\r' || result.back() == '.'))
        result.pop_back();
    return result;
}

// WSAESHUTDOWN also counts as dropped; every kind carries the system text for the code.
SocketFailure failureOf(int error) {
    switch (error) {
        case WSAECONNREFUSED:
            return {SocketFailure::Kind::refused, systemText(error)};
        case WSAETIMEDOUT:
            return {SocketFailure::Kind::timedOut, systemText(error)};
        case WSAECONNRESET:
        case WSAECONNABORTED:
        case WSAENOTCONN:
        case WSAESHUTDOWN:
            return {SocketFailure::Kind::dropped, systemText(error)};
        default:
            return {SocketFailure::Kind::other, systemText(error)};
    }
}

void tune(SOCKET s) {
    const BOOL on = TRUE;
    static_cast<void>(::setsockopt(s, IPPROTO_TCP, TCP_NODELAY, reinterpret_cast<const char*>(&on), sizeof on));
    // The fields are on, idle time and interval: 10000 ms of quiet, then a probe every 5000 ms.
    // This one call both enables keep-alive and sets its timing, and a failure is ignored.
    tcp_keepalive keep{1, kKeepIdleMs, kKeepIntervalMs};
    DWORD returned = 0;
    static_cast<void>(::WSAIoctl(s, SIO_KEEPALIVE_VALS, &keep, sizeof keep, nullptr, 0, &returned, nullptr, nullptr));
}

// One connect to one address, non-blocking, waited for until the deadline; 0 or the error.
int connectOne(const addrinfo& address, Clock::time_point deadline, SOCKET& connected) {
    // Winsock sockets start out blocking; FIONBIO switches this one so connect returns
    // WSAEWOULDBLOCK and the wait can be bounded by WSAPoll.
    SOCKET s = ::socket(address.ai_family, address.ai_socktype, address.ai_protocol);
    if (s == INVALID_SOCKET) return ::WSAGetLastError();
    u_long nonBlocking = 1;
    ::ioctlsocket(s, FIONBIO, &nonBlocking);
    if (::connect(s, address.ai_addr, static_cast<int>(address.ai_addrlen)) != 0) {
        const int error = ::WSAGetLastError();
        // The raw SOCKET must be closed by hand on every failure path before its code is returned.
        if (error != WSAEWOULDBLOCK) {
            ::closesocket(s);
            return error;
        }
        WSAPOLLFD watched{s, POLLOUT, 0};
        const int ready = ::WSAPoll(&watched, 1, millisecondsLeft(deadline));
        int soError = 0;
        int length = sizeof soError;
        // One test catches a timeout (0), a WSAPoll error (negative), a failing getsockopt or a
        // pending socket error. The code returned prefers SO_ERROR, else the last Winsock error.
        if (ready <= 0 || ::getsockopt(s, SOL_SOCKET, SO_ERROR, reinterpret_cast<char*>(&soError), &length) != 0 ||
            soError != 0) {
            ::closesocket(s);
            return ready == 0 ? WSAETIMEDOUT : (soError != 0 ? soError : ::WSAGetLastError());
        }
    }
    tune(s);
    // Only a successful attempt stores into the caller's socket.
    connected = s;
    return 0;
}

}  // namespace

struct TcpSocket::Native {
    // started records whether WSAStartup succeeded, so WSACleanup is paired only with a successful
    // start; Winsock counts startups, so each TcpSocket may hold its own.
    Native() : started(::WSAStartup(MAKEWORD(2, 2), &data) == 0) {}
    ~Native() {
        // The socket is closed before WSACleanup, while Winsock is still started.
        if (s != INVALID_SOCKET) ::closesocket(s);
        if (started) ::WSACleanup();
    }
    Native(const Native&) = delete;
    Native& operator=(const Native&) = delete;

    WSADATA data{};
    bool started;
    SOCKET s = INVALID_SOCKET;
};

TcpSocket::TcpSocket() : native_(std::make_unique<Native>()) {}

TcpSocket::~TcpSocket() = default;

bool TcpSocket::connect(const std::string& host, uint16_t port, std::chrono::milliseconds limit) {
    close();
    failure_ = {};
    const auto deadline = Clock::now() + limit;
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    hints.ai_protocol = IPPROTO_TCP;
    // No AI_ADDRCONFIG here, so every family the resolver returns is tried.
    hints.ai_flags = AI_NUMERICSERV;
    addrinfo* found = nullptr;
    const int lookup = ::getaddrinfo(host.c_str(), std::to_string(port).c_str(), &hints, &found);
    if (lookup != 0) {
        // On Winsock, getaddrinfo returns a Winsock error code, so systemText can describe it.
        failure_ = {SocketFailure::Kind::hostNotFound, systemText(lookup)};
        return false;
    }
    // Starting at a timeout makes a limit spent before the first attempt report timedOut;
    // otherwise the last address's error is kept.
    int error = WSAETIMEDOUT;
    for (const addrinfo* address = found; address != nullptr && millisecondsLeft(deadline) > 0;
         address = address->ai_next) {
        error = connectOne(*address, deadline, native_->s);
        if (error == 0) break;
    }
    ::freeaddrinfo(found);
    if (error != 0) failure_ = failureOf(error);
    return error == 0;
}

bool TcpSocket::sendAll(std::span<const uint8_t> bytes, std::chrono::milliseconds limit) {
    if (!isOpen()) return false;
    const auto deadline = Clock::now() + limit;
    while (!bytes.empty()) {
        // send takes an int length, so each call carries at most INT32_MAX bytes and the loop
        // sends the rest.
        const int chunk = static_cast<int>(std::min<std::size_t>(bytes.size(), INT32_MAX));
        const int sent = ::send(native_->s, reinterpret_cast<const char*>(bytes.data()), chunk, 0);
        if (sent > 0) {
            bytes = bytes.subspan(static_cast<std::size_t>(sent));
            continue;
        }
        const int error = ::WSAGetLastError();
        if (sent < 0 && error == WSAEWOULDBLOCK) {
            WSAPOLLFD watched{native_->s, POLLOUT, 0};
            // A poll that fails or runs out of time both end as timedOut; the deadline covers the
            // whole buffer.
            if (::WSAPoll(&watched, 1, millisecondsLeft(deadline)) > 0) continue;
            failure_ = {SocketFailure::Kind::timedOut, "the peer takes no data"};
            return false;
        }
        failure_ = failureOf(error);
        return false;
    }
    return true;
}

int32_t TcpSocket::receive(std::span<uint8_t> into, std::chrono::milliseconds wait) {
    // A closed socket gives -1 and an empty buffer on an open one gives 0, checked in that order.
    if (!isOpen()) return -1;
    if (into.empty()) return 0;
    WSAPOLLFD watched{native_->s, POLLRDNORM, 0};
    const int ready = ::WSAPoll(&watched, 1, static_cast<INT>(std::min<long long>(wait.count(), INT32_MAX)));
    if (ready < 0) {
        failure_ = failureOf(::WSAGetLastError());
        return -1;
    }
    if (ready == 0) return 0;
    const int chunk = static_cast<int>(std::min<std::size_t>(into.size(), INT32_MAX));
    // The length is clamped to an int for recv, so a larger buffer is filled only up to INT32_MAX
    // bytes per call.
    const int got = ::recv(native_->s, reinterpret_cast<char*>(into.data()), chunk, 0);
    if (got > 0) return got;
    // 0 means nothing for now; recv returning 0 means the peer closed, which gives -1 with kind
    // dropped.
    if (got < 0 && ::WSAGetLastError() == WSAEWOULDBLOCK) return 0;
    failure_ = got == 0 ? SocketFailure{SocketFailure::Kind::dropped, "the peer closed the connection"}
                        : failureOf(::WSAGetLastError());
    return -1;
}

void TcpSocket::close() {
    // Resetting to INVALID_SOCKET makes isOpen false, so a second close does nothing.
    if (native_->s != INVALID_SOCKET) ::closesocket(native_->s);
    native_->s = INVALID_SOCKET;
}

bool TcpSocket::isOpen() const {
    return native_->s != INVALID_SOCKET;
}

}  // namespace k54
