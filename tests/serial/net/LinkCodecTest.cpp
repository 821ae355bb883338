// What the network ports put around RTU frames, however TCP cuts the stream: MBAP (Modbus TCP) and
// Telnet with RFC 2217 give the channel the same RTU bytes whether a reply comes whole, in pieces or
// merged with the next; a late MBAP reply and a gateway's "no answer" give nothing; Telnet's commands
// never reach the channel and get their answers; the address names a port or says why not.
#include <gtest/gtest.h>
#include <rapidcheck/gtest.h>

#include "serial/Crc16.h"
#include "serial/net/MbapCodec.h"
#include "serial/net/NetworkAddress.h"
#include "serial/net/TelnetCodec.h"

namespace k54 {
namespace {

using Bytes = std::vector<uint8_t>;

Bytes withCrc(Bytes frame) {
    const uint16_t crc = crc16Modbus(frame);
    frame.push_back(static_cast<uint8_t>(crc & 0xFFU));
    frame.push_back(static_cast<uint8_t>(crc >> 8U));
    return frame;
}

// The stream fed in pieces whose sizes the generator picks.
Bytes decodeInPieces(LinkCodec& codec, const Bytes& stream, const std::vector<std::size_t>& cuts, Bytes& answer) {
    Bytes line;
    std::size_t at = 0;
    for (const std::size_t cut : cuts) {
        const std::size_t size = std::min(cut, stream.size() - at);
        codec.decode(std::span(stream).subspan(at, size), line, answer);
        at += size;
    }
    codec.decode(std::span(stream).subspan(at), line, answer);
    return line;
}

Bytes mbapAdu(uint16_t transaction, uint8_t unit, const Bytes& pdu) {
    Bytes adu{static_cast<uint8_t>(transaction >> 8U),
              static_cast<uint8_t>(transaction),
              0,
              0,
              0,
              static_cast<uint8_t>(pdu.size() + 1),
              unit};
    adu.insert(adu.end(), pdu.begin(), pdu.end());
    return adu;
}

TEST(MbapCodec, ARequestLeavesWithItsHeaderAndWithoutItsCrc) {
    MbapCodec codec;
    const Bytes request = withCrc({0x11, 0x03, 0x00, 0x29, 0x00, 0x02});
    EXPECT_EQ(codec.encode(request), (Bytes{0, 1, 0, 0, 0, 6, 0x11, 0x03, 0x00, 0x29, 0x00, 0x02}));
    EXPECT_EQ(codec.encode(request).at(1), 2);  // every request its own transaction
}

RC_GTEST_PROP(MbapCodecProperty, AReplyCutOrMergedAnyWayGivesItsRtuFrameOnce, ()) {
    MbapCodec codec;
    const auto pdu = *rc::gen::container<Bytes>(*rc::gen::inRange<std::size_t>(2, 40), rc::gen::arbitrary<uint8_t>());
    RC_PRE(!((pdu[0] & 0x80U) != 0 && pdu.size() == 2 && (pdu[1] == 10 || pdu[1] == 11)));
    const auto unit = *rc::gen::inRange<uint8_t>(1, 248);
    static_cast<void>(codec.encode(withCrc({unit, 0x03, 0, 0, 0, 1})));  // an earlier request, answered late
    static_cast<void>(codec.encode(withCrc({unit, 0x03, 0, 0, 0, 1})));
    Bytes stream = mbapAdu(1, unit, pdu);  // the late reply to the first
    const Bytes current = mbapAdu(2, unit, pdu);
    stream.insert(stream.end(), current.begin(), current.end());
    const auto cuts = *rc::gen::container<std::vector<std::size_t>>(rc::gen::inRange<std::size_t>(0, 12));
    Bytes answer;
    Bytes expected{unit};
    expected.insert(expected.end(), pdu.begin(), pdu.end());
    RC_ASSERT(decodeInPieces(codec, stream, cuts, answer) == withCrc(expected));
    RC_ASSERT(answer.empty());
}

TEST(MbapCodec, AGatewaysNoAnswerAndAForeignHeaderGiveNothing) {
    MbapCodec codec;
    static_cast<void>(codec.encode(withCrc({0x11, 0x03, 0, 0, 0, 1})));
    Bytes line, answer;
    codec.decode(mbapAdu(1, 0x11, {0x83, 0x0B}), line, answer);
    codec.decode(mbapAdu(1, 0x11, {0x83, 0x0A}), line, answer);
    codec.decode(Bytes{0, 1, 0, 5, 0, 3, 0x11, 0x83, 0x02}, line, answer);  // protocol 5
    EXPECT_TRUE(line.empty());
    codec.decode(mbapAdu(1, 0x11, {0x83, 0x02}), line, answer);  // the instrument's own exception passes
    EXPECT_EQ(line, withCrc({0x11, 0x83, 0x02}));
}

TEST(TelnetCodec, TheLineSettingsAre8E1AtTheSpeedWithoutFlowControl) {
    const Bytes settings = TelnetCodec::lineSettings(9600);
    const Bytes expected{255, 250, 44, 1,   0,   0,   0x25, 0x80, 255, 240, 255, 250, 44,  2,   8,  255, 240, 255, 250,
                         44,  3,   3,  255, 240, 255, 250,  44,   4,   1,   255, 240, 255, 250, 44, 5,   1,   255, 240};
    EXPECT_EQ(settings, expected);
}

RC_GTEST_PROP(TelnetCodecProperty, DataComesOutWholeAndCommandsNeverReachTheLine, ()) {
    TelnetCodec codec;
    const auto data = *rc::gen::container<Bytes>(rc::gen::arbitrary<uint8_t>());
    // The device server's commands amid the data: its options, a baud answer, a line-state notice.
    const Bytes commands{255,  251, 0,   255, 253, 44,  255, 250, 44,   101, 0,  0,
                         0x4B, 0,   255, 240, 255, 250, 44,  106, 0x60, 255, 240};
    const auto where = *rc::gen::inRange<std::size_t>(0, data.size() + 1);
    Bytes stream = codec.encode(Bytes(data.begin(), data.begin() + static_cast<std::ptrdiff_t>(where)));
    stream.insert(stream.end(), commands.begin(), commands.end());
    const Bytes rest = codec.encode(Bytes(data.begin() + static_cast<std::ptrdiff_t>(where), data.end()));
    stream.insert(stream.end(), rest.begin(), rest.end());
    const auto cuts = *rc::gen::container<std::vector<std::size_t>>(rc::gen::inRange<std::size_t>(0, 6));
    Bytes answer;
    RC_ASSERT(decodeInPieces(codec, stream, cuts, answer) == data);
    RC_ASSERT(codec.confirmedBaud() == std::optional<uint32_t>(19200));
    RC_ASSERT(answer == (Bytes{255, 253, 0}));  // binary from the server: agreed to, once
}

TEST(TelnetCodec, ARefusedComPortOptionIsSeen) {
    TelnetCodec codec;
    Bytes line, answer;
    codec.decode(Bytes{255, 254, 44, 255, 251, 24}, line, answer);
    EXPECT_TRUE(codec.comPortRefused());
    EXPECT_EQ(answer, (Bytes{255, 254, 24}));  // terminal type: refused
    EXPECT_TRUE(line.empty());
}

struct AddressCase {
    const char* text;
    const char* parsed;  // its text() when it names a port, else a part of the reason
    bool valid;
};

class NetworkAddresses : public ::testing::TestWithParam<AddressCase> {};

TEST_P(NetworkAddresses, NameAPortOrSayWhyNot) {
    const auto parsed = parseNetworkAddress(GetParam().text);
    if (GetParam().valid) {
        ASSERT_TRUE(std::holds_alternative<NetworkAddress>(parsed)) << std::get<std::string>(parsed);
        EXPECT_EQ(std::get<NetworkAddress>(parsed).text(), GetParam().parsed);
    } else {
        ASSERT_TRUE(std::holds_alternative<std::string>(parsed));
        EXPECT_NE(std::get<std::string>(parsed).find(GetParam().parsed), std::string::npos)
            << std::get<std::string>(parsed);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Texts, NetworkAddresses,
    ::testing::Values(AddressCase{"socket://192.0.2.10:4001", "socket://192.0.2.10:4001", true},
                      AddressCase{"RTUoverTCP://gw-7.example:4001/", "socket://gw-7.example:4001", true},
                      AddressCase{"rfc2217://192.0.2.10:2217", "rfc2217://192.0.2.10:2217", true},
                      AddressCase{"tcp://[2001:db8::1]:502", "tcp://[2001:db8::1]:502", true},
                      AddressCase{"udp://192.0.2.10:502", "unknown scheme", false},
                      AddressCase{"tcp://192.0.2.10", "no :PORT", false}, AddressCase{"tcp://:502", "no host", false},
                      AddressCase{"tcp://192.0.2.10:70000", "is no TCP port", false},
                      AddressCase{"tcp://192.0.2.10:0", "is no TCP port", false},
                      AddressCase{"tcp://a b:502", "no host name", false},
                      AddressCase{"tcp://[2001:db8::1:502", "no closing", false}));

}  // namespace
}  // namespace k54
