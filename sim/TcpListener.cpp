/*
 * Opens a non-blocking TCP listening socket at a "HOST:PORT" text and hands out the connections
 * waiting on it. The constructor splits the text at its last colon and resolves it with
 * getaddrinfo. It then binds and listens on the first resolved address that works, keeping the
 * last failure for its error message. Finally it records the numeric address actually bound, so a
 * requested port of 0 shows the port the system chose. accept returns one pending connection,
 * non-blocking with Nagle's delay off, or an invalid descriptor when none waits.
 */
#include "sim/TcpListener.h"

#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>

#include <array>
#include <cerrno>
#include <cstring>
#include <stdexcept>

namespace k54::sim {

namespace {

constexpr int kBacklog = 4;

struct Endpoint {
    std::string host;
    std::string port;
};

// Splits at the last colon so an IPv6 host keeps its own colons: "[::1]:502" gives host "::1" and
// port "502". Brackets are stripped only when something lies between them. An empty host or port
// throws.
Endpoint splitEndpoint(const std::string& endpoint) {
    const auto colon = endpoint.rfind(':');
    if (colon == std::string::npos || colon == 0 || colon + 1 == endpoint.size())
        throw std::runtime_error("'" + endpoint + "' is no HOST:PORT");
    std::string host = endpoint.substr(0, colon);
    if (host.size() > 2 && host.front() == '[' && host.back() == ']') host = host.substr(1, host.size() - 2);
    return {host, endpoint.substr(colon + 1)};
}

// Reads the socket's own address back and formats it numerically, bracketing an IPv6 host so the
// text splits again through splitEndpoint. Any failure gives an empty string.
std::string boundText(int fd) {
    sockaddr_storage address{};
    socklen_t length = sizeof address;
    if (::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) != 0) return {};
    std::array<char, NI_MAXHOST> host{};
    std::array<char, NI_MAXSERV> port{};
    if (::getnameinfo(reinterpret_cast<sockaddr*>(&address), length, host.data(), host.size(), port.data(), port.size(),
                      NI_NUMERICHOST | NI_NUMERICSERV) != 0)
        return {};
    const std::string name(host.data());
    return (name.find(':') != std::string::npos ? "[" + name + "]" : name) + ":" + port.data();
}

}  // namespace

TcpListener::TcpListener(const std::string& endpoint) {
    const Endpoint parts = splitEndpoint(endpoint);
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    // AI_NUMERICSERV makes the port a number only; a service name fails resolution and throws
    // below.
    hints.ai_flags = AI_PASSIVE | AI_NUMERICSERV;
    addrinfo* found = nullptr;
    if (const int error = ::getaddrinfo(parts.host.c_str(), parts.port.c_str(), &hints, &found); error != 0)
        throw std::runtime_error("cannot listen at " + endpoint + ": " + gai_strerror(error));
    std::string why = "no address";
    // The loop ends at the first address that both binds and listens, since fd_ stays invalid
    // until then.
    for (const addrinfo* address = found; address != nullptr && !fd_.valid(); address = address->ai_next) {
        UniqueFd fd(::socket(address->ai_family, address->ai_socktype | SOCK_NONBLOCK | SOCK_CLOEXEC, 0));
        const int on = 1;
        // Lets a restarted simulator bind a port still held from its last run; a failure here is
        // ignored.
        if (fd.valid()) static_cast<void>(::setsockopt(fd.get(), SOL_SOCKET, SO_REUSEADDR, &on, sizeof on));
        if (fd.valid() && ::bind(fd.get(), address->ai_addr, address->ai_addrlen) == 0 &&
            ::listen(fd.get(), kBacklog) == 0) {
            fd_ = std::move(fd);
        } else {
            // Only the last failing address's errno reaches the error message.
            why = std::strerror(errno);
        }
    }
    ::freeaddrinfo(found);
    if (!fd_.valid()) throw std::runtime_error("cannot listen at " + endpoint + ": " + why);
    bound_ = boundText(fd_.get());
}

UniqueFd TcpListener::accept() const {
    // The listening socket is non-blocking, so accept4 returns -1 at once when nobody waits rather
    // than blocking.
    UniqueFd connection(::accept4(fd_.get(), nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC));
    if (connection.valid()) {
        const int on = 1;
        // Sends each short reply at once instead of holding it back to merge; a failure here is
        // ignored.
        static_cast<void>(::setsockopt(connection.get(), IPPROTO_TCP, TCP_NODELAY, &on, sizeof on));
    }
    return connection;
}

}  // namespace k54::sim
