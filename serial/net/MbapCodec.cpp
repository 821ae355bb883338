/*
 * Converts RTU requests into Modbus TCP ADUs and gateway replies back into RTU frames. encode
 * drops the address and CRC and puts a header with a new transaction id in front of the PDU.
 * decode collects bytes in pending_, slides past bytes that begin no valid header, and lets
 * takeAdu turn each whole ADU into an RTU frame with a fresh CRC. transaction_ links the two: only
 * a reply carrying the id that encode gave last is passed on.
 */
#include "serial/net/MbapCodec.h"

#include "serial/Crc16.h"

namespace k54 {

namespace {

constexpr std::size_t kRtuOverhead = 3;          // address and CRC around the PDU
constexpr std::size_t kLongestMbapLength = 254;  // unit id and a PDU of at most 253 bytes
constexpr uint8_t kExceptionBit = 0x80;
constexpr uint8_t kGatewayPathUnavailable = 0x0A;
constexpr uint8_t kGatewayTargetSilent = 0x0B;

uint16_t bigEndian(std::span<const uint8_t> bytes, std::size_t at) {
    return static_cast<uint16_t>((bytes[at] << 8U) | bytes[at + 1]);
}

void putBigEndian(std::vector<uint8_t>& into, uint16_t value) {
    into.push_back(static_cast<uint8_t>(value >> 8U));
    into.push_back(static_cast<uint8_t>(value & 0xFFU));
}

bool gatewayFoundNoInstrument(std::span<const uint8_t> pdu) {
    return pdu.size() == 2 && (pdu[0] & kExceptionBit) != 0 &&
           (pdu[1] == kGatewayPathUnavailable || pdu[1] == kGatewayTargetSilent);
}

}  // namespace

std::vector<uint8_t> rtuFromMbap(uint8_t unit, std::span<const uint8_t> pdu) {
    std::vector<uint8_t> frame{unit};
    frame.insert(frame.end(), pdu.begin(), pdu.end());
    const uint16_t crc = crc16Modbus(frame);
    frame.push_back(static_cast<uint8_t>(crc & 0xFFU));
    frame.push_back(static_cast<uint8_t>(crc >> 8U));
    return frame;
}

std::vector<uint8_t> MbapCodec::encode(std::span<const uint8_t> rtuFrame) {
    // A frame too short to hold an address and a CRC yields no bytes to send.
    if (rtuFrame.size() < kRtuOverhead) return {};
    const std::span<const uint8_t> pdu = rtuFrame.subspan(1, rtuFrame.size() - kRtuOverhead);
    // Incremented before use, so the first request carries id 1; after 65535 it wraps to 0.
    ++transaction_;
    std::vector<uint8_t> adu;
    adu.reserve(kMbapHeaderLength + pdu.size());
    putBigEndian(adu, transaction_);
    putBigEndian(adu, 0);
    // The length counts the unit id and the PDU: an 8-byte RTU frame gives a 5-byte PDU and a
    // length of 6.
    putBigEndian(adu, static_cast<uint16_t>(pdu.size() + 1));
    adu.push_back(rtuFrame.front());
    adu.insert(adu.end(), pdu.begin(), pdu.end());
    return adu;
}

void MbapCodec::decode(std::span<const uint8_t> received, std::vector<uint8_t>& line, std::vector<uint8_t>&) {
    pending_.insert(pending_.end(), received.begin(), received.end());
    while (pending_.size() >= kMbapHeaderLength) {
        const std::size_t length = bigEndian(pending_, 4);
        if (bigEndian(pending_, 2) != 0 || length < 2 || length > kLongestMbapLength) {
            // No header of this protocol begins here: the byte is dropped and the next one tried, so
            // that what is framed depends on the bytes alone, never on how TCP cut them into segments.
            pending_.erase(pending_.begin());
            continue;
        }
        // The length field already counts the unit id, which is the header's last byte, so the
        // whole ADU is 6 + length bytes: a length of 6 needs 12.
        if (pending_.size() < kMbapHeaderLength - 1 + length) return;
        takeAdu(kMbapHeaderLength - 1 + length, line);
    }
}

void MbapCodec::takeAdu(std::size_t length, std::vector<uint8_t>& line) {
    const std::span<const uint8_t> adu(pending_.data(), length);
    const std::span<const uint8_t> pdu = adu.subspan(kMbapHeaderLength);
    if (bigEndian(adu, 0) == transaction_ && !gatewayFoundNoInstrument(pdu)) {
        const std::vector<uint8_t> frame = rtuFromMbap(adu[6], pdu);
        line.insert(line.end(), frame.begin(), frame.end());
    }
    pending_.erase(pending_.begin(), pending_.begin() + static_cast<std::ptrdiff_t>(length));
}

}  // namespace k54
