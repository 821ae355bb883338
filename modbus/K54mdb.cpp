/*
 * Carries out one Modbus RTU request at a time over cPort. A public operation checks its
 * arguments, builds the request into the caller's tx and hands that prefix to exchange, which
 * repeats exchangeOnce while the outcome is worth retrying and retries remain. exchangeOnce drops
 * stale input, transmits, lets the port read a reply shaped by replyShape, and has checkReply
 * judge it. Every path, refusals included, ends in finish, which stores last_, shows the exchange
 * to the observer and returns last_.result(). lastExchange() therefore describes the value just
 * returned.
 */
#include "modbus/K54mdb.h"

#include "modbus/ModbusFrames.h"
#include "modbus/ReplyCheck.h"

#include <algorithm>

namespace k54 {

namespace {

constexpr std::size_t kReceiveBuffer = static_cast<std::size_t>(kReceiveBufferSize);

bool buffersFit(std::span<const uint8_t> tx, std::size_t requestLength, std::span<const uint8_t> rx) {
    // The port fills a whole kReceiveBufferSize window of rx, so rx must hold that much whatever
    // the reply's length.
    return tx.size() >= requestLength && rx.size() >= kReceiveBuffer;
}

// The reply to a request as the channel must know it: its length foretold by its first bytes, and
// which whole frames count as a reply (a normal or an exception reply that passes the check).
ReplyShape replyShape(std::span<const uint8_t> request, std::size_t normalReply) {
    // The first lambda lets the port stop reading once the bytes foretell the frame's end. The
    // second also accepts an exception reply as a whole reply. request is captured as a view of
    // the caller's tx, used only while exchangeOnce runs.
    return {[normalReply](std::span<const uint8_t> arrived) { return foretoldReplyLength(arrived, normalReply); },
            [request, normalReply](std::span<const uint8_t> frame) {
                const Outcome outcome = checkReply(frame, request, normalReply).outcome;
                return outcome == Outcome::answered || outcome == Outcome::exception;
            }};
}

// Whether sending the request again may bring the reply: nothing came, or nothing that holds as one.
bool worthRetrying(Outcome outcome) {
    // answered and exception are answers. refused and notSent mean the request was not sent whole,
    // so it is never resent.
    switch (outcome) {
        case Outcome::noReply:
        case Outcome::incomplete:
        case Outcome::badCrc:
        case Outcome::stranger:
        case Outcome::wrongFunction:
        case Outcome::malformed:
            return true;
        case Outcome::none:
        case Outcome::answered:
        case Outcome::exception:
        case Outcome::refused:
        case Outcome::notSent:
            break;
    }
    return false;
}

}  // namespace

mBus::mBus(cPort& port) : port_(port) {}

uint8_t mBus::readRegisters(std::span<uint8_t> tx, std::span<uint8_t> rx, uint8_t slave, uint16_t start,
                            uint16_t count) {
    const std::size_t replyLength = readReplyLength(count);
    // Example: a count of 10 needs a 25-byte reply (2 x 10 + 5). A count of zero, or one whose
    // reply would exceed the receive buffer, is refused before anything is built.
    if (count == 0 || replyLength > kReceiveBuffer || !buffersFit(tx, kReadRequestLength, rx)) {
        return refuse();
    }
    buildReadRequest(tx, slave, start, count);
    return exchange(tx.first(kReadRequestLength), rx, replyLength);
}

uint8_t mBus::writeRegister(std::span<uint8_t> tx, std::span<uint8_t> rx, uint8_t slave, uint16_t reg, int16_t value) {
    if (!buffersFit(tx, kWriteSingleLength, rx)) {
        return refuse();
    }
    buildWriteSingleRequest(tx, slave, reg, value);
    // A function 6 reply repeats the request, so the normal reply is as long as the request.
    return exchange(tx.first(kWriteSingleLength), rx, kWriteSingleLength);
}

uint8_t mBus::writeRegisters(std::span<uint8_t> tx, std::span<uint8_t> rx, uint8_t slave, uint16_t start,
                             uint16_t quantity, std::span<const int16_t> values) {
    const std::size_t requestLength = writeMultipleRequestLength(values.size());
    if (values.empty() || values.size() > kMaxWriteValues || !buffersFit(tx, requestLength, rx)) {
        return refuse();
    }
    buildWriteMultipleRequest(tx, slave, start, quantity, values);
    return exchange(tx.first(requestLength), rx, kWriteMultipleReplyLength);
}

uint8_t mBus::exchange(std::span<const uint8_t> request, std::span<uint8_t> rx, std::size_t normalReply) {
    uint8_t result = exchangeOnce(request, rx, normalReply);
    // finish sets last_ inside exchangeOnce, so each test sees the latest attempt. Example: with
    // retries 2 and noReply, then badCrc, then answered, the request is sent three times,
    // retriesUsed_ grows by 2 and the answered result is returned.
    for (int retry = 0; retry < retries_ && worthRetrying(last_.outcome); ++retry) {
        ++retriesUsed_;
        result = exchangeOnce(request, rx, normalReply);
    }
    return result;
}

uint8_t mBus::exchangeOnce(std::span<const uint8_t> request, std::span<uint8_t> rx, std::size_t normalReply) {
    port_.discardInput();
    const int32_t written = port_.transmit(request);
    // written is clamped to 0..request.size(), so a negative backend result counts as nothing
    // sent, and the observer sees only the bytes that left.
    const auto taken = std::min(static_cast<std::size_t>(std::max(written, 0)), request.size());
    if (observer_ != nullptr && taken > 0) {
        observer_->requestSent(request.first(taken));
    }
    if (taken != request.size()) {
        // No reply is read for a request that was not sent whole; zeroing the window leaves no
        // earlier reply's bytes in it.
        std::ranges::fill(rx.first(kReceiveBuffer), uint8_t{0});
        return finish({}, {}, ExchangeReport{.outcome = Outcome::notSent});
    }
    const Reception reception = port_.receiveReply(rx, normalReply, replyShape(request, normalReply));
    ExchangeReport report = checkReply(reception.reply(), request, normalReply);
    report.echoSkipped = reception.echoLength > 0;
    report.readEnd = reception.end;
    return finish(reception.echo(), reception.reply(), report);
}

uint8_t mBus::refuse() {
    return finish({}, {}, ExchangeReport{.outcome = Outcome::refused});
}

uint8_t mBus::finish(std::span<const uint8_t> echo, std::span<const uint8_t> reply, const ExchangeReport& report) {
    last_ = report;
    if (observer_ != nullptr) {
        observer_->exchangeEnded(echo, reply, last_);
    }
    return last_.result();
}

uint16_t replyRegister(std::span<const uint8_t> rx, int k) {
    if (k < 0) {
        return 0;
    }
    // Register k follows the address, function and byte count. Example: k 0 is bytes 3 and 4, k 2
    // is bytes 7 and 8. A register whose low byte lies past rx reads as 0.
    const std::size_t high = 3U + 2U * static_cast<std::size_t>(k);
    if (high + 1 >= rx.size()) {
        return 0;
    }
    return static_cast<uint16_t>((rx[high] << 8U) | rx[high + 1]);
}

}  // namespace k54
