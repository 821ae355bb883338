#pragma once
// Loopback TCP peers for the network ports' tests, all on 127.0.0.1: a port that nobody listens at, a
// listener whose backlog is full (a connect to it is never answered), and a one-shot peer that takes one
// request and closes the connection without a reply.
#include <sys/types.h>

#include <cstdint>
#include <string>
#include <thread>
#include <vector>

namespace k54::test {

// A TCP port on 127.0.0.1 that was free a moment ago and is closed now: a connect to it is refused.
uint16_t closedLoopbackPort();

// A listener that never accepts, with its backlog filled by connections of its own: the system drops
// any further connect's SYN, so that a connect to it waits until its own time limit.
class FullBacklogListener {
public:
    FullBacklogListener();
    ~FullBacklogListener();
    FullBacklogListener(const FullBacklogListener&) = delete;
    FullBacklogListener& operator=(const FullBacklogListener&) = delete;
    uint16_t port() const { return port_; }

private:
    uint16_t port_ = 0;  // before listener_, which sets it
    int listener_ = -1;
    std::vector<int> fillers_;
};

// Accepts one connection, reads one request from it (waiting at most 5 s), then closes it and stops.
class HangUpPeer {
public:
    HangUpPeer();
    ~HangUpPeer();
    HangUpPeer(const HangUpPeer&) = delete;
    HangUpPeer& operator=(const HangUpPeer&) = delete;
    uint16_t port() const { return port_; }

private:
    uint16_t port_ = 0;  // before listener_, which sets it
    int listener_ = -1;
    std::thread thread_;
};

}  // namespace k54::test
