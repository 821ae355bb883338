/*
 * Turns a client's Modbus TCP stream into RTU requests and the line's reply back into Modbus TCP
 * answers. add buffers the client's bytes in pending_ and checks each MBAP header. take cuts one
 * whole request out of pending_ as an RTU frame with its CRC. answer reads what the line wrote
 * into the gateway's end of a socket pair, drops the request's echo, and wraps the reply's PDU, or
 * exception 11, under the request's transaction id.
 */
#include "sim/MbapGateway.h"

#include <sys/socket.h>

#include <algorithm>
#include <array>
#include <stdexcept>

#include "sim/FdIo.h"
#include "sim/ModbusCrc.h"

namespace k54::sim {

namespace {

// The MBAP header is the transaction id, the protocol id and the length (two bytes each, high
// first), then the unit id.
constexpr std::size_t kHeaderLength = 7;
constexpr std::size_t kLongestLength = 254;
constexpr uint8_t kTargetSilent = 0x0B;
constexpr uint8_t kExceptionBit = 0x80;

// The caller keeps at + 1 inside bytes.
uint16_t bigEndian(std::span<const uint8_t> bytes, std::size_t at) {
    return static_cast<uint16_t>((bytes[at] << 8U) | bytes[at + 1]);
}

// The length counts the unit id plus the PDU, so the two-byte exception PDU gives 00 03 there.
std::vector<uint8_t> adu(uint16_t transaction, uint8_t unit, std::span<const uint8_t> pdu) {
    std::vector<uint8_t> bytes{
        static_cast<uint8_t>(transaction >> 8U),      static_cast<uint8_t>(transaction & 0xFFU),      0,   0,
        static_cast<uint8_t>((pdu.size() + 1) >> 8U), static_cast<uint8_t>((pdu.size() + 1) & 0xFFU), unit};
    bytes.insert(bytes.end(), pdu.begin(), pdu.end());
    return bytes;
}

// A frame needs at least an address, a function and the two CRC bytes; the CRC over the rest must
// sit in the last two bytes, low byte first.
bool crcHolds(std::span<const uint8_t> frame) {
    if (frame.size() < 4) return false;
    const uint16_t crc = modbusCrc(frame.first(frame.size() - 2));
    return frame[frame.size() - 2] == (crc & 0xFFU) && frame[frame.size() - 1] == (crc >> 8U);
}

}  // namespace

MbapGateway::MbapGateway() {
    std::array<int, 2> ends{-1, -1};
    // Non-blocking, so answer reads whatever has arrived without waiting; lineEnd_ goes to the
    // line writer, and answer reads from gatewayEnd_.
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0, ends.data()) != 0)
        throw std::runtime_error("cannot make the gateway's line");
    lineEnd_.reset(ends[0]);
    gatewayEnd_.reset(ends[1]);
}

bool MbapGateway::add(std::span<const uint8_t> bytes) {
    pending_.insert(pending_.end(), bytes.begin(), bytes.end());
    // With fewer bytes than a header there is nothing to judge yet.
    if (pending_.size() < kHeaderLength) return true;
    const std::size_t length = bigEndian(pending_, 4);
    // The protocol id must be 0, and the length must cover at least a unit id and a function code
    // (2) and at most 254.
    return bigEndian(pending_, 2) == 0 && length >= 2 && length <= kLongestLength;
}

std::optional<GatewayRequest> MbapGateway::take() {
    if (pending_.size() < kHeaderLength) return std::nullopt;
    // The length counts from the unit id, which is the header's last byte: length 6 (unit plus a
    // five-byte PDU) gives 6 + 6 = 12 bytes.
    const std::size_t whole = kHeaderLength - 1 + bigEndian(pending_, 4);
    if (pending_.size() < whole) return std::nullopt;
    GatewayRequest request;
    request.transaction = bigEndian(pending_, 0);
    // The copy runs from the unit id, which becomes the RTU address, through the PDU; the two
    // bytes added next take the CRC that rewriteCrc writes.
    request.frame.bytes.assign(pending_.begin() + kHeaderLength - 1,
                               pending_.begin() + static_cast<std::ptrdiff_t>(whole));
    request.frame.bytes.resize(request.frame.bytes.size() + 2);
    rewriteCrc(request.frame.bytes);
    request.frame.end = RequestFrame::End::ByLength;
    request.frame.knownFunction = true;
    // Only this request is dropped; bytes already received for the next one stay for the next
    // take.
    pending_.erase(pending_.begin(), pending_.begin() + static_cast<std::ptrdiff_t>(whole));
    // Not whole yet: the next header is checked when it has come.
    if (!add({})) pending_.clear();
    return request;
}

std::optional<std::vector<uint8_t>> MbapGateway::answer(const GatewayRequest& request) {
    std::vector<uint8_t> line;
    // Reads whatever the line end holds now; an empty read leaves line empty, which the CRC check
    // below turns into exception 11.
    static_cast<void>(readAvailable(gatewayEnd_.get(), line));
    const std::vector<uint8_t>& sent = request.frame.bytes;
    // An echo of the request on the line is the gateway's own, not the instrument's (a reply to function 6
    // is the request's image: only bytes after it make the request an echo).
    if (line.size() > sent.size() && std::equal(sent.begin(), sent.end(), line.begin()))
        line.erase(line.begin(), line.begin() + static_cast<std::ptrdiff_t>(sent.size()));
    const uint8_t unit = sent.front();
    // Unit id 0 is a broadcast, which gets no answer.
    if (unit == 0) return std::nullopt;
    if (!crcHolds(line)) {
        // The request's function code with the exception bit set, then code 11: for function 3
        // that is 83 0B.
        const std::array<uint8_t, 2> exception{static_cast<uint8_t>(sent.at(1) | kExceptionBit), kTargetSilent};
        return adu(request.transaction, unit, exception);
    }
    // The unit id comes from the reply's address byte, and the PDU drops that byte and the CRC: a
    // nine-byte reply 01 03 04 … gives the six bytes from 03.
    return adu(request.transaction, line.front(), std::span(line).subspan(1, line.size() - 3));
}

}  // namespace k54::sim
