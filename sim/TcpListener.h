#pragma once
// The simulated device server's listening socket: one TCP endpoint, its connections taken one at a time.
#include <cstdint>
#include <string>

#include "serial/posix/UniqueFd.h"

namespace k54::sim {

class TcpListener {
public:
    // Listens at "HOST:PORT" ("127.0.0.1:0" takes a free port); throws std::runtime_error when it cannot.
    explicit TcpListener(const std::string& endpoint);

    int fd() const { return fd_.get(); }
    // "127.0.0.1:40123": the endpoint as bound, with the port the system gave.
    const std::string& boundEndpoint() const { return bound_; }

    // A connection that is waiting, non-blocking with TCP_NODELAY; an invalid descriptor when none is.
    UniqueFd accept() const;

private:
    UniqueFd fd_;
    std::string bound_;
};

}  // namespace k54::sim
