// Network ports as numbered ports: the ports file in the configuration folder names COM201, which
// `--port 201` reaches and `ports` lists beside the serial ports; the file's problems on standard error;
// and a new speed over a port whose line cannot follow it refused without --yes.
#include <fstream>

#include "tests/k54ctl/CtlRig.h"

namespace k54::ctl::test {
namespace {

constexpr const char* kInstrument[] = {"--address", "17", "--timeout-ms", "300"};

std::vector<std::string> withInstrument(std::vector<std::string> args) {
    args.insert(args.end(), std::begin(kInstrument), std::end(kInstrument));
    return args;
}

// The simulated instrument served raw over TCP on loopback (and on its virtual port COM4), with a ports
// file in a configuration folder of the test's.
class NumberedNetworkPort : public CtlTest {
protected:
    NumberedNetworkPort() : CtlTest({"--address", "17", "--listen", "127.0.0.1:0"}) {
        environment["XDG_CONFIG_HOME"] = files.path().string();
        std::filesystem::create_directories(portsFile().parent_path());
    }

    std::filesystem::path portsFile() const { return file("k54/ports.conf"); }
    void writePortsFile(const std::string& text) const { std::ofstream(portsFile()) << text; }
    // The endpoint with the scheme asked for: "tcp://127.0.0.1:P".
    std::string address(const std::string& scheme = "socket") const {
        return scheme + sim.listeningAt().substr(sim.listeningAt().find("://"));
    }
};

TEST_F(NumberedNetworkPort, ReachedByItsNumberAndListedBesideTheSerialPorts) {
    writePortsFile("# the test's device server\nCOM201 = " + address() +
                   "\nCOM4 = socket://127.0.0.1:9\nCOM202 socket://127.0.0.1:9\n");
    const std::string where = portsFile().string();
    for (const char* name : {"201", "COM201", "com201"}) {
        const Result info = run(withInstrument({"info", "--port", name, "--ports-dir", sim.portsDir().string()}));
        ASSERT_EQ(info.status, 0) << name << ": " << info.err;
        EXPECT_TRUE(holds(info.out, "1.90.0013"));
        // The file's problems are said, each with its line; COM4 is the simulated serial port's.
        EXPECT_TRUE(holds(info.err, "k54ctl: " + where +
                                        ":3: COM4 is a serial port of this computer: "
                                        "socket://127.0.0.1:9 is not COM4; give it a free number"))
            << info.err;
        EXPECT_TRUE(holds(info.err, "k54ctl: " + where + ":4: no '=' between the port and its address"));
    }
    const std::size_t mark = traceMark();
    const Result set = run(withInstrument({"set", "--port", "COM201", "UF=2"}));
    ASSERT_EQ(set.status, 0) << set.err;
    EXPECT_EQ(writesFrom(mark), std::vector<std::string>{"11 06 00 04 00 02"});

    const Result ports = run({"ports", "--ports-dir", sim.portsDir().string()});
    ASSERT_EQ(ports.status, 0) << ports.err;
    EXPECT_TRUE(holds(ports.out, "COM4 ")) << ports.out;
    EXPECT_TRUE(holds(ports.out, "COM201  " + address())) << ports.out;
    EXPECT_FALSE(holds(ports.out, "127.0.0.1:9")) << ports.out;
    EXPECT_TRUE(holds(ports.err, ":3: COM4 is a serial port of this computer"));

    const Result json = run({"ports", "--json", "--ports-dir", sim.portsDir().string()});
    ASSERT_EQ(json.status, 0) << json.err;
    EXPECT_TRUE(
        holds(json.out, "{\"address\":\"" + address() + "\",\"device\":\"" + address() + "\",\"port\":\"COM201\"}"))
        << json.out;
}

TEST_F(NumberedNetworkPort, WithoutAFileTheNumberIsASerialPortsAgain) {
    const Result info = run(withInstrument({"info", "--port", "201", "--ports-dir", sim.portsDir().string()}));
    EXPECT_EQ(info.status, 1);
    EXPECT_TRUE(holds(info.err, "cannot open COM201")) << info.err;
    EXPECT_FALSE(holds(info.err, "socket://")) << info.err;
}

// A raw device server (socket://) and a Modbus TCP gateway (tcp://): neither line follows the speed.
class SpeedOverNetwork : public ::testing::WithParamInterface<const char*>, public CtlTest {
protected:
    SpeedOverNetwork()
        : CtlTest({"--address", "17", std::string(GetParam()) == "tcp" ? "--listen-mbap" : "--listen", "127.0.0.1:0"}) {
    }
    std::string port() const { return GetParam() + sim.listeningAt().substr(sim.listeningAt().find("://")); }
};

TEST_P(SpeedOverNetwork, ANewSpeedIsWrittenOnlyWithYes) {
    const std::size_t mark = traceMark();
    const Result plain = run(withInstrument({"set", "--port", port(), "UF=2", "speed=9600"}));
    EXPECT_EQ(plain.status, 2);
    EXPECT_TRUE(holds(plain.err, "a new speed (2 «9600») over " + port() +
                                     ": the device server's line keeps the speed set on the device server itself"))
        << plain.err;
    EXPECT_TRUE(holds(plain.err, "give --yes"));
    EXPECT_EQ(writesFrom(mark), std::vector<std::string>{});
    // The speed it has already is no change: nothing to refuse.
    const Result same = run(withInstrument({"set", "--port", port(), "speed=19200"}));
    EXPECT_EQ(same.status, 0) << same.err;
    const Result yes = run(withInstrument({"set", "--port", port(), "UF=2", "speed=9600", "--yes"}));
    EXPECT_EQ(yes.status, 0) << yes.err;
    EXPECT_EQ(writesFrom(mark), (std::vector<std::string>{"11 06 00 04 00 02", "11 06 00 16 00 02"}));
}

INSTANTIATE_TEST_SUITE_P(Schemes, SpeedOverNetwork, ::testing::Values("socket", "tcp"),
                         [](const auto& info) { return std::string(info.param); });

}  // namespace
}  // namespace k54::ctl::test
