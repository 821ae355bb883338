// k54ctl over network ports: RTU over TCP (socket://, rtuovertcp://) and Modbus TCP (tcp://), against
// the simulated instrument served over TCP and against pymodbus, an independent peer; the connection's
// failures said as such: refused, timed out, held by another process, dropped while a reply was awaited;
// and a connection dropped while idle made again once.
#include <unistd.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>

#include <nlohmann/json.hpp>

#include "serial/K54com.h"
#include "serial/net/NetworkBackend.h"
#include "tests/k54ctl/CtlRig.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/LoopbackPeer.h"

namespace k54::ctl::test {
namespace {

using namespace std::chrono_literals;

constexpr const char* kInstrument[] = {"--address", "17", "--timeout-ms", "300"};

std::vector<std::string> withInstrument(std::vector<std::string> args) {
    args.insert(args.end(), std::begin(kInstrument), std::end(kInstrument));
    return args;
}

// The scheme in front of the endpoint the simulated device server listens at.
std::string withScheme(const std::string& url, const std::string& scheme) {
    return scheme + url.substr(url.find("://"));
}

struct SchemeCase {
    const char* listen;  // k54sim's option
    const char* scheme;  // the port name's
};

// Each scheme's own simulated device server: raw for socket:// and rtuovertcp://, a gateway for tcp://.
class SimulatedServer : public CtlTest, public ::testing::WithParamInterface<SchemeCase> {
protected:
    SimulatedServer() : CtlTest({"--address", "17", GetParam().listen, "127.0.0.1:0"}) {}
    std::string port() const { return withScheme(sim.listeningAt(), GetParam().scheme); }
};

TEST_P(SimulatedServer, EveryCommandReachesTheInstrument) {
    const Result info = run(withInstrument({"info", "--port", port()}));
    ASSERT_EQ(info.status, 0) << info.err;
    EXPECT_TRUE(holds(info.out, "1.90.0013"));
    const Result read = run(withInstrument({"read", "--port", port()}));
    ASSERT_EQ(read.status, 0) << read.err;
    EXPECT_TRUE(holds(read.out, "Сопротивление 0...320 Ом (R)"));
    const std::size_t mark = traceMark();
    const Result set = run(withInstrument({"set", "--port", port(), "UF=2"}));
    ASSERT_EQ(set.status, 0) << set.err;
    EXPECT_EQ(writesFrom(mark), std::vector<std::string>{"11 06 00 04 00 02"});
    const Result saved = run(withInstrument({"save", "--port", port(), file("a.json").string()}));
    ASSERT_EQ(saved.status, 0) << saved.err;
    EXPECT_EQ(run(withInstrument({"diff", "--port", port(), file("a.json").string()})).status, 0);
    const Result watched = run(withInstrument({"watch", "--port", port(), "--count", "2", "--interval", "10"}));
    EXPECT_EQ(watched.status, 0) << watched.err;
}

TEST_P(SimulatedServer, ScanAsksEachAddressOnceAndSaysItScansNoSpeeds) {
    // The device server's line runs at its own speed: the speeds asked for reach no line.
    const Result scan =
        run({"scan", "--port", port(), "--address", "15-18", "--baud", "9600,19200", "--answer-ms", "200"});
    ASSERT_EQ(scan.status, 0) << scan.err;
    EXPECT_EQ(scan.out, "address 17: firmware 1.90.0013\n");
    EXPECT_TRUE(holds(scan.err, "only addresses are scanned"));
    EXPECT_TRUE(holds(scan.err, "1 device found on " + sim.listeningAt() + " (4 of 4 probes"));
    std::vector<std::string> probed;
    for (const std::string& request : sim.requestsFrom())
        if (request.ends_with(" 03 00 29 00 02")) probed.push_back(request.substr(0, 2));
    EXPECT_EQ(probed, (std::vector<std::string>{"0F", "10", "11", "12"}));
    // Its line for programs names no speed either.
    const Result json = run({"scan", "--port", port(), "--address", "17", "--answer-ms", "200", "--json"});
    ASSERT_EQ(json.status, 0) << json.err;
    const nlohmann::json found = nlohmann::json::parse(json.out.substr(0, json.out.find('\n')), nullptr, false);
    EXPECT_EQ(found.value("type", ""), "found") << json.out;
    EXPECT_EQ(found.value("address", 0), 17) << json.out;
    EXPECT_FALSE(found.contains("baud")) << json.out;
    const Result none = run({"scan", "--port", port(), "--address", "40-41", "--answer-ms", "200"});
    EXPECT_EQ(none.status, 1);
    EXPECT_TRUE(holds(none.err, "nothing answered on " + sim.listeningAt() + " at addresses 40-41 (2 of 2 probes"));
}

INSTANTIATE_TEST_SUITE_P(Schemes, SimulatedServer,
                         ::testing::Values(SchemeCase{"--listen", "socket"}, SchemeCase{"--listen", "rtuovertcp"},
                                           SchemeCase{"--listen-mbap", "tcp"}),
                         [](const auto& info) { return std::string(info.param.scheme); });

// pymodbus as the peer: its RTU framer on a TCP server for socket://, its Modbus TCP server for tcp://.
class IndependentPeer : public ::testing::TestWithParam<SchemeCase> {
protected:
    IndependentPeer() : peer_(K54_MODBUS_PEER, {GetParam().listen, "17"}, (files_.path() / "peer.err").string()) {
        const std::string ready = peer_.readLine(10s).value_or("");
        if (!ready.starts_with("listening ")) throw std::runtime_error("pymodbus did not start: " + ready);
        port_ = std::string(GetParam().scheme) + "://127.0.0.1:" + ready.substr(std::string("listening ").size());
    }

    Result run(const std::vector<std::string>& args) {
        std::ostringstream out, err;
        Console console(out, err);
        const int status = runK54ctl(withInstrument(args), console);
        return {status, out.str(), err.str()};
    }

    k54::test::ScratchDir files_{"k54-peer-"};
    k54::test::ChildProcess peer_;
    std::string port_;
};

TEST_P(IndependentPeer, ReadsTheFirmwareAndConfigurationAndWritesTheRightRegister) {
    const Result read = run({"read", "--port", port_});
    ASSERT_EQ(read.status, 0) << read.err;
    EXPECT_TRUE(holds(read.out, "Сопротивление 0...320 Ом (R)"));
    const Result info = run({"info", "--port", port_});
    EXPECT_TRUE(holds(info.out, "1.90.0013"));
    const Result set = run({"set", "--port", port_, "UF=2"});
    ASSERT_EQ(set.status, 0) << set.err;
    EXPECT_EQ(peer_.readLine(5s).value_or(""), "write 4 2");
}

INSTANTIATE_TEST_SUITE_P(Pymodbus, IndependentPeer,
                         ::testing::Values(SchemeCase{"rtu", "socket"}, SchemeCase{"mbap", "tcp"}),
                         [](const auto& info) { return std::string(info.param.scheme); });

using ConnectionFailures = CtlTest;

TEST_F(ConnectionFailures, RefusedTimedOutAndHeldAreSaidAsSuch) {
    const std::string refused = "socket://127.0.0.1:" + std::to_string(k54::test::closedLoopbackPort());
    const Result nobody = run(withInstrument({"info", "--port", refused}));
    EXPECT_EQ(nobody.status, 1);
    EXPECT_TRUE(holds(nobody.err, "cannot open " + refused + ": the connection was refused"));

    const k54::test::FullBacklogListener silent;
    const std::string unanswered = "tcp://127.0.0.1:" + std::to_string(silent.port());
    const auto start = std::chrono::steady_clock::now();
    const Result late = run(withInstrument({"info", "--port", unanswered}));
    EXPECT_EQ(late.status, 1);
    EXPECT_TRUE(holds(late.err, "no answer to the connection within its time limit"));
    EXPECT_LT(std::chrono::steady_clock::now() - start, kConnectLimit + 2s);
}

TEST_F(ConnectionFailures, ASecondProgramOnTheSamePortIsRefusedWithTheHoldersProcessId) {
    const k54::test::SimInstrument server({"--address", "17", "--listen", "127.0.0.1:0"}, 5);
    auto address = std::get<NetworkAddress>(parseNetworkAddress(server.listeningAt()));
    NetworkBackend holder(address);
    ASSERT_TRUE(holder.openDevice(1, 19200));
    const Result second = run(withInstrument({"info", "--port", server.listeningAt()}));
    EXPECT_EQ(second.status, 1);
    EXPECT_TRUE(holds(second.err, "process " + std::to_string(::getpid())));
    address.scheme = NetworkScheme::modbusTcp;  // the same endpoint under another scheme
    EXPECT_TRUE(holds(run(withInstrument({"info", "--port", address.text()})).err, "holds it"));
    holder.closeDevice();
    EXPECT_EQ(run(withInstrument({"info", "--port", server.listeningAt()})).status, 0);
}

TEST_F(ConnectionFailures, AConnectionDroppedWhileAReplyIsAwaitedIsNoSilentInstrument) {
    const k54::test::HangUpPeer peer;
    const Result dropped = run(withInstrument({"info", "--port", "socket://127.0.0.1:" + std::to_string(peer.port())}));
    EXPECT_EQ(dropped.status, 1);
    EXPECT_TRUE(holds(dropped.err, "the connection to 127.0.0.1:" + std::to_string(peer.port()) +
                                       " was closed while a reply was awaited"));
    EXPECT_FALSE(holds(dropped.err, "no reply (time-out)"));
    // The first close might have crossed the request: it was sent once more, on a new connection.
    EXPECT_EQ(peer.requests().size(), 2U);
}

// A connection closed after the request went out: with no byte of the reply come, the peer has not
// answered it, so it is sent once more on a new connection; after a byte of the reply, or a second
// time, the close is the result.
struct CrossingCase {
    const char* name;
    std::vector<k54::test::PeerReply> replies;
    bool read;                // whether the reply is read whole
    std::size_t connections;  // the connections the request went out on
};

class ClosedAfterTheRequest : public ::testing::TestWithParam<CrossingCase> {};

TEST_P(ClosedAfterTheRequest, IsSentAgainOnlyWhenNoByteOfTheReplyCame) {
    const std::vector<uint8_t> request{0x11, 0x03, 0x00, 0x00, 0x00, 0x01, 0x86, 0x9A};
    const k54::test::HangUpPeer peer(GetParam().replies);
    NetworkBackend backend(
        std::get<NetworkAddress>(parseNetworkAddress("socket://127.0.0.1:" + std::to_string(peer.port()))));
    backend.setReadTimeouts(ReadTimeouts{.interByte = 100ms, .constant = 2000ms});
    ASSERT_TRUE(backend.openDevice(1, 19200));
    backend.purgeInput();
    ASSERT_EQ(backend.write(request), static_cast<int32_t>(request.size()));
    std::array<uint8_t, 7> reply{};
    const int32_t got = backend.read(reply);
    EXPECT_EQ(got == static_cast<int32_t>(reply.size()), GetParam().read) << backend.lineTrouble();
    EXPECT_EQ(backend.lineTrouble().empty(), GetParam().read) << backend.lineTrouble();
    if (!GetParam().read) {
        EXPECT_TRUE(holds(backend.lineTrouble(), "was closed while a reply was awaited"));
    }
    backend.closeDevice();
    EXPECT_EQ(peer.requests(), std::vector<std::vector<uint8_t>>(GetParam().connections, request));
}

const std::vector<uint8_t> kReply{0x11, 0x03, 0x02, 0x00, 0x2A, 0x38, 0x5B};

INSTANTIATE_TEST_SUITE_P(Cases, ClosedAfterTheRequest,
                         ::testing::Values(CrossingCase{"NoByteThenAnswered", {{}, {kReply, true}}, true, 2},
                                           CrossingCase{"AByteCame", {{{0x11, 0x03}, false}, {kReply, true}}, false, 1},
                                           CrossingCase{"ClosedTwice", {{}, {}}, false, 2}),
                         [](const auto& info) { return std::string(info.param.name); });

// ser2net, a real RFC 2217 server, in front of the simulated instrument's pseudo-terminal, which answers
// only while the pseudo-terminal runs at its speed (9600 baud): the speed k54ctl asks for over rfc2217://
// is the one ser2net sets on the line, where k54sim sees it.
class Rfc2217Server : public CtlTest {
protected:
    Rfc2217Server() : CtlTest({"--address", "17@9600"}) {}

    void SetUp() override {
        if (std::string(K54_SER2NET).empty())
            GTEST_SKIP() << "ser2net (the RFC 2217 server these tests put in front of k54sim) is not installed: "
                            "scripts/install-deps installs it";
        const uint16_t listen = k54::test::closedLoopbackPort();
        const std::filesystem::path config = file("ser2net.yaml");
        std::ofstream(config) << "connection: &k54\n"
                              << "  accepter: telnet(rfc2217),tcp,127.0.0.1," << listen << "\n"
                              << "  connector: serialdev," << sim.devicePath() << ",19200e81,local\n"
                              << "  options:\n    kickolduser: true\n";
        server_ = std::make_unique<k54::test::ChildProcess>(
            K54_SER2NET,
            std::vector<std::string>{"-n", "-u", "-P", file("ser2net.pid").string(), "-c", config.string()},
            file("ser2net.err").string());
        ASSERT_TRUE(k54::test::waitUntilListening(listen, 5s)) << "ser2net did not listen at 127.0.0.1:" << listen;
        port_ = "rfc2217://127.0.0.1:" + std::to_string(listen);
    }

    Result read(const char* baud) {
        return run({"read", "--port", port_, "--address", "17", "--baud", baud, "--timeout-ms", "300"});
    }

    std::unique_ptr<k54::test::ChildProcess> server_;
    std::string port_;
};

TEST_F(Rfc2217Server, TheSpeedAskedForIsTheSpeedTheLineGets) {
    const Result at9600 = read("9600");
    ASSERT_EQ(at9600.status, 0) << at9600.err;
    EXPECT_TRUE(holds(at9600.out, "Сопротивление 0...320 Ом (R)"));
    const Result at19200 = read("19200");
    EXPECT_EQ(at19200.status, 1);
    EXPECT_TRUE(holds(at19200.err, "no reply (time-out) from address 17 at 19200 baud")) << at19200.err;
    const auto trace = sim.traceLines();
    EXPECT_NE(std::ranges::find(trace, "rep none (line at 19200 baud, instrument at 9600)"), trace.end());
}

TEST_F(Rfc2217Server, ScanSetsEachSpeedOnTheDeviceServer) {
    const Result scan =
        run({"scan", "--port", port_, "--address", "16-17", "--baud", "19200,9600", "--answer-ms", "200"});
    ASSERT_EQ(scan.status, 0) << scan.err;
    EXPECT_EQ(scan.out, "address 17, 9600 baud: firmware 1.90.0013\n");
    EXPECT_FALSE(holds(scan.err, "only addresses are scanned"));
    const auto trace = sim.traceLines();
    EXPECT_NE(std::ranges::find(trace, "rep none (line at 19200 baud, instrument at 9600)"), trace.end());
}

class IdleDrop : public CtlTest {
protected:
    IdleDrop() : CtlTest({"--address", "17", "--listen", "127.0.0.1:0", "--fault", "drop-connection=1"}) {}
};

TEST_F(IdleDrop, AConnectionClosedBetweenRequestsIsMadeAgainOnce) {
    // Every request ends its connection; each next one finds it closed and makes it again.
    const Result read = run(withInstrument({"read", "--port", sim.listeningAt()}));
    ASSERT_EQ(read.status, 0) << read.err;
    EXPECT_TRUE(holds(read.out, "Сопротивление 0...320 Ом (R)"));
    std::size_t connections = 0;
    for (const std::string& line : sim.traceLines()) connections += line == "net connected" ? 1 : 0;
    EXPECT_EQ(connections, 2U);  // the firmware's request, then the configuration's
}

}  // namespace
}  // namespace k54::ctl::test
