// The ports file of the network ports (COM201 = socket://...): good and bad lines, a number a serial port
// has, where the file is; and the back end that puts the network ports beside the serial ones.
#include <gtest/gtest.h>

#include <fstream>
#include <map>

#include "serial/net/PortsBackend.h"
#include "serial/net/PortsFile.h"
#include "tests/support/LoopbackPeer.h"
#include "tests/support/RecordingBackend.h"
#include "tests/support/ScratchDir.h"

namespace k54 {
namespace {

// One well-formed ports file text with the ports it must yield, in file order. The name becomes
// the test's suffix through the name generator below, so each name must be unique and made only of
// letters, digits and underscores.
struct GoodCase {
    const char* name;
    const char* text;
    std::vector<std::pair<int, std::string>> ports;  // number, address as it reads back
};

// A parameterised fixture with no state of its own; each GoodCase runs the one test below.
class PortsFileGood : public testing::TestWithParam<GoodCase> {};

// Parses under the name ports.conf and requires an empty problem list. It then compares (number,
// address text) pairs in order, so a dropped, added or reordered port fails just as a wrong
// address does.
TEST_P(PortsFileGood, ListsThePortsWithoutProblems) {
    const PortsTable table = parsePortsFile(GetParam().text, "ports.conf");
    EXPECT_EQ(table.problems, std::vector<std::string>{});
    std::vector<std::pair<int, std::string>> listed;
    for (const ConfiguredPort& port : table.ports) listed.emplace_back(port.number, port.address.text());
    EXPECT_EQ(listed, GetParam().ports);
}

// The cases run from an empty text and a text of only comments and blank or whitespace lines (both
// give no ports) to lines without spaces or final newline, lower-case com, a bare number, other
// schemes, a trailing # comment, CRLF endings and a leading byte order mark.
INSTANTIATE_TEST_SUITE_P(
    Lines, PortsFileGood,
    testing::Values(GoodCase{"Empty", "", {}},
                    GoodCase{"OnlyCommentsAndBlanks", "# network ports\n\n   \n\t# none yet\n", {}},
                    GoodCase{"One", "COM201 = socket://192.0.2.10:4001\n", {{201, "socket://192.0.2.10:4001"}}},
                    GoodCase{"NoSpacesNoFinalNewline", "COM7=tcp://192.0.2.11:502", {{7, "tcp://192.0.2.11:502"}}},
                    GoodCase{"LowerCaseNumberAloneAndOtherSchemes",
                             "com202 = rtuovertcp://gw-1.example:4002\n203 = rfc2217://[2001:db8::5]:2217\n",
                             {{202, "socket://gw-1.example:4002"}, {203, "rfc2217://[2001:db8::5]:2217"}}},
                    GoodCase{
                        "CommentAfterTheAddressAndCrLf",
                        "COM201 = socket://192.0.2.10:4001   # boiler room\r\n\r\nCOM255 = tcp://192.0.2.12:502\r\n",
                        {{201, "socket://192.0.2.10:4001"}, {255, "tcp://192.0.2.12:502"}}},
                    GoodCase{"ByteOrderMarkOfAWindowsEditor",
                             "\xEF\xBB\xBF"
                             "COM201 = socket://192.0.2.10:4001\n",
                             {{201, "socket://192.0.2.10:4001"}}}),
    [](const auto& info) { return std::string(info.param.name); });

// One file text with exactly one faulty line: the single problem message it must produce and the
// port numbers that must survive, so the test shows that only the bad line is skipped.
struct BadCase {
    const char* name;
    const char* text;
    std::string problem;  // the one problem said
    std::vector<int> kept;
};

class PortsFileBad : public testing::TestWithParam<BadCase> {};

// A full path is given as the file name so each message can be checked to start with path:line:.
// Comparing against a one-element vector also asserts that no second problem is reported.
TEST_P(PortsFileBad, NamesTheLineAndSkipsItOnly) {
    const PortsTable table = parsePortsFile(GetParam().text, "/home/op/.config/k54/ports.conf");
    EXPECT_EQ(table.problems, std::vector<std::string>{GetParam().problem});
    std::vector<int> kept;
    for (const ConfiguredPort& port : table.ports) kept.push_back(port.number);
    EXPECT_EQ(kept, GetParam().kept);
}

// The prefix of every expected message; it must match the path passed to parsePortsFile above
// character for character, trailing colon included.
const std::string kFile = "/home/op/.config/k54/ports.conf:";

INSTANTIATE_TEST_SUITE_P(
    Lines, PortsFileBad,
    testing::Values(
        BadCase{"NoEquals",
                "COM201 = socket://192.0.2.10:4001\nCOM202 socket://192.0.2.10:4002\n",
                kFile + "2: no '=' between the port and its address (COM201 = socket://HOST:PORT) (line skipped)",
                {201}},
        BadCase{"NoName",
                "= socket://192.0.2.10:4001\nCOM203 = tcp://192.0.2.10:502\n",
                kFile + "1: no port name before '=' (line skipped)",
                {203}},
        BadCase{"NumberZero",
                "COM0 = socket://192.0.2.10:4001\n",
                kFile + "1: 'COM0' is no port name: give COM1 ... COM255 (line skipped)",
                {}},
        BadCase{"NumberTooHigh",
                "# first\nCOM256 = socket://192.0.2.10:4001\n",
                kFile + "2: 'COM256' is no port name: give COM1 ... COM255 (line skipped)",
                {}},
        BadCase{"NotAPortName",
                "LPT1 = socket://192.0.2.10:4001\n",
                kFile + "1: 'LPT1' is no port name: give COM1 ... COM255 (line skipped)",
                {}},
        BadCase{"NoAddress", "COM201 =   # later\n", kFile + "1: no address after 'COM201 =' (line skipped)", {}},
        BadCase{"NoScheme",
                "COM201 = 192.0.2.10:4001\n",
                kFile + "1: '192.0.2.10:4001' is no network address: give socket://HOST:PORT, "
                        "rfc2217://HOST:PORT or tcp://HOST:PORT (line skipped)",
                {}},
        BadCase{"UnknownScheme",
                "COM201 = udp://192.0.2.10:4001\n",
                kFile + "1: 'udp://192.0.2.10:4001': unknown scheme 'udp://': give socket://, rtuovertcp://, "
                        "rfc2217:// or tcp:// (line skipped)",
                {}},
        BadCase{"NoTcpPort",
                "COM201 = socket://192.0.2.10\n",
                kFile + "1: 'socket://192.0.2.10': no :PORT after the host (line skipped)",
                {}},
        BadCase{"TcpPortOutOfRange",
                "COM201 = socket://192.0.2.10:70000\n",
                kFile + "1: 'socket://192.0.2.10:70000': '70000' is no TCP port (1 - 65535) (line skipped)",
                {}},
        BadCase{"NumberTwice",
                "COM201 = socket://192.0.2.10:4001\n\nCOM201 = socket://192.0.2.10:4002\n",
                kFile + "3: COM201 is named already on line 1 (line skipped)",
                {201}}),
    [](const auto& info) { return std::string(info.param.name); });

// refuseTakenNumbers works on the parsed table in place. It drops a network port whose number is
// among the given serial numbers (3, out of 1, 3 and 33) and adds a problem naming that port's
// line, while COM201 stays.
TEST(PortsFileSerialNumbers, ANumberASerialPortHasIsRefusedForTheNetworkPort) {
    PortsTable table = parsePortsFile("COM3 = socket://192.0.2.10:4001\nCOM201 = tcp://192.0.2.10:502\n", "p.conf");
    // The last argument is the name used as the message prefix, which gives p.conf:1 here.
    refuseTakenNumbers(table, {1, 3, 33}, "p.conf");
    ASSERT_EQ(table.ports.size(), 1U);
    EXPECT_EQ(table.ports.front().number, 201);
    EXPECT_EQ(table.problems, std::vector<std::string>{"p.conf:1: COM3 is a serial port of this computer: "
                                                       "socket://192.0.2.10:4001 is not COM3; give it a free number"});
}

// portsFileIn takes the environment lookup as a function, so the test feeds it a map instead of
// the real environment.
TEST(PortsFileWhere, FollowsTheConfigFolderOfTheEnvironment) {
    std::map<std::string, std::string> variables;
    const auto lookup = [&variables](const char* name) -> std::optional<std::string> {
        const auto found = variables.find(name);
        return found == variables.end() ? std::nullopt : std::optional(found->second);
    };
    // With neither HOME nor XDG_CONFIG_HOME set, and with no lookup at all, there is no path.
    EXPECT_EQ(portsFileIn(lookup), std::nullopt);
    EXPECT_EQ(portsFileIn(nullptr), std::nullopt);
    variables["HOME"] = "/home/op";
    EXPECT_EQ(portsFileIn(lookup), std::filesystem::path("/home/op/.config/k54/ports.conf"));
    // A relative XDG_CONFIG_HOME is passed over and HOME still decides. An absolute one replaces
    // HOME/.config as the base, with k54/ports.conf appended.
    variables["XDG_CONFIG_HOME"] = "relative/is/ignored";
    EXPECT_EQ(portsFileIn(lookup), std::filesystem::path("/home/op/.config/k54/ports.conf"));
    variables["XDG_CONFIG_HOME"] = "/etc/xdg-op";
    EXPECT_EQ(portsFileIn(lookup), std::filesystem::path("/etc/xdg-op/k54/ports.conf"));
}

TEST(PortsFileRead, AMissingFileIsNoProblemAnUnreadableOneIs) {
    const test::ScratchDir dir("k54-ports-file-");
    EXPECT_EQ(readPortsFile(dir.path() / "none.conf").problems, std::vector<std::string>{});
    const auto folder = dir.path() / "folder.conf";
    std::filesystem::create_directory(folder);
    const PortsTable unreadable = readPortsFile(folder);
    ASSERT_EQ(unreadable.problems.size(), 1U);
    EXPECT_NE(unreadable.problems.front().find("folder.conf: cannot be read"), std::string::npos);
    // Opening and flushing the temporary stream creates the file with no content; the stream
    // closes at the end of the statement.
    std::ofstream(dir.path() / "empty.conf").flush();
    EXPECT_EQ(readPortsFile(dir.path() / "empty.conf").problems, std::vector<std::string>{});
    // The temporary stream is destroyed, and so flushed and closed, before readPortsFile opens the
    // file on the next line.
    std::ofstream(dir.path() / "ports.conf") << "COM201 = socket://127.0.0.1:4001\n";
    EXPECT_EQ(readPortsFile(dir.path() / "ports.conf").ports.size(), 1U);
}

// The serial back end lists COM2 (RecordingBackend); the ports file names COM2 and COM201.
class NetworkBesideSerial : public testing::Test {
protected:
    // Builds a PortsBackend over a RecordingBackend that writes into log, from a parsed table in
    // which COM2 clashes with the serial port and COM201 gets the given address. The 2000 ms
    // duration goes through as the third constructor argument.
    std::unique_ptr<PortsBackend> backendTo(const std::string& address201) {
        const PortsTable table =
            parsePortsFile("COM2 = socket://127.0.0.1:9\nCOM201 = " + address201 + "\n", "ports.conf");
        return std::make_unique<PortsBackend>(std::make_unique<test::RecordingBackend>(log, true), table.ports,
                                              std::chrono::milliseconds(2000));
    }
    // Shared by every RecordingBackend made by backendTo. Each backend is a local of a test body,
    // so it is destroyed before this member.
    test::BackendLog log;
};

// deviceNames lists COM2 once, though both the serial back end and the file name it. describe
// gives the serial back end's own text for 2 and the configured address for 201.
TEST_F(NetworkBesideSerial, ListsTheFreeNumbersWithTheirAddresses) {
    const auto backend = backendTo("socket://127.0.0.1:4001");
    EXPECT_EQ(backend->deviceNames(), (std::vector<std::string>{"COM2", "COM201"}));
    EXPECT_EQ(backend->describe(2), "recorded");
    EXPECT_EQ(backend->describe(201), "socket://127.0.0.1:4001");
}

// The peer only has to accept the connection for openDevice(201) to succeed. The speed 19200 does
// not govern a network port, so followsSpeed is false.
TEST_F(NetworkBesideSerial, OpensTheNetworkPortByItsNumberAndTheSerialOneByItsOwn) {
    const test::HangUpPeer peer;
    const auto backend = backendTo("socket://127.0.0.1:" + std::to_string(peer.port()));
    ASSERT_TRUE(backend->openDevice(201, 19200));
    EXPECT_TRUE(backend->isOpen());
    EXPECT_FALSE(backend->followsSpeed());
    // While the network port is open, the only call the serial back end has logged is a close.
    EXPECT_EQ(log.calls, std::vector<std::string>{"close"});  // the serial port is not opened
    backend->closeDevice();
    EXPECT_FALSE(backend->isOpen());

    ASSERT_TRUE(backend->openDevice(2, 9600));  // COM2 is the serial port's, whatever the file says
    // The baud handed to the serial back end is checked through the log. After the network port
    // closed, the same backend follows the speed again.
    EXPECT_EQ(log.openedBaud, 9600U);
    EXPECT_TRUE(backend->followsSpeed());
}

// Nothing listens on the closed loopback port, so the connect is refused. The backend reports the
// reason as refused, and the serial back end's open is never called.
TEST_F(NetworkBesideSerial, ARefusedConnectionIsTheNetworkPortsFailure) {
    const auto backend = backendTo("socket://127.0.0.1:" + std::to_string(test::closedLoopbackPort()));
    EXPECT_FALSE(backend->openDevice(201, 19200));
    EXPECT_FALSE(backend->isOpen());
    EXPECT_EQ(backend->openFailure().reason, OpenFailureReason::refused);
    EXPECT_TRUE(std::ranges::find(log.calls, "open") == log.calls.end());
}

}  // namespace
}  // namespace k54
