#pragma once

// What a network port puts around the RTU frames the channel sends and reads: nothing (raw), an MBAP
// header instead of the CRC (Modbus TCP), or Telnet's escapes and commands (RFC 2217). The channel
// above always sees RTU frames, CRC and all, whatever the port.

#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "serial/net/NetworkAddress.h"

namespace k54 {

class LinkCodec {
public:
    virtual ~LinkCodec() = default;

    // The bytes that carry this RTU request to the peer.
    virtual std::vector<uint8_t> encode(std::span<const uint8_t> rtuFrame) = 0;
    // Takes bytes that came from the peer: the RTU bytes they carry go to `line`; what the protocol
    // answers the peer at once (Telnet's negotiation) goes to `answer`.
    virtual void decode(std::span<const uint8_t> received, std::vector<uint8_t>& line,
                        std::vector<uint8_t>& answer) = 0;
    // Starts afresh, on a new connection. (Input dropped as stale is decoded first and its RTU bytes
    // dropped after, so that a Telnet command or an MBAP header cut by the drop stays whole.)
    virtual void reset() = 0;
};

// The bytes pass as they are: a device server in raw (transparent) mode.
class RawCodec final : public LinkCodec {
public:
    std::vector<uint8_t> encode(std::span<const uint8_t> rtuFrame) override {
        return {rtuFrame.begin(), rtuFrame.end()};
    }
    void decode(std::span<const uint8_t> received, std::vector<uint8_t>& line, std::vector<uint8_t>&) override {
        line.insert(line.end(), received.begin(), received.end());
    }
    void reset() override {}
};

}  // namespace k54
