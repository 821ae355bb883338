#include "tests/support/LoopbackPeer.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <stdexcept>

namespace k54::test {

namespace {

constexpr int kFillerLimit = 16;
// Every poll in serve gives up after this long, so the thread also leaves its loop when no
// connection or request comes in 5 s.
constexpr int kRequestWaitMs = 5000;

sockaddr_in loopback(uint16_t port) {
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    return address;
}

// A socket listening on 127.0.0.1 at a port the system chose, and that port.
int listenOnLoopback(int backlog, uint16_t& port) {
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address = loopback(0);
    socklen_t length = sizeof address;
    // The calls are chained with ||, so the first failure skips the rest; getsockname is needed
    // because port 0 lets the system choose, and only the address read back carries the number.
    if (fd < 0 || ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        ::listen(fd, backlog) != 0 || ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
        if (fd >= 0) ::close(fd);
        throw std::runtime_error("cannot listen on loopback");
    }
    port = ntohs(address.sin_port);
    return fd;
}

// Whether a non-blocking connect to the port completes within `waitMs`.
bool connectCompletes(int fd, uint16_t port, int waitMs) {
    const sockaddr_in address = loopback(port);
    // A non-blocking connect normally returns -1 at once with the handshake under way; poll for
    // POLLOUT then waits up to waitMs, and 0 from poll means it is still pending.
    if (::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0) return true;
    pollfd watched{fd, POLLOUT, 0};
    return ::poll(&watched, 1, waitMs) == 1;
}

}  // namespace

uint16_t closedLoopbackPort() {
    uint16_t port = 0;
    ::close(listenOnLoopback(1, port));
    return port;
}

// Each try uses a fresh blocking socket, closed whether or not it connected; the deadline is
// checked only after a failed try, so at least one try is made.
bool waitUntilListening(uint16_t port, std::chrono::milliseconds deadline) {
    const auto end = std::chrono::steady_clock::now() + deadline;
    for (;;) {
        const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        const sockaddr_in address = loopback(port);
        const bool connected =
            fd >= 0 && ::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
        if (fd >= 0) ::close(fd);
        if (connected) return true;
        if (std::chrono::steady_clock::now() >= end) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
}

FullBacklogListener::FullBacklogListener() : listener_(listenOnLoopback(0, port_)) {
    // Connections of our own until one is left waiting: the backlog is full from then on.
    for (int i = 0; i < kFillerLimit; ++i) {
        const int filler = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
        fillers_.push_back(filler);
        // The filler whose connect stays pending is already in fillers_, so it keeps holding its
        // place in the queue until the destructor closes it.
        if (!connectCompletes(filler, port_, 200)) return;
    }
    throw std::runtime_error("the listener's backlog did not fill");
}

FullBacklogListener::~FullBacklogListener() {
    for (const int filler : fillers_) ::close(filler);
    ::close(listener_);
}

HangUpPeer::HangUpPeer(std::vector<PeerReply> replies) : listener_(listenOnLoopback(kPeerConnections, port_)) {
    // The listener is closed here by hand, because the destructor does not run when a constructor
    // throws.
    if (::pipe2(stop_.data(), O_CLOEXEC) != 0) {
        ::close(listener_);
        throw std::runtime_error("cannot make the peer's pipe");
    }
    // The replies are moved into the thread's lambda, and the thread starts last, once the
    // listener and the pipe it uses exist.
    thread_ = std::thread([this, replies = std::move(replies)] { serve(replies); });
}

void HangUpPeer::serve(const std::vector<PeerReply>& replies) {
    // Waits for `fd` to be readable, or the peer to stop: whether `fd` is.
    const auto readable = [this](int fd) {
        std::array<pollfd, 2> watched{pollfd{fd, POLLIN, 0}, pollfd{stop_[0], POLLIN, 0}};
        // True only when poll neither failed nor timed out, the stop pipe shows no event (its
        // write end closed makes the read end report one) and fd has one; a stop wins even when fd
        // is ready too.
        return ::poll(watched.data(), watched.size(), kRequestWaitMs) > 0 && watched[1].revents == 0 &&
               watched[0].revents != 0;
    };
    // With two replies, for example, the third and fourth connections get a default PeerReply: no
    // bytes, keepOpen false, so they are closed at once.
    for (int taken = 0; taken < kPeerConnections && readable(listener_); ++taken) {
        const int connection = ::accept(listener_, nullptr, nullptr);
        if (connection < 0) return;
        std::array<uint8_t, 256> bytes{};
        // When no request comes in time, got is 0 and an empty request is still stored; a read
        // error of -1 is clamped to 0 below.
        const ssize_t got = readable(connection) ? ::read(connection, bytes.data(), bytes.size()) : 0;
        {
            const std::lock_guard lock(mutex_);
            requests_.emplace_back(bytes.begin(), bytes.begin() + std::max<ssize_t>(got, 0));
        }
        const auto index = static_cast<std::size_t>(taken);
        const PeerReply reply = index < replies.size() ? replies[index] : PeerReply{};
        if (!reply.bytes.empty()) static_cast<void>(::write(connection, reply.bytes.data(), reply.bytes.size()));
        // Kept until the other end closes it (or the peer stops).
        while (reply.keepOpen && readable(connection) && ::read(connection, bytes.data(), bytes.size()) > 0) {
        }
        ::close(connection);
    }
}

// A copy taken under the lock, so the test can read it while the thread appends.
std::vector<std::vector<uint8_t>> HangUpPeer::requests() const {
    const std::lock_guard lock(mutex_);
    return requests_;
}

HangUpPeer::~HangUpPeer() {
    ::close(stop_[1]);
    thread_.join();
    ::close(stop_[0]);
    ::close(listener_);
}

}  // namespace k54::test
