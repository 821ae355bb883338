// The in-memory window during an operation, under the rules both windows keep (app/WhileBusy.h): the
// operator's input that would start an exchange or change a parameter does nothing, then or later; Esc
// stops a long operation before its next request (what was and was not written is logged, and the rows
// written show their new values without a read); closing the window gives up the wait and closes as
// soon as the work has unwound. tests/app/WhileBusyRules.cpp holds the rules run on both windows.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <utility>

#include "config/params/ParamTable.h"
#include "form/KeyCodes.h"
#include "serial/PlatformSerial.h"
#include "tests/app/WhileBusyRules.h"
#include "tests/support/HeadlessRig.h"

namespace k54 {
namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

// The in-memory window's operator for the rules both windows keep.
class HeadlessBusyOperator final : public test::BusyOperator {
public:
    explicit HeadlessBusyOperator(const test::SimInstrument& sim) : rig_(sim.portsDir()) {
        rig_.port.setReadTimeouts(ReadTimeouts{});
        HeadlessForm& f = rig_.form();
        for (int i = 0; i < f.itemCount("Com_B"); ++i)
            if (f.itemText("Com_B", i) == "COM" + std::to_string(sim.portNumber())) f.operatorChooses("Com_B", i);
    }
    const Form& form() const override { return rig_.window.form; }
    cPort& port() override { return rig_.port; }
    void clickAndDuring(const char* control, const std::function<void()>& during) override {
        bool done = false;
        rig_.form().setWhileWaiting([&] {
            if (!std::exchange(done, true)) during();
        });
        rig_.form().click(control);
        rig_.form().setWhileWaiting({});
    }
    void click(const char* control) override { rig_.form().click(control); }
    void openList(const char* list) override {
        rig_.form().operatorOpensList(list);
        rig_.form().operatorChooses(list, 6);
    }
    void typeInto(const char* field, const char* keys) override {
        for (const char* k = keys; *k; ++k) rig_.form().operatorTypesChar(field, *k);
    }
    void pressEnter(const char* field) override { rig_.form().pressKey(field, kKeyEnter); }
    void pressEscape() override { rig_.form().operatorPressesEscape(); }
    void closeBox() override { rig_.form().operatorCloses(); }
    bool closed() const override { return rig_.window.form.closed(); }
    bool busy() const override { return rig_.window.form.busy(); }

private:
    test::HeadlessRig rig_;
};

// The rules both windows keep while an operation runs (the Qt window runs the same suite).
TEST(WhileBusyRules, HoldOnTheHeadlessWindow) {
    for (const test::BusyRule& rule : test::busyRules()) {
        SCOPED_TRACE(rule.name);
        test::SimInstrument sim(test::kBusyRuleSim, test::kBusyRulePort);
        HeadlessBusyOperator op(sim);
        test::Problems problems;
        rule.check(op, sim, problems);
        EXPECT_EQ(problems, test::Problems{});
    }
}

TEST(WhileWaiting, InputThatWouldActIsRefusedThenAndLater) {
    test::SimRig r({"--no-pacing", "--fault", "silent"});
    r.choosePort();
    HeadlessForm& form = r.form();
    const std::string us1 = form.text("Us1_E");
    const int mode = form.itemIndex("Mod_B");
    int waits = 0;
    form.setWhileWaiting([&] {
        if (waits++ != 0) return;
        form.click("Source");
        form.operatorChooses("Mod_B", 5);
        form.operatorTypes("Us1_E", "77");
        form.focus("Us1_E");
        EXPECT_FALSE(form.fireTimer("Timer_ReadMg"));  // a poll would cut into the exchange
    });
    form.click("ConnectCom");

    EXPECT_GT(waits, 1);  // the wait was sliced
    EXPECT_EQ(form.refusedInputs(), 4);
    EXPECT_FALSE(form.closed());
    EXPECT_EQ(form.text("Us1_E"), us1);  // the field was not being edited: the typing did nothing
    EXPECT_NE(us1, "77");
    EXPECT_EQ(form.itemIndex("Mod_B"), mode);
    EXPECT_TRUE(form.boxes().empty());
    ASSERT_EQ(r.requestsFrom(0).size(), 1u);  // the firmware read alone
    EXPECT_EQ(r.requestsFrom(0)[0].substr(0, 17), "01 03 00 29 00 02");
    EXPECT_EQ(form.panelText(3), "Прибор не подключен");

    // Idle again, a click acts.
    form.click("DemoExit");
    EXPECT_TRUE(form.closed());
    EXPECT_EQ(form.refusedInputs(), 4);
}

// The close box and «Выход» alike.
class ClosingWhileWaiting : public ::testing::TestWithParam<bool> {};

TEST_P(ClosingWhileWaiting, GivesUpTheWaitAndClosesOnceTheWorkHasUnwound) {
    const bool byExitButton = GetParam();
    test::SimRig r({"--no-pacing", "--fault", "silent"});
    r.session().port.setReadTimeouts(ReadTimeouts{});  // the described 5 s limit, so that giving up shows
    r.choosePort();
    HeadlessForm& form = r.form();
    std::optional<Clock::time_point> closedAt;
    form.setWhileWaiting([&] {
        if (closedAt) return;
        closedAt = Clock::now();
        if (byExitButton)
            form.click("DemoExit");
        else
            form.operatorCloses();
        EXPECT_FALSE(form.closed());  // not while the work runs
    });
    form.click("ConnectCom");
    ASSERT_TRUE(closedAt);
    EXPECT_LT(Clock::now() - *closedAt, 500ms);
    EXPECT_TRUE(form.closed());
    EXPECT_EQ(form.refusedInputs(), 0);
    EXPECT_FALSE(r.session().port.isOpen());
    EXPECT_TRUE(form.boxes().empty());
    // The port is free for the next start.
    cPort next(makePlatformSerialBackend(r.sim.portsDir()));
    EXPECT_TRUE(next.setup(static_cast<uint8_t>(r.sim.portNumber()), 3));
}

INSTANTIATE_TEST_SUITE_P(CloseBoxAndExitButton, ClosingWhileWaiting, ::testing::Bool());

class WhileWriting : public ::testing::Test {
protected:
    void SetUp() override { ::setenv("XDG_DATA_HOME", data.path().c_str(), 1); }
    test::ScratchDir data{"k54-data-"};
    test::SimRig r{std::vector<std::string>{}};  // paced: each reply takes its time on the line
};

TEST_F(WhileWriting, EscStopsTheFactoryWriteBeforeItsNextRequestAndShowsTheRowsWritten) {
    ASSERT_TRUE(r.connect({{15, 5}}));  // Ndt's register holds another value than the factory's
    HeadlessForm& form = r.form();
    const std::size_t from = r.sim.traceLines().size();
    bool pressed = false;
    form.setWhileWaiting([&] {
        if (pressed) return;
        const auto requests = r.requestsFrom(from);
        if (std::ranges::any_of(requests, [](const std::string& q) { return q.starts_with("01 06 00 00"); })) {
            form.operatorPressesEscape();
            pressed = true;
        }
    });
    form.answerNextQuestion(true);
    form.click("Source");
    ASSERT_TRUE(pressed);

    // The backup's two reads and the writes up to the one Esc came during, whose reply still came: no read
    // follows a stop.
    const auto requests = r.requestsFrom(from);
    const auto writes = static_cast<std::size_t>(std::ranges::count_if(
        requests, [](const std::string& q) { return q.starts_with("01 06") || q.starts_with("01 10"); }));
    ASSERT_GE(writes, 1u);
    ASSERT_LT(writes, 10u);
    ASSERT_EQ(requests.size(), 2 + writes);
    const auto& log = form.logLines();
    const auto has = [&log](const std::string& start) {
        return std::ranges::any_of(log, [&start](const std::string& line) { return line.starts_with(start); });
    };
    EXPECT_TRUE(has("Резервная копия: "));
    EXPECT_TRUE(has("Записано параметров: " + std::to_string(writes) + " (dAt"));
    EXPECT_TRUE(has("Не записаны: "));
    EXPECT_EQ(log.back(), "Запись прервана");  // a stop, not a fault
    EXPECT_FALSE(has("Ошибка записи конфигурации"));
    EXPECT_FALSE(form.stopRequested());  // the stop ends with the work
    // The rows written show their factory values; the rest what the instrument still holds.
    EXPECT_EQ(r.state().row(0).value, r.state().row(0).factoryValue);
    EXPECT_EQ(r.state().row(row::Ndt).value, 5);
}

// Esc while connecting to a silent instrument at the described time limits: the wait is given up soon
// after, the window says it was stopped, and the next «Подключить» talks to the line again.
TEST(WhileWaiting, EscGivesUpTheConnectionsWaitAndTheNextOneTriesAgain) {
    test::SimRig r({"--no-pacing", "--fault", "silent"});
    r.session().port.setReadTimeouts(ReadTimeouts{});
    r.choosePort();
    HeadlessForm& form = r.form();
    std::optional<Clock::time_point> pressedAt;
    form.setWhileWaiting([&] {
        if (pressedAt) return;
        pressedAt = Clock::now();
        form.operatorPressesEscape();
    });
    form.click("ConnectCom");
    ASSERT_TRUE(pressedAt);
    EXPECT_LT(Clock::now() - *pressedAt, 500ms);
    EXPECT_EQ(form.logLines().back(), "Подключение прервано");
    EXPECT_FALSE(form.closed());
    EXPECT_FALSE(form.stopRequested());

    form.setWhileWaiting([&] { form.operatorPressesEscape(); });
    form.click("ConnectCom");
    EXPECT_EQ(r.requestsFrom(0).size(), 2u);  // the firmware read of each
}

}  // namespace
}  // namespace k54
