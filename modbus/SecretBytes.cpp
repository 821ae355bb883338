#include "modbus/SecretBytes.h"

#include <algorithm>
#include <optional>

namespace k54 {
namespace {

constexpr uint8_t kReadHolding = 3, kWriteSingle = 6, kWriteMultiple = 16;
constexpr uint8_t kExceptionBit = 0x80;
constexpr std::size_t kExceptionLength = 5;

uint16_t wordAt(std::span<const uint8_t> bytes, std::size_t at) {
    return static_cast<uint16_t>((bytes[at] << 8U) | bytes[at + 1]);
}

// Where the password and the frame's CRC lie in a frame that begins where its head does.
struct PasswordPlace {
    std::size_t value = 0;  // the register's two bytes, from the frame's start
    std::size_t crc = 0;    // the CRC's two bytes
};

// Whether the request reads or writes the password register.
bool carriesPassword(std::span<const uint8_t> request) {
    if (request.size() < 6) return false;
    const uint16_t start = wordAt(request, 2);
    if (request[1] == kWriteSingle) return start == kPasswordRegister;
    if (request[1] != kReadHolding && request[1] != kWriteMultiple) return false;
    const uint16_t count = wordAt(request, 4);
    return kPasswordRegister >= start && kPasswordRegister - start < count;
}

// The place of the password in a frame of the request's exchange whose head (address, function and
// what follows them) starts at `at` in `frame`; nothing when no such head starts there.
std::optional<PasswordPlace> placeAt(std::span<const uint8_t> frame, std::size_t at, std::span<const uint8_t> request) {
    const std::span<const uint8_t> rest = frame.subspan(at);
    if (rest.size() < 3 || rest[0] != request[0] || rest[1] != request[1]) return std::nullopt;
    const uint16_t start = wordAt(request, 2), count = wordAt(request, 4);
    const std::size_t inData = 2U * static_cast<std::size_t>(kPasswordRegister - start);
    const std::size_t dataBytes = 2U * static_cast<std::size_t>(count);
    switch (request[1]) {
        case kWriteSingle:  // the request, its echo and its reply alike
            if (rest.size() < 4 || rest[2] != request[2] || rest[3] != request[3]) return std::nullopt;
            return PasswordPlace{at + 4, at + 6};
        case kReadHolding:  // the reply: a byte count, then the registers
            if (rest[2] != dataBytes) return std::nullopt;
            return PasswordPlace{at + 3 + inData, at + 3 + dataBytes};
        case kWriteMultiple:  // the request and its echo (the reply holds no registers)
            if (rest.size() < 7 || !std::ranges::equal(rest.subspan(2, 4), request.subspan(2, 4)) ||
                rest[6] != dataBytes)
                return std::nullopt;
            return PasswordPlace{at + 7 + inData, at + 7 + dataBytes};
        default:
            return std::nullopt;
    }
}

void hide(std::vector<bool>& secret, std::size_t at) {
    for (std::size_t i = at; i < at + 2 && i < secret.size(); ++i) secret[i] = true;
}

bool isExceptionReply(std::span<const uint8_t> frame, std::span<const uint8_t> request) {
    return frame.size() == kExceptionLength && frame[0] == request[0] &&
           frame[1] == static_cast<uint8_t>(request[1] | kExceptionBit);
}

}  // namespace

std::vector<bool> secretBytes(std::span<const uint8_t> frame, std::span<const uint8_t> request) {
    std::vector<bool> secret(frame.size(), false);
    if (frame.empty() || !carriesPassword(request) || isExceptionReply(frame, request)) return secret;
    // A read's request (and its echo) names registers, it holds none.
    if (request[1] == kReadHolding && std::ranges::equal(frame, request)) return secret;
    // A garbled frame (junk before or after it, cut short) is searched for the frame's head at every
    // offset; one in which none is found may hold the password anywhere, and is hidden whole.
    bool found = false;
    for (std::size_t at = 0; at < frame.size(); ++at) {
        const auto place = placeAt(frame, at, request);
        if (!place) continue;
        found = true;
        hide(secret, place->value);
        hide(secret, place->crc);
    }
    if (!found) secret.assign(secret.size(), true);
    return secret;
}

}  // namespace k54
