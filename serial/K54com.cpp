/*
 * cPort wraps a SerialBackend with what the Modbus master needs from the line. It opens the line
 * at a speed from kBaudRates with its control lines set, and sends a request while remembering the
 * bytes actually sent. It also reads a reply that may arrive behind the line's echo of that
 * request. receiveReply relies on lastRequest_ from the preceding transmit and on echo_ to tell
 * echo bytes from reply bytes. A refusal from the send gate or wait hook sets stopped_; after
 * that, sends return 0 and reads end abandoned until setup runs again.
 */
#include "serial/K54com.h"

#include "serial/Crc16.h"

#include <algorithm>
#include <chrono>
#include <utility>

namespace k54 {

namespace {

// deviceName gives ports from this number up the device-namespace prefix: 3 gives "Com3", 12 the
// prefixed name.
constexpr uint8_t kFirstNamespacePort = 10;

std::string openFailureText(uint8_t port) {
    return "Ошибка инициализации Com" + std::to_string(port);
}

// True when the frame's last two bytes hold the CRC of the bytes before them, low byte first.
bool frameChecks(std::span<const uint8_t> frame) {
    // Example: for a 7-byte frame, the CRC of bytes 0 to 4 must match bytes 5 and 6.
    if (frame.size() < 2) {
        return false;
    }
    const std::size_t body = frame.size() - 2;
    const uint16_t crc = crc16Modbus(frame.first(body));
    const auto low = static_cast<uint8_t>(crc & 0xFFU);
    const auto high = static_cast<uint8_t>(crc >> 8U);
    return frame[body] == low && frame[body + 1] == high;
}

// The bytes are the request's whole echo and nothing more. A frame that could be the reply itself (a
// write of one register is answered with its own bytes) is taken as the echo only on a line known to echo.
bool isWholeEcho(std::span<const uint8_t> arrived, std::span<const uint8_t> request, const ReplyShape& reply,
                 bool lineEchoes) {
    if (request.empty() || !std::ranges::equal(arrived, request)) {
        return false;
    }
    const std::size_t length = reply.length(arrived);
    // A write of one register is answered with its own bytes. So, unless the line is known to
    // echo, a match stays a reply when it reaches the foretold length and passes the reply check;
    // a shorter match is the echo.
    return lineEchoes || arrived.size() < length || !reply.counts(arrived.first(length));
}

}  // namespace

cPort::cPort(std::unique_ptr<SerialBackend> backend) : backend_(std::move(backend)) {}

bool cPort::open(uint8_t port, uint8_t speedIndex, StatusSink& sink) {
    // A failed setup is only reported through the sink. On success both directions are purged, DTR
    // is cleared and RTS is set before any request.
    if (!setup(port, speedIndex)) {
        sink.beep();
        sink.reportStatus(openFailureText(port));
        return false;
    }
    backend_->purgeInput();
    backend_->purgeOutput();
    backend_->clearDtr();
    backend_->setRts();
    return true;
}

bool cPort::setup(uint8_t port, uint8_t speedIndex) {
    if (speedIndex >= kBaudRates.size()) {
        return false;
    }
    if (backend_->isOpen()) {
        close();
    }
    // A new opening forgets the last request, the learnt echo and any stop, so none of them
    // carries over to another port or speed.
    lastRequest_.clear();
    echo_.reset();
    stopped_ = false;
    return backend_->openDevice(port, kBaudRates.at(speedIndex));
}

int32_t cPort::transmit(std::span<const uint8_t> bytes) {
    if (sendGate_ && !sendGate_()) {
        stopped_ = true;
    }
    if (!backend_->isOpen() || bytes.empty() || stopped_) {
        return 0;
    }
    const int32_t written = backend_->write(bytes);
    const std::size_t sent = std::min(static_cast<std::size_t>(std::max(written, 0)), bytes.size());
    // Only the bytes the backend took are remembered, so echo detection compares against what was
    // really on the line.
    lastRequest_.assign(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(sent));
    return written;
}

int32_t cPort::receive(int32_t count, std::span<uint8_t> buffer) {
    if (buffer.size() < static_cast<std::size_t>(kReceiveBufferSize)) {
        return 0;
    }
    const std::span<uint8_t> window = buffer.first(static_cast<std::size_t>(kReceiveBufferSize));
    std::ranges::fill(window, uint8_t{0});
    if (count <= 0 || count > kReceiveBufferSize || !backend_->isOpen()) {
        return 0;
    }
    const int32_t got = backend_->read(window.first(static_cast<std::size_t>(count)));
    // Fewer than two bytes, more than were asked for, or a bad CRC all give 0, and the window
    // stays zeroed.
    if (got < 2 || got > count) {
        return 0;
    }
    return frameChecks(window.first(static_cast<std::size_t>(got))) ? got : 0;
}

Reception cPort::receiveReply(std::span<uint8_t> buffer, std::size_t longestReply, const ReplyShape& reply) {
    Reception reception;
    if (buffer.size() < static_cast<std::size_t>(kReceiveBufferSize)) {
        return reception;
    }
    const std::span<uint8_t> window = buffer.first(static_cast<std::size_t>(kReceiveBufferSize));
    std::ranges::fill(window, uint8_t{0});
    if (!backend_->isOpen()) {
        reception.end = ReadEnd::lineFailed;
        return reception;
    }
    if (stopped_) {
        reception.end = ReadEnd::abandoned;
        return reception;
    }
    longestReply = std::min(longestReply, window.size());
    // The line buffer has room for the echo plus the longest reply: an 8-byte request with a
    // 25-byte reply reserves 33 bytes.
    reception.line.resize(lastRequest_.size() + longestReply);
    const FrameLength withEcho = [this, &reply](std::span<const uint8_t> arrived) {
        return echo_.needed(arrived, lastRequest_, reply);
    };
    WaitHook hook;
    if (waitHook_) {
        // Once the hook refuses, stopped_ stays set, so later waits and sends are abandoned as
        // well.
        hook = [this] {
            stopped_ = stopped_ || !waitHook_();
            return !stopped_;
        };
    }
    // First up to a whole echo, when one comes: the reply behind it is then waited for as a reply, with its
    // own first-byte limit from the echo's end, not as the echo's next byte under the inter-byte limit.
    const auto isEcho = [this, &reply](std::span<const uint8_t> arrived) {
        return isWholeEcho(arrived, lastRequest_, reply, echo_.learnt());
    };
    const FrameLength upToAnEcho = [&isEcho, &withEcho](std::span<const uint8_t> arrived) {
        return isEcho(arrived) ? arrived.size() : withEcho(arrived);
    };
    const ReadLimits limits = backend_->readTimeouts().forCount(longestReply);
    const auto start = std::chrono::steady_clock::now();
    FrameRead read = readFrame(*backend_, reception.line, limits, upToAnEcho, hook);
    if (read.end == ReadEnd::complete && isEcho(std::span(reception.line).first(read.count))) {
        const std::size_t echoed = read.count;
        const FrameLength behindEcho = [&](std::span<const uint8_t> arrived) {
            // Echo lengths are measured from the line's start, so the count needed over echo plus
            // new bytes is shifted back by the echo's length.
            const std::size_t needed = withEcho(std::span(reception.line).first(echoed + arrived.size()));
            return needed > echoed ? needed - echoed : 0;
        };
        ReadLimits rest = limits;
        const auto spent = std::chrono::ceil<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start);
        // The reply gets only the overall time that is left. Example: a 500 ms total with 121 ms
        // spent (rounded up) on the echo leaves 379 ms; the result never goes below zero.
        rest.total = std::max(limits.total - spent, std::chrono::milliseconds::zero());
        const FrameRead behind =
            readFrame(*backend_, std::span(reception.line).subspan(echoed), rest, behindEcho, hook);
        read = {echoed + behind.count, behind.end};
    }
    reception.line.resize(read.count);
    reception.end = read.end;
    // takeEcho splits off the echo, and the caller's window receives only the reply bytes, cut to
    // the window's size.
    reception.echoLength = echo_.takeEcho(reception.line, lastRequest_, reply);
    const std::span<const uint8_t> replyBytes = reception.reply();
    std::ranges::copy(replyBytes.first(std::min(replyBytes.size(), window.size())), window.begin());
    return reception;
}

void cPort::discardInput() {
    if (backend_->isOpen()) {
        backend_->purgeInput();
    }
}

void cPort::setWaitHook(WaitHook hook) {
    waitHook_ = std::move(hook);
}

void cPort::setSendGate(std::function<bool()> gate) {
    sendGate_ = std::move(gate);
}

void cPort::close() {
    if (!backend_->isOpen()) {
        return;
    }
    backend_->clearDtr();
    backend_->closeDevice();
}

bool cPort::isOpen() const {
    return backend_->isOpen();
}

void cPort::setReadTimeouts(const ReadTimeouts& timeouts) {
    backend_->setReadTimeouts(timeouts);
}

ReadTimeouts cPort::readTimeouts() const {
    return backend_->readTimeouts();
}

std::vector<std::string> cPort::deviceNames() const {
    return backend_->deviceNames();
}

std::string cPort::describe(uint8_t port) const {
    return backend_->describe(port);
}

OpenFailure cPort::openFailure() const {
    return backend_->openFailure();
}

std::string cPort::lineTrouble() const {
    return backend_->lineTrouble();
}

bool cPort::followsSpeed() const {
    return backend_->followsSpeed();
}

uint16_t cPort::crc16(std::span<const uint8_t> bytes) {
    return crc16Modbus(bytes);
}

std::string cPort::deviceName(uint8_t port) {
    const std::string number = std::to_string(port);
    return port < kFirstNamespacePort ? "Com" + number : "\\\\.\\Com" + number;
}

}  // namespace k54
