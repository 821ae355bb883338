/*
 * Checks run against a window session. Each pushes a message onto a Problems list rather than
 * stopping, so one run reports every mismatch. windowRules names them for callers to run in turn.
 * They cover the window's first texts, visibility and timers, and the binding of parameter rows to
 * controls of a fitting kind. They also cover status reports reaching panel 3 and the log, which
 * changes made from code raise their handlers, and how raw row values show in edits and lists.
 */
#include "tests/app/WindowRules.h"

#include <algorithm>

#include "config/operations/RowBinding.h"
#include "form/Status.h"

namespace k54::test {
namespace {

// Adds a problem when `got` is not `want`.
template <class T>
void expectEqual(Problems& problems, const std::string& what, const T& got, const T& want) {
    // On a mismatch the message gives both values, e.g. Adr_E: got "2", want "1". Strings are
    // quoted; any other T goes through std::to_string, so it must be a type that function takes.
    if (got == want) return;
    std::string line = what + ": got ";
    if constexpr (std::is_same_v<T, std::string>) {
        line += "\"" + got + "\", want \"" + want + "\"";
    } else {
        line += std::to_string(got) + ", want " + std::to_string(want);
    }
    problems.push_back(line);
}

void expectText(Problems& problems, const Form& form, const char* control, const std::string& want) {
    expectEqual(problems, std::string(control), form.text(control), want);
}

void startLook(WindowSession& s, Problems& problems) {
    const Form& form = s.form;
    expectText(problems, form, "VerPC", "v.1.06.0000");
    expectText(problems, form, "Adr_E", "1");
    expectText(problems, form, "Spd_B", "19200");
    expectText(problems, form, "Psw_E", "0000");
    expectText(problems, form, "ConnectCom", "Подключить");
    expectText(problems, form, "sMgr", " ");
    expectText(problems, form, "sUnt", " ");
    // Panel 0 is expected to show another version text than VerPC.
    expectEqual(problems, std::string("panel 0"), form.panelText(0), std::string("v.1.00.0001"));
    if (form.isDown("ConnectCom")) problems.push_back("ConnectCom is down");
    if (form.isChecked("Mgr_En")) problems.push_back("Mgr_En is ticked");
    if (form.isEnabled("InforF")) problems.push_back("InforF is enabled");
    for (const char* hidden : {"Config", "MeasureL", "TitulControl", "Panel_Tsp", "Panel_Tmp", "Ptr_B", "Ptr_T"})
        if (form.isVisible(hidden)) problems.push_back(std::string(hidden) + " is visible");
}

// TimerReal alone runs at start, yet all three intervals are checked, so a stopped timer's
// interval still counts.
void onlyTheClockRuns(WindowSession& s, Problems& problems) {
    const Form& form = s.form;
    if (!form.isTimerEnabled("TimerReal")) problems.push_back("TimerReal is off");
    if (form.isTimerEnabled("Timer_ReadMg")) problems.push_back("Timer_ReadMg is on");
    if (form.isTimerEnabled("Timer_Mgr")) problems.push_back("Timer_Mgr is on");
    expectEqual(problems, std::string("TimerReal's interval"), form.timerInterval("TimerReal"), 1000);
    expectEqual(problems, std::string("Timer_ReadMg's interval"), form.timerInterval("Timer_ReadMg"), 100);
    expectEqual(problems, std::string("Timer_Mgr's interval"), form.timerInterval("Timer_Mgr"), 1000);
}

// A Combo row must sit on a list, and every other kind on an edit or masked edit. An unbound row
// is reported and its control kind still checked.
void rowsBoundToTheirControls(WindowSession& s, Problems& problems) {
    for (const ParamRow& row : s.k.params) {
        const std::string name(row.controlName);
        if (!row.bound) problems.push_back(name + " is not bound");
        const ControlKind kind = s.form.kindOf(row.controlName);
        const bool fits = row.kind == ParamKind::Combo ? kind == ControlKind::Combo
                                                       : kind == ControlKind::Edit || kind == ControlKind::MaskedEdit;
        if (!fits) problems.push_back(name + " is bound to a control of another kind");
    }
}

// Panel 3 keeps only the latest report while the log gathers each with '\n'. The log's earlier
// text is kept as a prefix so prior lines do not matter; after clearLog only the new line remains.
void reportsGoToPanel3AndTheLog(WindowSession& s, Problems& problems) {
    const std::string before = s.form.logText();
    reportStatus(s.form, "первая");
    reportStatus(s.form, "вторая");
    expectEqual(problems, std::string("panel 3"), s.form.panelText(3), std::string("вторая"));
    expectEqual(problems, std::string("the log"), s.form.logText(), before + "первая\nвторая\n");
    clearLog(s.form);
    reportStatus(s.form, "одна");
    expectEqual(problems, std::string("the log after clearing"), s.form.logText(), std::string("одна\n"));
}

void changesFromCode(WindowSession& s, Problems& problems) {
    s.form.setText("Adr_E", "7");  // a text set from code raises its change: the handler takes it
    expectEqual(problems, std::string("slave address"), int{s.k.slaveAddress}, 7);
    s.form.setItemIndex("Spd_B", 6);  // a list choice from code raises none
    // Item 6 was set, but speedIndex must still read 3, because no change handler ran.
    expectEqual(problems, std::string("speed index"), int{s.k.speedIndex}, 3);
    s.form.setChecked("Mgr_En", true);  // a check box set from code raises its click
    // Polling counts as started only when both the link flag and Timer_ReadMg are on, and as
    // stopped only when both are off.
    if (!s.k.hasLinkFlags(kLinkPolling) || !s.form.isTimerEnabled("Timer_ReadMg"))
        problems.push_back("ticking Mgr_En from code did not start polling");
    s.form.setChecked("Mgr_En", false);
    if (s.k.hasLinkFlags(kLinkPolling) || s.form.isTimerEnabled("Timer_ReadMg"))
        problems.push_back("clearing Mgr_En from code did not stop polling");
}

void valuesShowInTheirControls(WindowSession& s, Problems& problems) {
    struct Case {
        int row;
        int32_t value;
        const char* text;  // an edit's text
        int item;          // a list's item
    };
    // Each case sets a row's raw value and expects either an edit text or a list item. Gs1 1 shows
    // "0.1" and rLn 1234 shows "12.34", so rows differ in decimals. Ndt 1 selects item 0 and 30
    // item 29, while 0 gives -1; Mod 22 gives item 22 but 23 gives -1.
    const Case cases[] = {
        {row::Gs1, 1, "0.1", 0},          {row::rLn, 1234, "12.34", 0},
        {row::Dpl, -500, "-50.0", 0},     {row::rLn, -1, "-0.01", 0},
        {row::Dph, 12340, "1234.0", 0},   {row::Icd, 2000, "20.00", 0},
        {row::Ndt, 1, nullptr, 0},        {row::Ndt, 30, nullptr, 29},
        {row::Ndt, 0, nullptr, -1},       {row::La, 16, nullptr, 15},
        {20 /* Ptr_B */, 1, nullptr, -1}, {row::Mod, 22, nullptr, 22},
        {row::Mod, 23, nullptr, -1},      {row::Sch, -1, nullptr, -1},
        {row::Psw, 1234, "0000", 0},  // the password is never shown
    };
    for (const Case& c : cases) {
        ParamRow& row = s.k.row(c.row);
        row.value = c.value;
        showReadValue(s, c.row);
        const std::string what = std::string(row.controlName) + " showing " + std::to_string(c.value);
        if (c.text) {
            std::string shown(c.text);  // with the window's decimal separator
            // Expected texts are written with '.', replaced by the session's decimal separator so
            // the check holds where it is a comma.
            std::replace(shown.begin(), shown.end(), '.', s.system.decimalSeparator);
            expectEqual(problems, what, s.form.text(row.controlName), shown);
        } else {
            expectEqual(problems, what, s.form.itemIndex(row.controlName), c.item);
        }
    }
}

}  // namespace

// Built once on the first call and returned by reference; callers run the rules in this order.
const std::vector<WindowRule>& windowRules() {
    static const std::vector<WindowRule> rules{
        {"start look", startLook},
        {"only the clock runs", onlyTheClockRuns},
        {"rows bound to their controls", rowsBoundToTheirControls},
        {"reports go to panel 3 and the log", reportsGoToPanel3AndTheLog},
        {"changes from code", changesFromCode},
        {"values show in their controls", valuesShowInTheirControls},
    };
    return rules;
}

}  // namespace k54::test
