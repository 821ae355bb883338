// The password's bytes in a logged frame: hidden in a whole frame of its exchange, and in a garbled one
// (junk before or after the reply, a reply cut short) wherever they lie; nothing hidden in frames that
// cannot carry it.
#include "modbus/SecretBytes.h"
#include "serial/K54com.h"

#include <gtest/gtest.h>
#include <rapidcheck/gtest.h>

#include <algorithm>

namespace {

using Bytes = std::vector<uint8_t>;

Bytes withCrc(Bytes frame) {
    const uint16_t crc = k54::cPort::crc16(frame);
    frame.push_back(static_cast<uint8_t>(crc & 0xFFU));
    frame.push_back(static_cast<uint8_t>(crc >> 8U));
    return frame;
}

Bytes readRequest(uint8_t slave, uint16_t start, uint16_t count) {
    return withCrc({slave, 3, static_cast<uint8_t>(start >> 8U), static_cast<uint8_t>(start & 0xFFU),
                    static_cast<uint8_t>(count >> 8U), static_cast<uint8_t>(count & 0xFFU)});
}

// The reply to a read of `count` registers from `start`, each register holding `value`.
Bytes readReply(uint8_t slave, uint16_t count, uint16_t value) {
    Bytes reply{slave, 3, static_cast<uint8_t>(2 * count)};
    for (uint16_t i = 0; i < count; ++i) {
        reply.push_back(static_cast<uint8_t>(value >> 8U));
        reply.push_back(static_cast<uint8_t>(value & 0xFFU));
    }
    return withCrc(reply);
}

std::vector<std::size_t> hiddenAt(const Bytes& frame, const Bytes& request) {
    const std::vector<bool> secret = k54::secretBytes(frame, request);
    std::vector<std::size_t> hidden;
    for (std::size_t i = 0; i < secret.size(); ++i)
        if (secret[i]) hidden.push_back(i);
    return hidden;
}

TEST(SecretBytes, HiddenInTheFramesOfThePasswordsExchangesOnly) {
    const Bytes write = withCrc({0x11, 6, 0, 23, 0x04, 0xD2});
    const Bytes readAll = readRequest(0x11, 0, 39), readOther = readRequest(0x11, 24, 2);
    const Bytes reply = readReply(0x11, 39, 0x04D2);
    const std::size_t value = 3 + 2 * 23, crc = reply.size() - 2;
    Bytes junkFirst{0xAA, 0x55, 0x00};
    junkFirst.insert(junkFirst.end(), reply.begin(), reply.end());
    Bytes junkAfter = reply;
    junkAfter.insert(junkAfter.end(), {0xAA, 0x55, 0x00});
    const Bytes cutInTheValue(reply.begin(), reply.begin() + static_cast<std::ptrdiff_t>(value + 1));
    struct Case {
        const char* what;
        Bytes frame, request;
        std::vector<std::size_t> hidden;
    };
    const std::vector<Case> cases{
        {"the write", write, write, {4, 5, 6, 7}},
        {"the read's request", readAll, readAll, {}},
        {"the read's reply", reply, readAll, {value, value + 1, crc, crc + 1}},
        {"junk before the reply", junkFirst, readAll, {value + 3, value + 4, crc + 3, crc + 4}},
        {"junk after the reply", junkAfter, readAll, {value, value + 1, crc, crc + 1}},
        {"a reply cut in the value", cutInTheValue, readAll, {value}},
        {"an exception reply", withCrc({0x11, 0x83, 2}), readAll, {}},
        {"a read of other registers", readReply(0x11, 2, 0x04D2), readOther, {}},
        {"no head to be found", {0x11, 0x03, 0x04, 0xD2}, readAll, {0, 1, 2, 3}},
    };
    for (const Case& c : cases) EXPECT_EQ(hiddenAt(c.frame, c.request), c.hidden) << c.what;
}

// Whatever junk comes before and after a reply that carries the password, and wherever it is cut short,
// none of the password's bytes and none of its CRC's that arrived are shown.
RC_GTEST_PROP(SecretBytes, NoGarblingShowsThePassword, ()) {
    const auto start = *rc::gen::inRange<uint16_t>(0, 24);
    const auto count = *rc::gen::inRange<uint16_t>(static_cast<uint16_t>(24 - start), 40);
    const Bytes request = readRequest(0x11, start, count);
    const Bytes reply = readReply(0x11, count, *rc::gen::arbitrary<uint16_t>());
    const auto before = *rc::gen::container<Bytes>(*rc::gen::inRange<std::size_t>(0, 6), rc::gen::arbitrary<uint8_t>());
    const auto after = *rc::gen::container<Bytes>(*rc::gen::inRange<std::size_t>(0, 6), rc::gen::arbitrary<uint8_t>());
    const auto kept = *rc::gen::inRange<std::size_t>(1, reply.size() + 1);
    Bytes frame = before;
    frame.insert(frame.end(), reply.begin(), reply.begin() + static_cast<std::ptrdiff_t>(kept));
    if (kept == reply.size()) frame.insert(frame.end(), after.begin(), after.end());
    const std::vector<bool> secret = k54::secretBytes(frame, request);
    const std::size_t value = 3 + 2 * static_cast<std::size_t>(23 - start), crc = reply.size() - 2;
    for (const std::size_t at : {value, value + 1, crc, crc + 1})
        if (at < kept) RC_ASSERT(secret.at(before.size() + at));
}

}  // namespace
