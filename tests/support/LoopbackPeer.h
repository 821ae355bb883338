#pragma once
// Loopback TCP peers for the network ports' tests, all on 127.0.0.1: a port that nobody listens at, a
// listener whose backlog is full (a connect to it is never answered), and a peer that takes a request on
// each connection and closes it without a reply, or answers with the bytes it is given.
#include <sys/types.h>

#include <array>
#include <chrono>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace k54::test {

// A TCP port on 127.0.0.1 that was free a moment ago and is closed now: a connect to it is refused.
uint16_t closedLoopbackPort();

// Whether something listens at 127.0.0.1:`port` within `deadline` (tried by connecting, every 20 ms).
bool waitUntilListening(uint16_t port, std::chrono::milliseconds deadline);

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

// What a HangUpPeer does on one connection after the request: sends `bytes`, then keeps the connection
// until the other end closes it, or closes it at once.
struct PeerReply {
    std::vector<uint8_t> bytes;
    bool keepOpen = false;
};

// Takes connections one after another, at most kPeerConnections, and reads one request from each
// (waiting at most 5 s); then does what `replies` says for that connection (by its order), or, past
// their end, closes it at once with no reply.
class HangUpPeer {
public:
    static constexpr int kPeerConnections = 4;

    explicit HangUpPeer(std::vector<PeerReply> replies = {});
    ~HangUpPeer();
    HangUpPeer(const HangUpPeer&) = delete;
    HangUpPeer& operator=(const HangUpPeer&) = delete;
    uint16_t port() const { return port_; }
    // The requests read so far, one for each connection taken.
    std::vector<std::vector<uint8_t>> requests() const;

private:
    void serve(const std::vector<PeerReply>& replies);

    uint16_t port_ = 0;  // before listener_, which sets it
    int listener_ = -1;
    std::array<int, 2> stop_{-1, -1};  // a pipe: its write end closed ends the peer's waits
    mutable std::mutex mutex_;
    std::vector<std::vector<uint8_t>> requests_;
    std::thread thread_;
};

}  // namespace k54::test
