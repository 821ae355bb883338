// Connecting to the instrument: the port list, the firmware check, the two looks of the window, and
// disconnecting; against the simulated instrument on a virtual port.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>

#include "config/operations/Connection.h"
#include "config/operations/PortHolderText.h"
#include "serial/K54com.h"
#include "serial/PlatformSerial.h"
#include "tests/support/HeadlessRig.h"

namespace k54 {
namespace {

using std::chrono::steady_clock;

// The eight checks together define the connected look. Any single control out of place fails the
// check, so a half-switched window fails both this helper and looksDisconnected.
bool looksConnected(HeadlessForm& form) {
    return form.text("ConnectCom") == "Отключить" && form.isDown("ConnectCom") && form.isVisible("Config") &&
           form.isVisible("TitulControl") && form.isVisible("MeasureL") && !form.isEnabled("Adr_E") &&
           !form.isEnabled("Spd_B") && !form.isEnabled("Com_B");
}

// This mirrors looksConnected control by control, with each expectation inverted: Config,
// TitulControl and MeasureL are hidden, and the address, speed and port controls can be edited
// again.
bool looksDisconnected(HeadlessForm& form) {
    return form.text("ConnectCom") == "Подключить" && !form.isDown("ConnectCom") && !form.isVisible("Config") &&
           !form.isVisible("TitulControl") && !form.isVisible("MeasureL") && form.isEnabled("Adr_E") &&
           form.isEnabled("Spd_B") && form.isEnabled("Com_B");
}

// Each test gets a fresh SimRig. The form reference is bound after rig is built, because members
// are initialised in declaration order; moving form above rig would bind it to an unconstructed
// object.
class Connection : public ::testing::Test {
protected:
    test::SimRig rig;
    HeadlessForm& form = rig.form();
};

// Scans the whole list rather than assuming an index. found keeps the last match, so a duplicate
// COM4 entry would go unnoticed here.
TEST_F(Connection, ThePortListNamesTheVirtualPortWithItsDevice) {
    const int items = form.itemCount("Com_B");
    int found = -1;
    for (int i = 0; i < items; ++i)
        if (form.itemText("Com_B", i) == "COM4") found = i;
    ASSERT_GE(found, 0);
    // The hint of the COM4 entry must contain the path of the simulator's link, which is how the
    // entry names its device.
    EXPECT_NE(form.itemHint("Com_B", found).find(rig.sim.linkPath().string()), std::string::npos);
    // This is written as a comparison against false, so a port chosen at start other than COM4
    // passes.
    EXPECT_EQ(form.itemIndex("Com_B") == found, false) << "port 1 is chosen at start, not port 4";
}

// A port whose link comes or goes after the window opened shows up, or is gone, when the operator
// next opens the list; the port chosen stays chosen while it is there.
TEST(PortListRefresh, OpeningTheListMakesItAnewKeepingTheChoice) {
    // A bare HeadlessRig over an empty scratch directory. Ports appear only as links the test
    // creates, so the list starts without COM207.
    test::ScratchDir portsDir("k54-ports");
    test::HeadlessRig rig(portsDir.path());
    HeadlessForm& form = rig.form();
    auto items = [&form] {
        std::vector<std::string> texts;
        for (int i = 0; i < form.itemCount("Com_B"); ++i) texts.push_back(form.itemText("Com_B", i));
        return texts;
    };
    // Exactly one matching entry is required, so a port listed twice also fails has().
    auto has = [&items](const std::string& port) { return std::ranges::count(items(), port) == 1; };
    const auto link = [&portsDir](const char* name) {
        // Every link points at /dev/null. Only the name matters to the list; the lowercase com207
        // shows as COM207.
        std::filesystem::create_symlink("/dev/null", portsDir.path() / name);
    };

    link("com207");
    EXPECT_FALSE(has("COM207"));  // made at creation only ...
    form.operatorOpensList("Com_B");
    ASSERT_TRUE(has("COM207"));  // ... and anew when the operator opens it
    const auto at = [&items](const std::string& port) {
        const auto texts = items();
        // This yields the item count when the port is absent, since find returns end. The ASSERT
        // on COM207 above keeps that case out of the choice below.
        return static_cast<int>(std::ranges::find(texts, port) - texts.begin());
    };
    form.operatorChooses("Com_B", at("COM207"));
    // Choosing COM207 stores 207 as the port number in the rig's state.
    EXPECT_EQ(rig.state.portNumber, 207);

    link("com203");
    form.operatorOpensList("Com_B");
    EXPECT_TRUE(has("COM203"));
    // Rebuilding the list after com203 appears keeps COM207 as the shown choice.
    EXPECT_EQ(form.text("Com_B"), "COM207");

    std::filesystem::remove(portsDir.path() / "com207");
    form.operatorOpensList("Com_B");
    EXPECT_FALSE(has("COM207"));
    // Once the chosen port's link is removed, the rebuilt list has no selection, so the index
    // becomes -1.
    EXPECT_EQ(form.itemIndex("Com_B"), -1);
}

TEST_F(Connection, ThePortListStaysAsItIsWhileConnected) {
    ASSERT_TRUE(rig.connect());
    // The new link is made after connecting, so it could only appear if opening the list rebuilt
    // it.
    std::filesystem::create_symlink("/dev/null", rig.sim.portsDir() / "com209");
    form.operatorOpensList("Com_B");
    for (int i = 0; i < form.itemCount("Com_B"); ++i) EXPECT_NE(form.itemText("Com_B", i), "COM209");
    EXPECT_EQ(form.text("Com_B"), "COM4");
}

TEST_F(Connection, ConnectsReadsTheConfigurationDisconnectsAndConnectsAgain) {
    // Marks the log's length so that logFrom compares only the lines this connect adds.
    const std::size_t log = form.logLines().size();
    ASSERT_TRUE(rig.connect());
    EXPECT_TRUE(looksConnected(form));
    EXPECT_EQ(rig.state().openPort, 4);
    // Panel 0 shows the firmware the instrument reported, prefixed with "v.".
    EXPECT_EQ(form.panelText(0), "v.1.90.0013");
    EXPECT_EQ(rig.rig.logFrom(log), (std::vector<std::string>{"Поиск на Com4. Ждите!", "Прибор подключен Com4."}));
    // The factory configuration the instrument holds is in every page.
    EXPECT_EQ(form.text("Mod_B"), "Сопротивление 0...320 Ом (R)");
    EXPECT_EQ(form.text("Dph_E"), "320.0");
    EXPECT_EQ(form.text("Us2_E"), "256.0");
    EXPECT_EQ(form.text("Ndt_B"), "8");
    EXPECT_EQ(form.text("Out_B"), "4 .. 20 мА");
    EXPECT_EQ(form.text("Ld__B"), "16");
    EXPECT_EQ(form.text("Spd_B"), "19200");
    EXPECT_TRUE(form.isVisible("Panel_Tsp"));

    form.click("ConnectCom");
    EXPECT_TRUE(looksDisconnected(form));
    EXPECT_EQ(form.logLines().back(), "Прибор отключен Com4 свободен.");
    EXPECT_EQ(rig.state().openPort, 0);
    EXPECT_EQ(rig.state().linkFlags, 0);
    // Disconnecting leaves the version from the last connect in panel 0 rather than the design
    // text.
    EXPECT_EQ(form.panelText(0), "v.1.90.0013") << "disconnecting does not restore panel 0";

    form.click("ConnectCom");
    EXPECT_TRUE(looksConnected(form));
    EXPECT_EQ(form.logLines().back(), "Прибор подключен Com4.");
}

TEST_F(Connection, TheVersionRequestIsOneReadOfRegisters41And42) {
    const std::size_t from = rig.sim.traceLines().size();
    ASSERT_TRUE(rig.connect());
    const auto requests = rig.requestsFrom(from);
    ASSERT_GE(requests.size(), 2u);
    // The trace keeps only the first 17 characters, so the CRC bytes are ignored. Address 01 and
    // function 03 read from 0x0029 (41) for 0x0002 registers, which is one request covering 41 and
    // 42.
    EXPECT_EQ(requests[0].substr(0, 17), "01 03 00 29 00 02");
    // Only after the version comes the configuration read: 0x27 (39) registers from 0.
    EXPECT_EQ(requests[1].substr(0, 17), "01 03 00 00 00 27");
}

TEST_F(Connection, AnInstrumentThatVanishedStillDisconnectsAndAnotherConnects) {
    ASSERT_TRUE(rig.connect());
    // Stopping the simulator after connecting means the disconnect click meets a dead line, yet it
    // still ends in the disconnected look.
    rig.sim.stop();
    form.click("ConnectCom");
    EXPECT_TRUE(looksDisconnected(form));
    EXPECT_EQ(form.logLines().back(), "Прибор отключен Com4 свободен.");

    // A new simulator in the same ports directory on port 4. Reconnecting through the window is
    // what shows the port was released by the earlier disconnect.
    test::SimInstrument again({"--no-pacing", "--ports-dir", rig.sim.portsDir().string()}, 4);
    form.click("ConnectCom");
    EXPECT_TRUE(looksConnected(form));
    EXPECT_EQ(form.logLines().back(), "Прибор подключен Com4.");
}

TEST_F(Connection, APortThatCannotBeOpenedBeepsAndStaysDisconnected) {
    // The port is chosen while its link exists. Stopping the simulator then removes the link, so
    // opening fails.
    rig.choosePort();
    rig.sim.stop();  // the virtual port's link is gone
    const int beeps = form.beeps();
    form.click("ConnectCom");
    EXPECT_TRUE(looksDisconnected(form));
    // Exactly one beep per failed open; a retry or double report would count two.
    EXPECT_EQ(form.beeps(), beeps + 1);
    EXPECT_EQ(form.logLines().back(), "Ошибка инициализации Com4");
    EXPECT_EQ(rig.state().openPort, 0);
}

TEST_F(Connection, APortAnotherProgramHoldsSaysWhoHoldsIt) {
    rig.choosePort();
    // A second cPort opens port 4 first and holds it for the rest of the test, so the window's own
    // open finds it taken.
    cPort other(makePlatformSerialBackend(rig.sim.portsDir()));
    ASSERT_TRUE(other.setup(4, 3));
    form.click("ConnectCom");
    EXPECT_TRUE(looksDisconnected(form));
    const auto lines = form.logLines();
    ASSERT_GE(lines.size(), 2u);
    EXPECT_EQ(lines[lines.size() - 2], "Ошибка инициализации Com4");
    // rfind with position 0 tests the prefix only, since the holder detail that follows depends on
    // the system.
    EXPECT_EQ(lines.back().rfind("Порт занят", 0), 0u) << lines.back();
}

// One refusal scenario: the extra simulator arguments, the log lines expected after the search
// line, and the expected panel 0 text.
struct RefusalCase {
    std::string name;
    std::vector<std::string> simArgs;
    std::vector<std::string> lines;      // after the search line
    std::string panel0 = "v.1.00.0001";  // the design text, or the version of an instrument too old
};

// GoogleTest calls this to print a parameter, so failures name the case instead of dumping its
// bytes.
void PrintTo(const RefusalCase& c, std::ostream* os) {
    *os << c.name;
}

class RefusedInstrument : public ::testing::TestWithParam<RefusalCase> {};

TEST_P(RefusedInstrument, LeavesTheWindowDisconnectedWithThePortClosed) {
    std::vector<std::string> args{"--no-pacing"};
    args.insert(args.end(), GetParam().simArgs.begin(), GetParam().simArgs.end());
    // A rig per case, built with --no-pacing ahead of the case's own arguments.
    test::SimRig rig(args);
    const std::size_t log = rig.form().logLines().size();
    EXPECT_FALSE(rig.connect());
    EXPECT_TRUE(looksDisconnected(rig.form()));
    std::vector<std::string> expected{"Поиск на Com4. Ждите!"};
    expected.insert(expected.end(), GetParam().lines.begin(), GetParam().lines.end());
    EXPECT_EQ(rig.rig.logFrom(log), expected);
    EXPECT_EQ(rig.state().openPort, 0);
    // Beyond the state's port number being 0, the port object itself must be closed.
    EXPECT_FALSE(rig.rig.port.isOpen());
    EXPECT_EQ(rig.form().panelText(0), GetParam().panel0);
    // Nothing but the version was asked: no configuration read follows a refusal.
    EXPECT_EQ(rig.requestsFrom(0).size(), 1u);
}

const std::string kNotConnected = "Прибор не подключен";
const std::string kNoAnswerHint = std::string(kCheckTheLine);

// The name generator turns each case's name into the instance suffix. GoogleTest requires such
// names to be unique and made of letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Connection, RefusedInstrument,
    ::testing::Values(RefusalCase{"Version1_90_0012",
                                  {"--firmware", "1.90.0012"},
                                  {"Версия прибора 1.90.0012 устарела", kNotConnected},
                                  "v.1.90.0012"},
                      RefusalCase{"FirstByte128",
                                  {"--firmware", "128.00.0000"},
                                  {"Версия прибора 128.00.0000 устарела", kNotConnected},
                                  "v.128.00.0000"},
                      RefusalCase{"FirstByteZero", {"--firmware", "0.90.0013"}, {"Прибор на Com4 не обнаружен"}},
                      RefusalCase{"BadCrc", {"--fault", "badcrc"}, {kNotConnected, kNoAnswerHint}},
                      RefusalCase{"Exception", {"--fault", "exception=2"}, {kNotConnected, kNoAnswerHint}},
                      RefusalCase{"CutReply", {"--fault", "truncate"}, {kNotConnected, kNoAnswerHint}},
                      RefusalCase{"StrangersAddress", {"--fault", "stranger=7"}, {kNotConnected, kNoAnswerHint}},
                      RefusalCase{"WrongFunction", {"--fault", "wrongfc"}, {kNotConnected, kNoAnswerHint}},
                      RefusalCase{"GapInsideReply", {"--fault", "gap=150"}, {kNotConnected, kNoAnswerHint}}),
    [](const ::testing::TestParamInfo<RefusalCase>& info) { return info.param.name; });

TEST(ConnectionTimeout, ASilentInstrumentIsNotConnectedAfterTheReadTimeOut) {
    test::SimRig rig({"--no-pacing", "--fault", "silent"});
    // Replaces whatever timeouts the rig set with the default ReadTimeouts, so the measured wait
    // is the one the program uses.
    rig.rig.port.setReadTimeouts(ReadTimeouts{});  // the described ones, as the program uses
    const auto start = steady_clock::now();
    EXPECT_FALSE(rig.connect());
    const auto waited = steady_clock::now() - start;
    EXPECT_EQ(rig.form().logLines().back(), kCheckTheLine);
    EXPECT_EQ(rig.form().panelText(3), "Прибор не подключен");
    // The lower bound traces 9 × 100 ms + 5000 ms = 5900 ms, less 50 ms of slack. The upper bound
    // of 7500 ms rules out a second full wait.
    EXPECT_GE(waited, std::chrono::milliseconds(5850));  // 9 bytes x 100 ms + 5000 ms
    EXPECT_LT(waited, std::chrono::milliseconds(7500));
    EXPECT_FALSE(rig.rig.port.isOpen());
}

// An instrument that answers the firmware check but not the configuration read: the window does not stay
// connected showing what an earlier instrument held.
TEST(ConnectionRead, AConnectionWhoseConfigurationCannotBeReadEndsAndSaysSo) {
    // Dropping every second request lets the version read, which comes first, through, and loses
    // the configuration read that follows.
    test::SimRig rig({"--no-pacing", "--fault", "drop-every=2"});
    const std::size_t log = rig.form().logLines().size();
    EXPECT_FALSE(rig.connect());
    EXPECT_TRUE(looksDisconnected(rig.form()));
    EXPECT_FALSE(rig.rig.port.isOpen());
    EXPECT_EQ(rig.state().linkFlags, 0);
    const std::vector<std::string> lines = rig.rig.logFrom(log);
    ASSERT_GE(lines.size(), 2u);
    // end()[-2] is the second-to-last line: the read error comes just before the disconnect line.
    EXPECT_EQ(lines.end()[-2], "Ошибка чтения конфигурации");
    EXPECT_EQ(lines.back(), "Прибор отключен Com4 свободен.");
}

TEST(ConnectionSettings, ThePortChosenStaysChosenAcrossActivationsAndTheAddressIsUsed) {
    test::SimRig rig({"--no-pacing", "--address", "12"});
    rig.choosePort();
    // Activating the window again must not reset the port choice made before it.
    rig.form().activate();
    EXPECT_EQ(rig.form().text("Com_B"), "COM4");
    rig.form().operatorTypes("Adr_E", "12");
    rig.form().click("ConnectCom");
    EXPECT_EQ(rig.form().logLines().back(), "Прибор подключен Com4.");
    // Address 12 is 0x0C, so the first request starts "0C 03".
    EXPECT_EQ(rig.requestsFrom(0).at(0).substr(0, 5), "0C 03");
}

TEST(ConnectionSettings, TheLinkOpensAtTheChosenSpeed) {
    test::SimRig rig({"--no-pacing", "--baud", "115200"});
    // Index 6 of the speed list must land in the state. Connecting then succeeds only against a
    // simulator set to 115200 baud.
    rig.form().operatorChooses("Spd_B", 6);
    EXPECT_EQ(rig.state().speedIndex, 6);
    EXPECT_TRUE(rig.connect());
}

TEST(PortHolderLine, NamesTheHolderWhereTheSystemTellsIt) {
    // Each case pairs a failure with the line expected from portHolderLine. std::nullopt means no
    // holder line at all, as for a missing device or a denied permission.
    const struct {
        OpenFailure failure;
        std::optional<std::string> line;
    } cases[] = {
        {{OpenFailureReason::heldByProcess, "/dev/ttyUSB0", 4711, "minicom", 0}, "Порт занят: процесс 4711 (minicom)"},
        {{OpenFailureReason::heldByProcess, "/dev/ttyUSB0", 4711, "", 0}, "Порт занят: процесс 4711"},
        {{OpenFailureReason::heldByProcess, "/dev/ttyUSB0", std::nullopt, "", 0}, "Порт занят другой программой"},
        {{OpenFailureReason::busy, "/dev/ttyUSB0", std::nullopt, "", 16}, "Порт занят другой программой"},
        {{OpenFailureReason::noSuchDevice, "/dev/ttyUSB0", std::nullopt, "", 2}, std::nullopt},
        {{OpenFailureReason::noPermission, "/dev/ttyUSB0", std::nullopt, "", 13}, std::nullopt},
        {{OpenFailureReason::refused, "socket://192.0.2.10:4001", std::nullopt, "", 111, "Connection refused"},
         "Сетевой порт socket://192.0.2.10:4001: соединение отклонено (Connection refused)"},
        {{OpenFailureReason::timedOut, "tcp://192.0.2.11:502", std::nullopt, "", 0, ""},
         "Сетевой порт tcp://192.0.2.11:502: нет ответа на соединение"},
        {{OpenFailureReason::hostNotFound, "socket://gw.example:4001", std::nullopt, "", 0,
          "Name or service not known"},
         "Сетевой порт socket://gw.example:4001: адрес не найден (Name or service not known)"},
        {{OpenFailureReason::noLineSettings, "rfc2217://192.0.2.12:2217", std::nullopt, "", 0, ""},
         "Сетевой порт rfc2217://192.0.2.12:2217: сервер порта не подтвердил скорость и формат линии"},
    };
    // A process without a known pid, and a plain busy port, both fall back to the generic line.
    // For network ports the system's text is appended in parentheses only when it is not empty.
    for (const auto& c : cases) EXPECT_EQ(portHolderLine(c.failure), c.line);
}

}  // namespace
}  // namespace k54
