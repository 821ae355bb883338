#pragma once
// The simulated Modbus TCP gateway: it takes MBAP requests from its client, puts each on the RTU line
// as a frame with its CRC, and answers with what the instrument gave back: the reply's PDU under the
// request's transaction id, or, when no whole reply with a good CRC came, exception 11 (the gateway's
// target did not respond), as gateways do.
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "serial/posix/UniqueFd.h"
#include "sim/RequestFramer.h"

namespace k54::sim {

struct GatewayRequest {
    uint16_t transaction = 0;
    RequestFrame frame;  // the RTU frame the MBAP request stands for
};

class MbapGateway {
public:
    // Makes the pair of sockets between the gateway and the line; throws std::runtime_error.
    MbapGateway();

    // Where the line's replies are written (the line writer's descriptor).
    int lineFd() const { return lineEnd_.get(); }

    // Takes bytes from the client; false when they hold no MBAP header (the connection is to be closed).
    bool add(std::span<const uint8_t> bytes);
    // The next whole request, if any.
    std::optional<GatewayRequest> take();
    // Forgets a request begun (a new client).
    void reset() { pending_.clear(); }

    // The answer to the request from what the line has given back since it was put on the line; nothing
    // for a broadcast.
    std::optional<std::vector<uint8_t>> answer(const GatewayRequest& request);

private:
    std::vector<uint8_t> pending_;
    UniqueFd lineEnd_;
    UniqueFd gatewayEnd_;
};

}  // namespace k54::sim
