/*
 * Routes window events to their handlers through a table built once. Each Wire pairs a control
 * name and an event kind with a WindowEvents member-function pointer. raise scans that table for
 * the first pair matching the event's sender and kind and calls the handler on this object. The
 * fixed controls are listed by hand. Every parameter list then gets a Change entry and every
 * parameter edit gets Enter, Exit and KeyDown entries, so all lists share one handler and all
 * edits share three. Those shared handlers tell controls apart by the event's sender. Every
 * handler passes the one WindowSession built in the constructor to a configuration operation.
 */
#include "app/K5402p.h"

#include "app/WindowLayout.h"
#include "config/operations/ConfigReadWrite.h"
#include "config/operations/Connection.h"
#include "config/operations/FactoryConfiguration.h"
#include "config/operations/FileOperations.h"
#include "config/operations/InputTypeView.h"
#include "config/operations/ListChange.h"
#include "config/operations/Measurement.h"
#include "config/operations/Password.h"
#include "config/operations/ValueEntry.h"
#include "form/ControlNames.h"
#include "form/Status.h"

namespace k54 {
namespace {

std::vector<Wire> buildWiring() {
    using W = WindowEvents;
    std::vector<Wire> wires{
        {kWindowName, EventKind::Create, &W::FormCreate},
        {kWindowName, EventKind::Activate, &W::FormActivate},
        {control::DemoExit, EventKind::Click, &W::DemoExitClick},
        {control::ClearMemo, EventKind::Click, &W::ClearMemoClick},
        {control::Adr_E, EventKind::Change, &W::Adr_EChange},
        {control::Spd_B, EventKind::Change, &W::Spd_BChange},
        {control::Com_B, EventKind::Change, &W::Com_BChange},
        {control::Com_B, EventKind::DropDown, &W::Com_BDropDown},
        {control::ConnectCom, EventKind::Click, &W::ConnectComClick},
        {control::Source, EventKind::Click, &W::SourceClick},
        {control::Cfg_Save, EventKind::Click, &W::Cfg_SaveClick},
        {control::Cfg_Load, EventKind::Click, &W::Cfg_LoadClick},
        {control::Psw_E, EventKind::Exit, &W::Psw_EExit},
        {control::Psw_E, EventKind::KeyPress, &W::Psw_EKeyPress},
        {control::Psw_Write, EventKind::Click, &W::Psw_WriteClick},
        {control::Psw_Reset, EventKind::Click, &W::Psw_ResetClick},
        {control::Timer_ReadMg, EventKind::Timer, &W::Timer_ReadMgTimer},
        {control::TimerReal, EventKind::Timer, &W::TimerRealTimer},
        {control::Mgr_En, EventKind::Click, &W::Mon_EnClick},
        {control::Timer_Mgr, EventKind::Timer, &W::Timer_MgrTimer},
        {control::Mgr_Trend, EventKind::Click, &W::Mgr_TrendClick},
    };
    // Every list in kParameterLists shares Mod_BChange, which tells them apart by the event's
    // sender, so adding a name to kParameterLists is all it takes to wire a new list.
    for (const std::string_view list : kParameterLists) wires.push_back({list, EventKind::Change, &W::Mod_BChange});
    // Three entries per edit: entering begins the value entry, and leaving or Enter commits it.
    // The fixed 21 entries plus 18 lists and 10 × 3 edit entries give 69 wires.
    for (const std::string_view edit : kParameterEdits) {
        wires.push_back({edit, EventKind::Enter, &W::Us1_EEnter});
        wires.push_back({edit, EventKind::Exit, &W::Us1_EExit});
        wires.push_back({edit, EventKind::KeyDown, &W::Us1_EKeyDown});
    }
    return wires;
}

}  // namespace

const std::vector<Wire>& eventWiring() {
    // A function-local static, so the table is built on the first call only and shared by every
    // WindowEvents object; the language runs this initialisation once even if first calls race.
    static const std::vector<Wire> wiring = buildWiring();
    return wiring;
}

WindowEvents::WindowEvents(cPort& port, mBus& bus, k54L& state, Form& form, const SystemSettings& system)
    : session_{state, form, port, bus, system} {}

// A linear scan on every event. A sender missing from the table, or a kind not wired for it, runs
// nothing and returns false.
bool WindowEvents::raise(EventKind kind, Event& e) {
    for (const Wire& wire : eventWiring()) {
        if (wire.control == e.sender && wire.event == kind) {
            (this->*wire.handler)(e);
            return true;
        }
    }
    return false;
}

void WindowEvents::FormCreate(Event&) {
    stopMeasurementPoll(session_);
    clearPasswordField(session_);
    listSerialPorts(session_);
    showClock(session_);  // the current time from the start, not the design text until the first tick
}

// Runs on every activation, not only the first; the in-memory window raises it again each time
// settle reactivates the window after a box.
void WindowEvents::FormActivate(Event&) {
    initialiseWindow(session_);
}
void WindowEvents::DemoExitClick(Event&) {
    session_.form.closeWindow();
}
void WindowEvents::ClearMemoClick(Event&) {
    clearLog(session_.form);
}
void WindowEvents::Adr_EChange(Event&) {
    applyAddressText(session_);
}
void WindowEvents::Spd_BChange(Event&) {
    selectSpeed(session_);
}
void WindowEvents::Com_BChange(Event&) {
    selectPort(session_);
}

void WindowEvents::Com_BDropDown(Event&) {
    refreshSerialPorts(session_);
}

void WindowEvents::ConnectComClick(Event&) {
    connectAndRead(session_);
}

void WindowEvents::SourceClick(Event&) {
    confirmAndWriteFactory(session_);
}
void WindowEvents::Cfg_SaveClick(Event&) {
    saveConfigurationToFile(session_);
}
void WindowEvents::Cfg_LoadClick(Event&) {
    loadConfigurationFromFile(session_);
}
// Shared by every parameter list: the sender's name and kind tell applyListChange which parameter
// changed.
void WindowEvents::Mod_BChange(Event& e) {
    applyListChange(session_, e.sender, e.senderKind);
}
void WindowEvents::Us1_EEnter(Event& e) {
    beginValueEntry(session_, e.sender);
}
void WindowEvents::Us1_EExit(Event& e) {
    commitValueEntry(session_, e.sender);
}

// Only Enter commits from a key-down; other keys leave the entry open until the field is left.
void WindowEvents::Us1_EKeyDown(Event& e) {
    if (e.key == kKeyEnter) commitValueEntry(session_, e.sender);
}

void WindowEvents::Psw_EExit(Event&) {
    capturePassword(session_);
}

void WindowEvents::Psw_EKeyPress(Event& e) {
    // A false from passwordKeyPress zeroes the key, and the raiser reads it back.
    // HeadlessForm::operatorTypesChar, for one, types nothing when the key comes back as 0.
    if (!passwordKeyPress(session_, e.key)) e.key = 0;
}

void WindowEvents::Psw_WriteClick(Event&) {
    submitPassword(session_);
}
void WindowEvents::Psw_ResetClick(Event&) {
    confirmAndResetPassword(session_);
}
void WindowEvents::Timer_ReadMgTimer(Event&) {
    pollMeasurement(session_);
}
void WindowEvents::TimerRealTimer(Event&) {
    showClock(session_);
}

void WindowEvents::Mon_EnClick(Event& e) {
    // Acts only for the check box Mgr_En. Its checked state has already changed when the click is
    // raised (HeadlessForm::setChecked sets it first), so checked means start the poll.
    if (e.senderKind != ControlKind::CheckBox || e.sender != control::Mgr_En) return;
    if (session_.form.isChecked(control::Mgr_En))
        startMeasurementPoll(session_);
    else
        stopMeasurementPoll(session_);
}

void WindowEvents::Timer_MgrTimer(Event&) {
    // Timer_Mgr counts as a display timer in routeEvent, so this runs even while an operation is
    // busy.
    endPollBlink(session_);
}

void WindowEvents::Mgr_TrendClick(Event&) {
    session_.form.showTrendWindow();
}

}  // namespace k54
