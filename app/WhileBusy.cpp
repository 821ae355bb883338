/*
 * Decides, as plain functions of an event or raw input, where that input goes with an operation
 * running or not, and holds the OperationState that the window's thread and the operation share.
 * startsOperation marks the events whose handlers may talk to the instrument. routeEvent uses it
 * to start an operation when idle, and to refuse or defer exchanges when busy. routeBusyInput
 * filters the operator's raw mouse, key and close input before any event is raised. OperationState
 * is begun and ended around each operation; a stop or leave records its time, so keepWaiting can
 * give up a reply wait kStopGrace later.
 */
#include "app/WhileBusy.h"

#include <algorithm>
#include <array>

#include "form/ControlNames.h"
#include "form/KeyCodes.h"

namespace k54 {
namespace {

// The only buttons whose click starts an exchange; a click on any other control never starts an
// operation.
constexpr std::array<std::string_view, 6> kExchangeButtons{control::ConnectCom, control::Source,    control::Cfg_Save,
                                                           control::Cfg_Load,   control::Psw_Write, control::Psw_Reset};
constexpr std::string_view kPasswordField = control::Psw_E;
constexpr std::string_view kExitButton = control::DemoExit;

template <std::size_t N>
bool among(const std::array<std::string_view, N>& names, std::string_view name) {
    return std::ranges::find(names, name) != names.end();
}

// The clock and the poll lamp only show; the poll's own tick talks to the instrument.
bool isDisplayTimer(std::string_view timer) {
    return timer == control::TimerReal || timer == control::Timer_Mgr;
}

// A field whose text changes start nothing: its text is the operator's until it is committed.
bool editsOnlyText(std::string_view field) {
    return among(kParameterEdits, field) || field == kPasswordField;
}

}  // namespace

// Click: only the six exchange buttons. Change: only the parameter lists, not the address field or
// the port and speed lists. Exit: the parameter edits, which commit on leaving. KeyDown: those
// same edits, only with Enter. KeyPress: Enter in the password field. Timer: only the live-value
// poll, not the clock or the lamp.
bool startsOperation(EventKind kind, std::string_view control, int key) {
    switch (kind) {
        case EventKind::Click:
            return among(kExchangeButtons, control);
        case EventKind::Change:
            return among(kParameterLists, control);
        case EventKind::Exit:
            return among(kParameterEdits, control);
        case EventKind::KeyDown:
            return among(kParameterEdits, control) && key == kKeyEnter;
        case EventKind::KeyPress:
            return control == kPasswordField && key == kKeyEnter;
        case EventKind::Timer:
            return control == control::Timer_ReadMg;
        case EventKind::Create:
        case EventKind::Activate:
        case EventKind::Enter:
        case EventKind::DropDown:
            // Listing every kind lets the compiler warn when an EventKind is added without a case
            // here.
            return false;
    }
    return false;
}

Route routeEvent(EventKind kind, std::string_view control, int key, bool busy, Origin origin) {
    const bool exchanges = startsOperation(kind, control, key);
    // Idle: an exchange starts an operation, and everything else runs at once whatever its origin.
    if (!busy) return exchanges ? Route::Operation : Route::Now;
    // Busy timers: the clock and the poll lamp run, while the poll that falls due is refused, not
    // delayed. For example, Timer_ReadMg ticking during the factory write gives Refused.
    if (kind == EventKind::Timer) return isDisplayTimer(control) ? Route::Now : Route::Refused;
    // While busy, the exit button's click leaves before the origin is even looked at.
    if (kind == EventKind::Click && control == kExitButton) return Route::Leave;
    // A field entered during an operation (the focus came with the click that committed the field left)
    // shows its value once the operation has ended: the operation may change it.
    if (kind == EventKind::Enter) return Route::After;
    // A busy exchange raised by the running operation, such as a list set from code raising its
    // Change, is queued to run afterwards; from the operator it is dropped. For example, a Change
    // on Mod_B gives After from the operation and Refused from the operator.
    if (exchanges) return origin == Origin::Operation ? Route::After : Route::Refused;
    // A non-exchange event raised by the operation, such as a text field's Change set from code,
    // runs at once.
    if (origin == Origin::Operation) return Route::Now;
    // A key that reached a field past routeBusyInput only edits its text (the password field's filter).
    return kind == EventKind::KeyPress ? Route::Now : Route::Refused;
}

// Only Close, the pointer on the exit button, Esc, and a text-edit key in the field currently
// entered get through; Commit and Other keys are refused everywhere. For example, a digit in Us1_E
// while entered is Us1_E gives Now; the same key while entered is Gs1_E gives Refused.
Route routeBusyInput(Input input, std::string_view control, KeyRole key, std::string_view entered) {
    switch (input) {
        case Input::Close:
            return Route::Leave;
        case Input::Pointer:
            return control == kExitButton ? Route::Leave : Route::Refused;
        case Input::Key:
            if (key == KeyRole::Escape) return Route::Stop;
            return key == KeyRole::TextEdit && editsOnlyText(control) && control == entered ? Route::Now
                                                                                            : Route::Refused;
    }
    return Route::Refused;
}

std::string busyNote(EventKind kind, std::string_view control) {
    // The generic note stays for any exchange not matched below. Each event matches at most one of
    // the conditions, and the Esc hint is always appended.
    std::string what = "Обмен с прибором";
    if (kind == EventKind::Click && control == control::ConnectCom) what = "Подключение";
    if (kind == EventKind::Click && control == control::Source) what = "Запись заводской конфигурации";
    if (kind == EventKind::Click && control == control::Cfg_Save) what = "Сохранение конфигурации";
    if (kind == EventKind::Click && control == control::Cfg_Load) what = "Загрузка конфигурации";
    if (kind == EventKind::Click && (control == control::Psw_Write || control == control::Psw_Reset))
        what = "Запись пароля";
    if (kind == EventKind::KeyPress && control == kPasswordField) what = "Запись пароля";
    if (kind == EventKind::Change || kind == EventKind::Exit || kind == EventKind::KeyDown) what = "Запись параметра";
    if (kind == EventKind::Timer) what = "Измерение";
    return what + "…  Esc — прервать";
}

bool writesConfiguration(EventKind kind, std::string_view control) {
    return kind == EventKind::Click && (control == control::Source || control == control::Cfg_Load);
}

std::string leaveQuestion(std::string_view progress) {
    // The parentheses appear only when the progress panel has text. Before the first write the
    // question reads with no count at all.
    const std::string done = progress.empty() ? std::string{} : " (" + std::string(progress) + ")";
    return "Запись конфигурации в прибор не закончена" + done + ". Прервать запись и выйти?";
}

// stopAsked_ is cleared before running_ is set. With these sequentially consistent atomics, a
// thread that sees the new operation running also sees the old stop request gone. leaving_ is
// never cleared.
void OperationState::begin() {
    stopAsked_ = false;
    running_ = true;
}

// leaving_ is kept across end, so a program that was asked to leave stays leaving.
void OperationState::end() {
    running_ = false;
    stopAsked_ = false;
}

void OperationState::askStop() {
    // Only the first Esc of a running operation stamps the time, so a second Esc does not restart
    // the grace. Esc with nothing running, or after a leave, does nothing.
    if (!running_ || stopAsked()) return;
    // The steady clock's tick count is stored, so the time fits in one atomic integer.
    askedAt_ = Clock::now().time_since_epoch().count();
    stopAsked_ = true;
}

void OperationState::askLeave() {
    if (leaving_) return;
    // A leave that follows an Esc keeps the Esc's time, so the grace runs from the first request.
    if (!stopAsked()) askedAt_ = Clock::now().time_since_epoch().count();
    leaving_ = true;
}

bool OperationState::keepWaiting() const {
    // True until a stop or leave is asked, then only while less than kStopGrace has passed.
    // Example: after Esc at t, a wait polling at t+100 ms goes on, and at t+150 ms it gives up.
    if (!stopAsked()) return true;
    // Rebuilds a time point on the same steady clock from the stored tick count.
    const Clock::time_point askedAt{Clock::duration{askedAt_.load()}};
    return Clock::now() - askedAt < kStopGrace;
}

}  // namespace k54
