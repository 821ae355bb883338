/*
 * Implements the TCP client on POSIX sockets. connect resolves the host and tries each address in
 * turn under one overall deadline; each attempt is non-blocking and, once connected, tuned for
 * no-delay and keep-alive. sendAll and receive use the same non-blocking descriptor, polling for
 * readiness and recording a SocketFailure whose kind comes from the errno. connect always closes
 * any earlier connection first, and close drops the descriptor.
 */
#include "serial/net/TcpSocket.h"

#include "serial/posix/UniqueFd.h"

#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace k54 {

namespace {

using Clock = std::chrono::steady_clock;

// Keep-alive: the first probe after 10 s of quiet, then every 5 s, given up after 3 lost probes.
constexpr int kKeepIdleSeconds = 10;
// With 10 s idle, 5 s between probes and 3 probes, a peer that has silently gone is given up after
// about 10 + 3 × 5 = 25 s.
constexpr int kKeepIntervalSeconds = 5;
constexpr int kKeepProbes = 3;

// Rounds up, so a deadline 0.4 ms away still gives poll 1 ms rather than 0. A deadline already
// past gives 0, and the result is clamped to fit poll's int timeout.
int millisecondsLeft(Clock::time_point deadline) {
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now()).count();
    return left <= 0 ? 0 : static_cast<int>(std::min<long long>(left, INT32_MAX));
}

// Any errno not listed maps to other; EPIPE and ENOTCONN count as a dropped peer, like a reset.
SocketFailure::Kind kindOf(int error) {
    switch (error) {
        case ECONNREFUSED:
            return SocketFailure::Kind::refused;
        case ETIMEDOUT:
            return SocketFailure::Kind::timedOut;
        case ECONNRESET:
        case EPIPE:
        case ENOTCONN:
        case ECONNABORTED:
            return SocketFailure::Kind::dropped;
        default:
            return SocketFailure::Kind::other;
    }
}

SocketFailure failureOf(int error) {
    return {kindOf(error), std::strerror(error)};
}

// Every option is best-effort: a failing setsockopt is ignored and the connection is used without
// it. TCP_NODELAY sends small frames at once instead of holding them back to batch them.
void tune(int fd) {
    const int on = 1;
    static_cast<void>(::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on));
    static_cast<void>(::setsockopt(fd, SOL_SOCKET, SO_KEEPALIVE, &on, sizeof on));
    static_cast<void>(::setsockopt(fd, IPPROTO_TCP, TCP_KEEPIDLE, &kKeepIdleSeconds, sizeof kKeepIdleSeconds));
    static_cast<void>(::setsockopt(fd, IPPROTO_TCP, TCP_KEEPINTVL, &kKeepIntervalSeconds, sizeof kKeepIntervalSeconds));
    static_cast<void>(::setsockopt(fd, IPPROTO_TCP, TCP_KEEPCNT, &kKeepProbes, sizeof kKeepProbes));
}

// One connect to one address, non-blocking, waited for until the deadline; the connected socket, or
// the error that stopped it.
int connectOne(const addrinfo& address, Clock::time_point deadline, UniqueFd& connected) {
    // SOCK_NONBLOCK makes connect return EINPROGRESS, so the wait can be bounded by poll;
    // SOCK_CLOEXEC keeps the descriptor out of programs started later.
    UniqueFd fd(::socket(address.ai_family, address.ai_socktype | SOCK_NONBLOCK | SOCK_CLOEXEC, address.ai_protocol));
    if (!fd.valid()) return errno;
    if (::connect(fd.get(), address.ai_addr, address.ai_addrlen) != 0) {
        if (errno != EINPROGRESS) return errno;
        pollfd watched{fd.get(), POLLOUT, 0};
        int ready = 0;
        do {
            ready = ::poll(&watched, 1, millisecondsLeft(deadline));
        } while (ready < 0 && errno == EINTR);
        if (ready == 0) return ETIMEDOUT;
        if (ready < 0) return errno;
        int error = 0;
        socklen_t length = sizeof error;
        // Writability only says the attempt has finished; SO_ERROR tells whether it succeeded, for
        // example ECONNREFUSED.
        if (::getsockopt(fd.get(), SOL_SOCKET, SO_ERROR, &error, &length) != 0) return errno;
        if (error != 0) return error;
    }
    tune(fd.get());
    // Only a successful attempt replaces the caller's descriptor.
    connected = std::move(fd);
    return 0;
}

}  // namespace

struct TcpSocket::Native {
    UniqueFd fd;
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
    hints.ai_flags = AI_NUMERICSERV | AI_ADDRCONFIG;
    addrinfo* found = nullptr;
    // The port goes in as decimal text with AI_NUMERICSERV, so it is never looked up as a service
    // name. AI_ADDRCONFIG leaves out address families the host has no address for.
    const int lookup = ::getaddrinfo(host.c_str(), std::to_string(port).c_str(), &hints, &found);
    if (lookup != 0) {
        failure_ = {SocketFailure::Kind::hostNotFound,
                    lookup == EAI_SYSTEM ? std::strerror(errno) : gai_strerror(lookup)};
        return false;
    }
    // Starting at ETIMEDOUT makes a limit that is spent before the first attempt report a timeout.
    // After the loop, error holds the last address's result: if the first is refused and the
    // second times out, the failure is timedOut.
    int error = ETIMEDOUT;
    for (const addrinfo* address = found; address != nullptr && millisecondsLeft(deadline) > 0;
         address = address->ai_next) {
        error = connectOne(*address, deadline, native_->fd);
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
        // MSG_NOSIGNAL makes a send to a closed peer return EPIPE instead of raising SIGPIPE. A
        // partial send shrinks the span and loops. One deadline covers the whole buffer, not each
        // chunk.
        const ssize_t sent = ::send(native_->fd.get(), bytes.data(), bytes.size(), MSG_NOSIGNAL);
        if (sent > 0) {
            bytes = bytes.subspan(static_cast<std::size_t>(sent));
            continue;
        }
        if (sent < 0 && errno == EINTR) continue;
        if (sent < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            pollfd watched{native_->fd.get(), POLLOUT, 0};
            // A poll that fails or runs out of time both end as timedOut.
            if (::poll(&watched, 1, millisecondsLeft(deadline)) > 0) continue;
            failure_ = {SocketFailure::Kind::timedOut, "the peer takes no data"};
            return false;
        }
        // A send returning 0 is reported as EPIPE.
        failure_ = failureOf(sent < 0 ? errno : EPIPE);
        return false;
    }
    return true;
}

int32_t TcpSocket::receive(std::span<uint8_t> into, std::chrono::milliseconds wait) {
    // An empty buffer on an open socket gives 0 without polling; a closed socket gives -1 and
    // leaves failure_ as it was.
    if (!isOpen() || into.empty()) return isOpen() ? 0 : -1;
    pollfd watched{native_->fd.get(), POLLIN, 0};
    int ready = ::poll(&watched, 1, static_cast<int>(std::min<long long>(wait.count(), INT32_MAX)));
    // A signal during the wait counts as no data yet (0); other poll errors set failure_ and give
    // -1.
    if (ready < 0) return errno == EINTR ? 0 : (failure_ = failureOf(errno), -1);
    if (ready == 0) return 0;
    const ssize_t got = ::recv(native_->fd.get(), into.data(), into.size(), 0);
    if (got > 0) return static_cast<int32_t>(got);
    // 0 means nothing for now and -1 means the connection is over. A wakeup with nothing to read
    // therefore gives 0, while recv returning 0 (the peer closed) gives -1 with kind dropped.
    if (got < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR)) return 0;
    failure_ =
        got == 0 ? SocketFailure{SocketFailure::Kind::dropped, "the peer closed the connection"} : failureOf(errno);
    return -1;
}

void TcpSocket::close() {
    native_->fd.reset();
}

bool TcpSocket::isOpen() const {
    return native_->fd.valid();
}

}  // namespace k54
