#include "tests/support/LoopbackPeer.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <array>
#include <stdexcept>

namespace k54::test {

namespace {

constexpr int kFillerLimit = 16;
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

FullBacklogListener::FullBacklogListener() : listener_(listenOnLoopback(0, port_)) {
    // Connections of our own until one is left waiting: the backlog is full from then on.
    for (int i = 0; i < kFillerLimit; ++i) {
        const int filler = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
        fillers_.push_back(filler);
        if (!connectCompletes(filler, port_, 200)) return;
    }
    throw std::runtime_error("the listener's backlog did not fill");
}

FullBacklogListener::~FullBacklogListener() {
    for (const int filler : fillers_) ::close(filler);
    ::close(listener_);
}

HangUpPeer::HangUpPeer() : listener_(listenOnLoopback(1, port_)) {
    thread_ = std::thread([fd = listener_] {
        pollfd waiting{fd, POLLIN, 0};
        if (::poll(&waiting, 1, kRequestWaitMs) != 1) return;
        const int connection = ::accept(fd, nullptr, nullptr);
        if (connection < 0) return;
        pollfd request{connection, POLLIN, 0};
        std::array<char, 256> bytes{};
        if (::poll(&request, 1, kRequestWaitMs) == 1) static_cast<void>(::read(connection, bytes.data(), bytes.size()));
        ::close(connection);
    });
}

HangUpPeer::~HangUpPeer() {
    thread_.join();
    ::close(listener_);
}

}  // namespace k54::test
