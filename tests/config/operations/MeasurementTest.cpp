// The live measured value and the clock.
#include <gtest/gtest.h>

#include <chrono>

#include "config/operations/Measurement.h"
#include "config/operations/StaleStatus.h"
#include "serial/PlatformSerial.h"
#include "tests/support/HeadlessRig.h"

namespace k54 {
namespace {

// The headless rig's clock yields one fixed moment, so a single tick of TimerReal must render it
// as an exact string: ten-character date, three spaces, eight-character time.
TEST(Clock, ShowsAFixedWidthDateAndTime) {
    test::ScratchDir portsDir("k54-ports");
    test::HeadlessRig rig(portsDir.path());
    EXPECT_TRUE(rig.form().fireTimer("TimerReal"));
    EXPECT_EQ(rig.form().text("RealTime"), "2009-11-18   08:05:29");
}

TEST(Clock, ShowsTheCurrentTimeFromTheStartNotTheDesignText) {
    test::ScratchDir portsDir("k54-ports");
    cPort port(makePlatformSerialBackend(portsDir.path()));
    mBus bus(port);
    k54L state;
    // The clock function returns a std::tm, whose year counts from 1900 and month from zero: 2031
    // - 1900 and tm_mon = 1 must come out as "2031-02-03".
    const SystemSettings system{'.', [] {
                                    std::tm t{};
                                    t.tm_year = 2031 - 1900;
                                    t.tm_mon = 1;
                                    t.tm_mday = 3;
                                    t.tm_hour = 4;
                                    t.tm_min = 5;
                                    t.tm_sec = 6;
                                    return t;
                                }};
    HeadlessWindow window(port, bus, state, system);
    // Only create() runs here and no timer fires, so the time must already be in the field when
    // the form is built.
    window.form.create();
    EXPECT_EQ(window.form.text("RealTime"), "2031-02-03   04:05:06");  // before the clock's first tick
}

// Each test starts connected to the simulated instrument with Mgr_En already ticked, so polling is
// running before the test body begins.
class Measurement : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(rig.connect());
        form.click("Mgr_En");
    }
    test::SimRig rig;
    HeadlessForm& form = rig.form();
};

// Timer_ReadMg polls every 500 ms. Timer_Mgr, at 200 ms, ends the lamp flash that each poll
// starts. The request is function 3 from register 0x3C (60) for two registers.
TEST_F(Measurement, TickingTheBoxPollsRegisters60And61AndShowsTheValueWithItsUnit) {
    EXPECT_TRUE(form.isTimerEnabled("Timer_ReadMg"));
    EXPECT_EQ(form.timerInterval("Timer_ReadMg"), 500);
    EXPECT_EQ(form.timerInterval("Timer_Mgr"), 200);
    EXPECT_TRUE(rig.state().hasLinkFlags(kLinkPolling));

    const std::size_t from = rig.sim.traceLines().size();
    ASSERT_TRUE(form.fireTimer("Timer_ReadMg"));
    const auto requests = rig.requestsFrom(from);
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].substr(0, 17), "01 03 00 3C 00 02");
    const std::string shown = form.text("sMgr");
    EXPECT_EQ(shown.size(), 9u);  // precision 3 of the factory setting: "%9.3f"
    const double value = std::stod(shown);
    EXPECT_GE(value, 0.0);
    // The simulated value must fall inside the factory display range 0.0 ... 320.0, with the
    // resistance unit.
    EXPECT_LE(value, 320.0);
    EXPECT_EQ(form.text("sUnt"), "Ом");
    EXPECT_EQ(form.colour("Mgr_Id"), kLampGreen);
    EXPECT_TRUE(form.isTimerEnabled("Timer_Mgr"));

    // One tick of Timer_Mgr puts the lamp back to the button face and disables the timer, so each
    // poll gives one flash.
    ASSERT_TRUE(form.fireTimer("Timer_Mgr"));
    EXPECT_EQ(form.colour("Mgr_Id"), kButtonFace);
    EXPECT_FALSE(form.isTimerEnabled("Timer_Mgr"));
}

// Unticking alone stops the timer and clears kLinkPolling. After ticking again and polling once, a
// disconnect unticks the box, sets value and unit to a single space, and clears every link flag.
TEST_F(Measurement, UntickingOrDisconnectingStopsPolling) {
    form.click("Mgr_En");
    EXPECT_FALSE(form.isTimerEnabled("Timer_ReadMg"));
    EXPECT_FALSE(rig.state().hasLinkFlags(kLinkPolling));
    form.click("Mgr_En");
    form.fireTimer("Timer_ReadMg");
    form.click("ConnectCom");
    EXPECT_FALSE(form.isTimerEnabled("Timer_ReadMg"));
    EXPECT_FALSE(form.isChecked("Mgr_En"));
    EXPECT_EQ(form.text("sMgr"), " ");
    EXPECT_EQ(form.text("sUnt"), " ");
    EXPECT_EQ(rig.state().linkFlags, 0);
}

// Called directly, pollMeasurement reports the exception reply as a failure. It unticks the box
// instead of showing the reply's bytes as a number.
TEST_F(Measurement, AnExceptionReplyIsNotShownAsAValue) {
    rig.sim.control("fault exception=2");
    EXPECT_FALSE(pollMeasurement(rig.session()));
    EXPECT_FALSE(form.isChecked("Mgr_En"));
    EXPECT_EQ(form.text("sMgr"), " ");
    EXPECT_EQ(form.colour("Mgr_Id"), kLampGreen);  // the lamp flashes for a failed poll too
}

// A good poll first, then the lamp's flash ended, so the value, the lamp and Timer_Mgr seen after
// the silent poll come from that poll alone.
TEST_F(Measurement, AnInstrumentGoneSilentEndsPolling) {
    ASSERT_TRUE(form.fireTimer("Timer_ReadMg"));
    ASSERT_NE(form.text("sMgr"), " ");
    form.fireTimer("Timer_Mgr");
    rig.sim.control("fault silent");
    const auto start = std::chrono::steady_clock::now();
    ASSERT_TRUE(form.fireTimer("Timer_ReadMg"));
    // A two-register reply to function 3 is 9 bytes: address, function, byte count, four data
    // bytes and two CRC bytes. The silent poll must wait at least the port's total read time-out
    // for that count.
    EXPECT_GE(std::chrono::steady_clock::now() - start, rig.rig.port.readTimeouts().forCount(9).total);
    EXPECT_FALSE(form.isChecked("Mgr_En"));
    EXPECT_FALSE(form.isTimerEnabled("Timer_ReadMg"));
    EXPECT_EQ(form.text("sMgr"), " ");
    EXPECT_EQ(form.text("sUnt"), " ");
    EXPECT_EQ(form.colour("Mgr_Id"), kLampGreen);
    EXPECT_TRUE(form.isTimerEnabled("Timer_Mgr"));
    // One line says why the value went blank, and the status line no longer says the instrument is
    // connected.
    EXPECT_EQ(form.logLines().back(), kNoAnswer);
    // Panel 3 of the status line carries the same text as the log's last line.
    EXPECT_EQ(form.panelText(3), kNoAnswer);
}

// The status line does not keep telling of a failure once the instrument answers again; the log gets
// one line for it, not one per poll.
TEST_F(Measurement, AFailureOnTheStatusLineGivesWayOnceTheInstrumentAnswersAgain) {
    // The failed poll unticked the box, so it is ticked again after the fault is cleared. The
    // first good poll posts kAnswersAgain to both places; the second must add no log line.
    rig.sim.control("fault exception=2");
    EXPECT_FALSE(pollMeasurement(rig.session()));
    EXPECT_EQ(form.panelText(3), kNoAnswer);
    rig.sim.control("clear");
    form.click("Mgr_En");
    ASSERT_TRUE(form.fireTimer("Timer_ReadMg"));
    EXPECT_EQ(form.panelText(3), kAnswersAgain);
    EXPECT_EQ(form.logLines().back(), kAnswersAgain);
    const std::size_t lines = form.logLines().size();
    ASSERT_TRUE(form.fireTimer("Timer_ReadMg"));
    EXPECT_EQ(form.logLines().size(), lines);

    // A refused write also takes over the status line. The next write that succeeds gives it back
    // to kAnswersAgain.
    rig.sim.control("fault exception=4");
    form.operatorChooses("Brn_B", 0);
    EXPECT_TRUE(form.panelText(3).starts_with("Ошибка записи параметра CutE"));
    rig.sim.control("clear");
    form.operatorChooses("Brn_B", 0);
    EXPECT_EQ(form.panelText(3), kAnswersAgain);
}

}  // namespace
}  // namespace k54
