// The window as the logic sees it: start-up state, status reporting, event semantics and wiring.
#include <gtest/gtest.h>

#include <algorithm>

#include "form/Status.h"
#include "tests/app/WindowRules.h"
#include "tests/support/HeadlessRig.h"

namespace k54 {
namespace {

// The rules every window keeps, each on a fresh window (the Qt window runs the same suite).
TEST(WindowRules, HoldOnTheHeadlessWindow) {
    // Each rule gets its own scratch ports folder and rig, so nothing one rule leaves behind
    // reaches the next; SCOPED_TRACE tags any failure with the rule's name.
    for (const test::WindowRule& rule : test::windowRules()) {
        SCOPED_TRACE(rule.name);
        test::ScratchDir portsDir{"k54-ports"};
        test::HeadlessRig rig{portsDir.path()};
        test::Problems problems;
        rule.check(rig.session(), problems);
        // Any problem the rule records makes the list non-empty, and the failure prints it.
        EXPECT_EQ(problems, test::Problems{});
    }
}

// Members initialise in declaration order, so portsDir must stay above rig (rig is built from its
// path), and rig above the form reference taken from it.
class WindowModel : public ::testing::Test {
protected:
    test::ScratchDir portsDir{"k54-ports"};
    test::HeadlessRig rig{portsDir.path()};
    HeadlessForm& form = rig.form();
};

TEST_F(WindowModel, CreationReplacesTheDesignPortItemsWithExistingPortsOnly) {
    // rfind with position 0 only matches at the start, so this checks that every listed item
    // begins with COM.
    for (int i = 0; i < form.itemCount("Com_B"); ++i) EXPECT_EQ(form.itemText("Com_B", i).rfind("COM", 0), 0u);
    EXPECT_LT(form.itemCount("Com_B"), 255);
}

TEST_F(WindowModel, ReportsGoToPanel3AndTheLogInOrder) {
    // The count is taken first so that the check below shows exactly one repaint per report.
    const int repaints = form.repaints();
    reportStatus(form, "первая");
    reportStatus(form, "вторая");
    EXPECT_EQ(form.panelText(3), "вторая");
    ASSERT_GE(form.logLines().size(), 2u);
    // end()[-2] is the next-to-last line; the ASSERT_GE above keeps it in range.
    EXPECT_EQ(form.logLines().end()[-2], "первая");
    EXPECT_EQ(form.logLines().back(), "вторая");
    EXPECT_EQ(form.repaints(), repaints + 2);
}

TEST_F(WindowModel, ClearingTheLogLeavesThePanelAndTheNextReportIsTheOnlyLine) {
    clearLog(form);
    clearLog(form);  // an empty log stays empty
    EXPECT_TRUE(form.logLines().empty());
    reportStatus(form, "строка");
    // The ClearMemo button empties the log just as clearLog does, but panel 3 keeps the last
    // report.
    form.click("ClearMemo");
    EXPECT_TRUE(form.logLines().empty());
    EXPECT_EQ(form.panelText(3), "строка");
    reportStatus(form, "одна");
    EXPECT_EQ(form.logLines(), std::vector<std::string>{"одна"});
}

TEST_F(WindowModel, TextsSetFromCodeRaiseChangeOnlyWhenTheyChange) {
    const int before = form.changeEvents("Adr_E");
    // Setting the text the field already holds raises no change event; the new text 7 raises
    // exactly one.
    form.setText("Adr_E", "1");  // the same text
    EXPECT_EQ(form.changeEvents("Adr_E"), before);
    form.setText("Adr_E", "7");
    EXPECT_EQ(form.changeEvents("Adr_E"), before + 1);
    EXPECT_EQ(rig.state.slaveAddress, 7);  // the change handler took it
}

TEST_F(WindowModel, ListChoicesFromCodeRaiseNoChangeButTheOperatorsDo) {
    // A choice made from code leaves speedIndex at 3; only the operator's choice of item 6 reaches
    // the handler.
    form.setItemIndex("Spd_B", 6);
    EXPECT_EQ(rig.state.speedIndex, 3);
    form.operatorChooses("Spd_B", 6);
    EXPECT_EQ(rig.state.speedIndex, 6);
}

TEST_F(WindowModel, CheckBoxSetFromCodeRaisesItsClick) {
    // Setting the box from code raises its click, which switches the Timer_ReadMg timer and the
    // polling flag together.
    form.setChecked("Mgr_En", true);
    EXPECT_TRUE(form.isTimerEnabled("Timer_ReadMg"));
    EXPECT_TRUE(rig.state.hasLinkFlags(kLinkPolling));
    form.setChecked("Mgr_En", false);
    EXPECT_FALSE(form.isTimerEnabled("Timer_ReadMg"));
    EXPECT_FALSE(rig.state.hasLinkFlags(kLinkPolling));
}

TEST_F(WindowModel, TheMeasurementSwitchActsOnlyForTheCheckBoxOfItsName) {
    form.setChecked("Mgr_En", true);
    // An event named Mgr_Id, from a panel, is ignored by Mon_EnClick, so polling stays on.
    Event fromAnother{"Mgr_Id", ControlKind::Panel};
    rig.window.events.Mon_EnClick(fromAnother);
    EXPECT_TRUE(rig.state.hasLinkFlags(kLinkPolling));
    Event fromTheBox{"Mgr_En", ControlKind::CheckBox};
    form.setChecked("Mgr_En", false);           // raises the click itself
    rig.window.events.Mon_EnClick(fromTheBox);  // a second stop changes nothing
    EXPECT_FALSE(rig.state.hasLinkFlags(kLinkPolling));
    // After the stop, sMgr is left holding a single space.
    EXPECT_EQ(form.text("sMgr"), " ");
}

// Without an instrument each commit is reported (nothing is sent, the field shows its value again): the
// reports count the commits.
TEST_F(WindowModel, EnterInAParameterFieldCommitsAsLeavingItDoes) {
    rig.state.row(row::Dph).value = 3200;  // room for the setpoint: 0.0 ... 320.0, below setpoint 2
    rig.state.row(row::Us2).value = 2560;
    const std::string notSent =
        "Ошибка записи параметра US_1: прибор не подключен, запрос не отправлен; в окне прежнее значение";
    // Each commit without an instrument logs this exact line once, so its count equals the number
    // of commits.
    const auto commits = [this, &notSent] { return std::ranges::count(form.logLines(), notSent); };
    form.focus("Us1_E");
    form.operatorTypes("Us1_E", "12.3");
    form.pressKey("Us1_E", kKeyEnter);
    EXPECT_EQ(commits(), 1);
    form.pressKey("Us1_E", 'A');  // any other key: nothing
    form.operatorTypes("Us1_E", "14.5");
    form.pressKey("Us1_E", 'A');
    EXPECT_EQ(commits(), 1);
    form.focus("Gs1_E");  // leaving commits
    EXPECT_EQ(commits(), 2);
}

TEST_F(WindowModel, EveryWiredControlExistsAndEveryEditAndListHasItsHandlers) {
    int lists = 0, edits = 0;
    // Entries for the window itself are skipped, since the window is not looked up as a control.
    for (const Wire& wire : eventWiring()) {
        if (wire.control != kWindowName) {
            EXPECT_TRUE(form.hasControl(wire.control)) << wire.control;
        }
        // Every list shares the Mod_BChange handler and every edit the Us1_EExit handler, so
        // counting those wires gives 18 lists and 10 edits.
        if (wire.handler == &WindowEvents::Mod_BChange) ++lists;
        if (wire.handler == &WindowEvents::Us1_EExit) ++edits;
    }
    EXPECT_EQ(lists, 18);
    EXPECT_EQ(edits, 10);
}

TEST_F(WindowModel, ExitButtonClosesTheWindow) {
    form.click("DemoExit");
    EXPECT_TRUE(form.closed());
}

}  // namespace
}  // namespace k54
