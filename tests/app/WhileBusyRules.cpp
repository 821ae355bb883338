#include "tests/app/WhileBusyRules.h"

#include <chrono>

#include "serial/PlatformSerial.h"

namespace k54::test {
namespace {

// "At once", as a test on a loaded machine can tell it: well before the wait's own time-out (5 s and more
// on a silent line), so a wait that was not given up fails. How soon it is (0.2 s for Esc, 0.5 s to close)
// is a figure the real-input check (tests/app/qt/real-input) prints, not one a test sharing its cores can hold.
constexpr std::chrono::milliseconds kAtOnce{2000};

using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

void expect(Problems& problems, bool holds, const std::string& what) {
    if (!holds) problems.push_back(what);
}

std::string lastLogLine(const Form& form) {
    const std::string all = form.logText();
    if (all.empty()) return {};
    const std::size_t end = all.size() - 1;  // the last line's '\n'
    const std::size_t start = all.rfind('\n', end - 1);
    return all.substr(start == std::string::npos ? 0 : start + 1, end - (start == std::string::npos ? 0 : start + 1));
}

// Clicks, a list, keys and Enter during the connection's wait: none acts, then or later. (Esc ends the
// wait, so that the rule does not wait out the described 5 s.)
void inputDoesNothingThenOrLater(BusyOperator& op, const SimInstrument& sim, Problems& problems) {
    const std::string setpoint = op.form().text("Us1_E");
    const std::string speed = op.form().text("Spd_B");
    op.clickAndDuring("ConnectCom", [&] {
        op.click("Source");
        op.click("ConnectCom");  // a double click's second
        op.click("Cfg_Save");
        op.openList("Spd_B");
        op.typeInto("Us1_E", "9");
        op.pressEnter("Us1_E");
        op.click("Mgr_En");
        op.pressEscape();
    });
    expect(problems, !op.busy(), "an operation still runs");
    expect(problems, sim.requestsFrom(0).size() == 1, "requests: " + std::to_string(sim.requestsFrom(0).size()));
    expect(problems, op.form().text("Us1_E") == setpoint, "Us1_E holds '" + op.form().text("Us1_E") + "'");
    expect(problems, op.form().text("Spd_B") == speed, "Spd_B shows " + op.form().text("Spd_B"));
    expect(problems, !op.form().isChecked("Mgr_En"), "Mgr_En is ticked");
    expect(problems, op.form().text("ConnectCom") == "Подключить", "ConnectCom says " + op.form().text("ConnectCom"));
    expect(problems, lastLogLine(op.form()) == "Подключение прервано", "the log ends '" + lastLogLine(op.form()) + "'");
    expect(problems, !op.closed(), "the window closed");
}

// Esc gives the wait up soon after, the window says so, and the next click tries anew.
void escapeStopsTheWait(BusyOperator& op, const SimInstrument& sim, Problems& problems) {
    Clock::time_point pressed{};
    op.clickAndDuring("ConnectCom", [&] {
        pressed = Clock::now();
        op.pressEscape();
    });
    const auto took = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - pressed);
    expect(problems, took < kAtOnce, "the wait ended " + std::to_string(took.count()) + " ms after Esc");
    expect(problems, lastLogLine(op.form()) == "Подключение прервано", "the log ends '" + lastLogLine(op.form()) + "'");
    expect(problems, !op.closed() && !op.busy(), "the window is not idle");
    op.clickAndDuring("ConnectCom", [&] { op.pressEscape(); });
    expect(problems, sim.requestsFrom(0).size() == 2, "requests: " + std::to_string(sim.requestsFrom(0).size()));
}

// The close box and «Выход» give the wait up and close the window at once; the port is free.
void leaving(BusyOperator& op, const SimInstrument& sim, Problems& problems, bool exitButton) {
    Clock::time_point asked{};
    op.clickAndDuring("ConnectCom", [&] {
        asked = Clock::now();
        if (exitButton)
            op.click("DemoExit");
        else
            op.closeBox();
    });
    const auto took = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - asked);
    expect(problems, op.closed(), "the window did not close");
    expect(problems, took < kAtOnce, "closed " + std::to_string(took.count()) + " ms after");
    expect(problems, !op.port().isOpen(), "the port is still open");
    cPort next(makePlatformSerialBackend(sim.portsDir()));
    expect(problems, next.setup(static_cast<uint8_t>(sim.portNumber()), 3), "the port does not open again");
    expect(problems, sim.requestsFrom(0).size() == 1, "requests: " + std::to_string(sim.requestsFrom(0).size()));
}

}  // namespace

const std::vector<BusyRule>& busyRules() {
    static const std::vector<BusyRule> rules{
        {"input does nothing, then or later", inputDoesNothingThenOrLater},
        {"Esc stops the wait", escapeStopsTheWait},
        {"the close box leaves at once",
         [](BusyOperator& op, const SimInstrument& sim, Problems& p) { leaving(op, sim, p, false); }},
        {"«Выход» leaves at once",
         [](BusyOperator& op, const SimInstrument& sim, Problems& p) { leaving(op, sim, p, true); }},
    };
    return rules;
}

}  // namespace k54::test
