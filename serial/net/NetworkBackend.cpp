/*
 * Acts as a serial back end over a TCP connection. openDevice takes the endpoint lock and
 * connects; for RFC 2217 it also has the device server confirm the line speed. write keeps the
 * request and sends it through the scheme's codec, and readAvailable feeds arriving chunks through
 * the codec into pending_ and hands out the RTU bytes gathered there. If the connection drops
 * before any reply byte has been handed out, it is made again and the request is resent once;
 * purgeInput remakes a connection that closed while idle. readTimeouts widens the configured
 * limits, partly by the connect time last measured.
 */
#include "serial/net/NetworkBackend.h"

#include <algorithm>
#include <array>

#include "serial/FrameReader.h"
#include "serial/net/MbapCodec.h"
#include "serial/net/TelnetCodec.h"

namespace k54 {

namespace {

using Clock = std::chrono::steady_clock;

constexpr std::size_t kReceiveChunk = 512;
constexpr std::chrono::milliseconds kSendLimit{2000};

std::unique_ptr<LinkCodec> codecFor(NetworkScheme scheme) {
    switch (scheme) {
        case NetworkScheme::modbusTcp:
            return std::make_unique<MbapCodec>();
        case NetworkScheme::rfc2217:
            return std::make_unique<TelnetCodec>();
        case NetworkScheme::rawTcp:
            break;
    }
    return std::make_unique<RawCodec>();
}

OpenFailureReason reasonOf(SocketFailure::Kind kind) {
    switch (kind) {
        case SocketFailure::Kind::hostNotFound:
            return OpenFailureReason::hostNotFound;
        case SocketFailure::Kind::refused:
            return OpenFailureReason::refused;
        case SocketFailure::Kind::timedOut:
            return OpenFailureReason::timedOut;
        case SocketFailure::Kind::dropped:
        case SocketFailure::Kind::other:
        case SocketFailure::Kind::none:
            break;
    }
    return OpenFailureReason::other;
}

// Rounds up so that 0.3 ms left still waits 1 ms rather than 0, and never goes below zero.
std::chrono::milliseconds timeLeft(Clock::time_point deadline) {
    return std::max(std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now()),
                    std::chrono::milliseconds::zero());
}

}  // namespace

NetworkBackend::NetworkBackend(NetworkAddress address, NetworkSettings settings)
    : address_(std::move(address)), settings_(settings), codec_(codecFor(address_.scheme)) {}

NetworkBackend::~NetworkBackend() {
    closeDevice();
}

// The port number is ignored; the address given at construction is the one opened. baud_ is kept
// so that the speed is set again on each reconnect.
bool NetworkBackend::openDevice(uint8_t, uint32_t baud) {
    closeDevice();
    failure_ = {};
    failure_.device = address_.text();
    trouble_.clear();
    baud_ = baud;
    if (!lock_.acquire(address_.endpoint())) {
        failure_.reason = OpenFailureReason::heldByProcess;
        failure_.holder = lock_.holder();
        failure_.holderName = lock_.holderName();
        return false;
    }
    if (!connect()) {
        // The lock is released when the connect fails, so a failed open holds nothing.
        lock_.release();
        return false;
    }
    open_ = true;
    return true;
}

bool NetworkBackend::connect() {
    codec_->reset();
    pending_.clear();
    const auto start = Clock::now();
    if (!socket_.connect(address_.host, address_.port, settings_.connectLimit)) {
        failure_.reason = reasonOf(socket_.failure().kind);
        failure_.systemText = socket_.failure().reason;
        return false;
    }
    // The time the connect took stands for the round trip that is added to the read limits.
    roundTrip_ = std::chrono::ceil<std::chrono::milliseconds>(Clock::now() - start);
    return setLineSpeed();
}

bool NetworkBackend::setLineSpeed() {
    auto* telnet = dynamic_cast<TelnetCodec*>(codec_.get());
    if (telnet == nullptr) return true;
    // Forgotten first, so that a confirmation from an earlier connection does not count for this
    // one.
    telnet->forgetConfirmedBaud();
    std::vector<uint8_t> opening = telnet->greeting();
    const std::vector<uint8_t> settings = TelnetCodec::lineSettings(baud_);
    opening.insert(opening.end(), settings.begin(), settings.end());
    const auto deadline = Clock::now() + settings_.connectLimit;
    bool alive = socket_.sendAll(opening, kSendLimit);
    while (alive && !telnet->confirmedBaud() && !telnet->comPortRefused() && Clock::now() < deadline) {
        alive = takeArrived(std::min(timeLeft(deadline), kWaitSlice)) >= 0;
    }
    // Bytes that came as RTU data during the negotiation are no reply to any request, so they are
    // dropped.
    pending_.clear();
    // Only the exact speed asked for counts: asking for 9600 and getting 19200 confirmed fails
    // with "the device server set 19200 baud".
    if (alive && telnet->confirmedBaud() == baud_) return true;
    failure_.reason = alive ? OpenFailureReason::noLineSettings : reasonOf(socket_.failure().kind);
    failure_.systemText =
        alive ? (telnet->confirmedBaud() ? "the device server set " + std::to_string(*telnet->confirmedBaud()) + " baud"
                                         : "the device server did not confirm the line's speed")
              : socket_.failure().reason;
    socket_.close();
    return false;
}

int32_t NetworkBackend::takeArrived(std::chrono::milliseconds wait) {
    std::array<uint8_t, kReceiveChunk> chunk{};
    const int32_t got = socket_.receive(chunk, wait);
    // 0 (nothing came) and a negative value (the socket failed) pass through without decoding.
    if (got <= 0) return got;
    std::vector<uint8_t> answer;
    codec_->decode(std::span(chunk).first(static_cast<std::size_t>(got)), pending_, answer);
    // Returns the count of bytes received, not of RTU bytes, so a chunk of Telnet commands alone
    // still counts; an answer that cannot be sent counts as a failed line.
    return answer.empty() || socket_.sendAll(answer, kSendLimit) ? got : -1;
}

void NetworkBackend::connectionLost(const std::string& what) {
    trouble_ = "the connection to " + address_.endpoint() + " " + what + " (" + socket_.failure().reason + ")";
    socket_.close();
}

bool NetworkBackend::sendAgain(const std::string& what) {
    // A request is resent only once, and not after a reply byte has been handed out; in those
    // cases the connection is given up.
    if (replyBegun_ || resent_ || request_.empty()) {
        connectionLost(what);
        return false;
    }
    resent_ = true;
    const std::string reason = socket_.failure().reason;
    socket_.close();
    if (!connect()) {
        trouble_ = "the connection to " + address_.endpoint() + " " + what + " (" + reason +
                   "), and connecting again failed (" + failure_.systemText + ")";
        return false;
    }
    // The request is encoded again, so an MBAP request gets a new transaction id and a late reply
    // to the first send is dropped.
    if (socket_.sendAll(codec_->encode(request_), kSendLimit)) return true;
    connectionLost(what);
    return false;
}

void NetworkBackend::purgeInput() {
    if (!open_) return;
    int32_t got = socket_.isOpen() ? 1 : -1;
    // Everything that has come is decoded (a Telnet command gets its answer), then dropped.
    while (got > 0) got = takeArrived(std::chrono::milliseconds::zero());
    pending_.clear();
    if (got == 0) {
        trouble_.clear();
        return;
    }
    // Closed while idle (a device server restarted, a gateway's idle time-out): made again, once.
    socket_.close();
    if (connect()) {
        trouble_.clear();
        return;
    }
    trouble_ = "the connection to " + address_.endpoint() + " was lost, and connecting again failed (" +
               failure_.systemText + ")";
}

int32_t NetworkBackend::write(std::span<const uint8_t> bytes) {
    if (!open_ || !socket_.isOpen()) return 0;
    request_.assign(bytes.begin(), bytes.end());
    replyBegun_ = false;
    resent_ = false;
    if (!socket_.sendAll(codec_->encode(bytes), kSendLimit) && !sendAgain("failed while sending")) return 0;
    // The size of the RTU frame is reported, not the number of bytes sent on the wire.
    return static_cast<int32_t>(bytes.size());
}

int32_t NetworkBackend::readAvailable(std::span<uint8_t> into, std::chrono::milliseconds wait) {
    if (!open_ || !socket_.isOpen()) return -1;
    const auto deadline = Clock::now() + wait;
    for (;;) {
        if (!pending_.empty()) {
            // Once the first RTU byte has been handed out, a dropped connection no longer leads to
            // a resend.
            replyBegun_ = true;
            const std::size_t count = std::min(pending_.size(), into.size());
            std::copy_n(pending_.begin(), count, into.begin());
            pending_.erase(pending_.begin(), pending_.begin() + static_cast<std::ptrdiff_t>(count));
            return static_cast<int32_t>(count);
        }
        if (takeArrived(timeLeft(deadline)) < 0) {
            if (sendAgain("was closed while a reply was awaited")) continue;
            return -1;
        }
        // A chunk that gave no RTU bytes (a Telnet command, or a late MBAP reply) keeps the wait
        // going until the deadline.
        if (pending_.empty() && Clock::now() >= deadline) return 0;
    }
}

int32_t NetworkBackend::read(std::span<uint8_t> into) {
    return static_cast<int32_t>(readWhole(*this, into, readTimeouts().forCount(into.size())).count);
}

ReadTimeouts NetworkBackend::readTimeouts() const {
    ReadTimeouts widened = settings_.timeouts;
    widened.interByte += kNetworkGapAllowance;
    // For example, a 40 ms connect turns a constant of 100 ms into 140 ms.
    widened.constant += roundTrip_;
    if (widened.firstByte) *widened.firstByte += roundTrip_ + kFirstByteAllowance;
    return widened;
}

void NetworkBackend::closeDevice() {
    socket_.close();
    lock_.release();
    pending_.clear();
    open_ = false;
}

}  // namespace k54
