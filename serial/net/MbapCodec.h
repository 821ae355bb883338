#pragma once

// Modbus TCP to a gateway: each RTU request leaves as an MBAP header (transaction id, protocol 0,
// length, unit id = the RTU address) and the PDU, without the CRC; each reply whose transaction id is
// the last request's comes back as the RTU frame it stands for, with the CRC made here so that the
// channel checks it as any other. A reply to an earlier request (a late one) is dropped, and so is each
// byte that begins no MBAP header (protocol 0, a length a PDU can have). A gateway's
// own exceptions 10 and 11 (no path, no answer from the instrument) pass as no reply: the instrument
// said nothing.

#include "serial/net/LinkCodec.h"

namespace k54 {

inline constexpr std::size_t kMbapHeaderLength = 7;  // transaction, protocol, length, unit id

class MbapCodec final : public LinkCodec {
public:
    std::vector<uint8_t> encode(std::span<const uint8_t> rtuFrame) override;
    void decode(std::span<const uint8_t> received, std::vector<uint8_t>& line, std::vector<uint8_t>& answer) override;
    void reset() override { pending_.clear(); }

    uint16_t lastTransaction() const { return transaction_; }

private:
    // The RTU bytes the whole ADU at the front of pending_ stands for, then dropped from pending_.
    void takeAdu(std::size_t length, std::vector<uint8_t>& line);

    std::vector<uint8_t> pending_;
    uint16_t transaction_ = 0;
};

// The RTU frame (address, PDU, CRC) of an MBAP ADU's unit id and PDU.
std::vector<uint8_t> rtuFromMbap(uint8_t unit, std::span<const uint8_t> pdu);

}  // namespace k54
