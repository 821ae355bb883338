/*
 * Plays the window in memory for tests. Control state lives in a container keyed by name and
 * seeded from the window layout. The operator's actions are turned into the events a real window
 * would raise: clicks, typing, focus moves, list choices and timers. Each action passes
 * routeBusyInput first. Each event it raises then goes through routeEvent, which runs it through
 * the sink, runs a whole operation in place, queues it for after the operation, or leaves. Boxes
 * and file dialogs are recorded and answered from queues the test fills. A box deactivates the
 * window, and settle reactivates it.
 */
#include "app/headless/HeadlessForm.h"

#include <stdexcept>
#include <utility>

#include "config/operations/ConfigReadWrite.h"
#include "form/KeyCodes.h"

namespace k54 {

// Copies every control of the layout, with each list item given an empty hint, and fills the
// status panels with their design text.
HeadlessForm::HeadlessForm(bool reactivatesAfterBox) : reactivatesAfterBox_(reactivatesAfterBox) {
    for (const ControlSpec& entry : windowLayout()) {
        State s;
        s.kind = entry.kind;
        s.text = entry.text;
        for (const std::string& item : entry.items) s.items.push_back({item, {}});
        s.itemIndex = entry.itemIndex;
        s.maxLength = entry.maxLength;
        s.visible = entry.visible;
        s.enabled = entry.enabled;
        s.interval = entry.interval;
        controls_.emplace(entry.name, std::move(s));
    }
    for (std::size_t i = 0; i < kStatusPanels.size(); ++i) panels_.at(i) = kStatusPanels.at(i).text;
}

// An unknown name throws std::out_of_range, so a test that names a control the layout lacks fails
// instead of reading defaults.
HeadlessForm::State& HeadlessForm::state(std::string_view name) {
    const auto it = controls_.find(name);
    if (it == controls_.end()) throw std::out_of_range("no control named " + std::string(name));
    return it->second;
}

const HeadlessForm::State& HeadlessForm::state(std::string_view name) const {
    const auto it = controls_.find(name);
    if (it == controls_.end()) throw std::out_of_range("no control named " + std::string(name));
    return it->second;
}

void HeadlessForm::raise(EventKind kind, std::string_view name, int key) {
    raiseKey(kind, name, key);
}

int HeadlessForm::raiseKey(EventKind kind, std::string_view name, int key) {
    // The key travels in the event so a key-press handler can zero it; the possibly changed e.key
    // is what the caller gets back.
    Event e{name, kindOf(name), key};
    // An event raised while the operator acts during a wait is the operator's; any other raised while
    // busy is the operation's own change.
    const Origin origin = waiting_ ? Origin::Operator : Origin::Operation;
    switch (routeEvent(kind, name, key, busy(), origin)) {
        case Route::Now:
            // Without a sink set, an event that runs at once is simply dropped.
            if (sink_) sink_(kind, e);
            return e.key;
        case Route::Operation:
            runOperation(kind, e);
            return e.key;
        case Route::After:
            // The name is copied into a std::string because the view may not outlive this call.
            // The event is rebuilt later with the key as first raised. The 0 returned now means a
            // deferred key press types nothing.
            afterwards_.push_back([this, kind, control = std::string(name), key] {
                Event later{control, kindOf(control), key};
                if (sink_) sink_(kind, later);
            });
            return 0;
        case Route::Leave:
            // On Leave the event's own handler never runs.
            leave();
            return 0;
        case Route::Stop:
        case Route::Refused:
            return 0;
    }
    return 0;
}

// Runs an operation in place on the test's thread, in this order: begin, the begins hook, the
// handler, the queued events, then end. A leave asked at any point closes the window only after
// the queued events have run.
void HeadlessForm::runOperation(EventKind kind, Event& e) {
    operation_.begin();
    writesConfiguration_ = writesConfiguration(kind, e.sender);
    if (operationBegins_) operationBegins_();
    if (sink_) sink_(kind, e);
    // A loop rather than an iteration: a queued handler may queue more events, and those run in
    // the same pass.
    while (!afterwards_.empty()) {
        // The callable is moved out before erase, so it stays valid while it runs and may push to
        // afterwards_.
        const auto next = std::move(afterwards_.front());
        afterwards_.erase(afterwards_.begin());
        next();
    }
    // Read before end, so a leave asked during this operation sets closed_ only once the operation
    // has unwound.
    const bool left = operation_.leaving();
    operation_.end();
    if (left) closed_ = true;
}

bool HeadlessForm::keepWaiting() {
    // The guard stops re-entry: an operator action inside the hook that itself waits on the port
    // gets the state's answer without running the hook again.
    if (!waiting_) {
        waiting_ = true;
        if (whileWaiting_) whileWaiting_();
        waiting_ = false;
    }
    return operation_.keepWaiting();
}

// True lets the action go on. Stop and Leave act here and still swallow the input, and every
// refused input is counted in refusedInputs_.
bool HeadlessForm::passes(Input input, std::string_view control, KeyRole key) {
    if (!busy()) return true;
    switch (routeBusyInput(input, control, key, entered_)) {
        case Route::Now:
            return true;
        case Route::Stop:
            operation_.askStop();
            return false;
        case Route::Leave:
            leave();
            return false;
        case Route::Operation:
        case Route::After:
        case Route::Refused:
            break;
    }
    ++refusedInputs_;
    return false;
}

void HeadlessForm::leave() {
    // Idle, the window closes at once. Busy, the leave is asked only once. During a configuration
    // write the operator is asked first, with the progress panel's text, and a No keeps the
    // operation going.
    if (!operation_.running()) {
        closed_ = true;
        return;
    }
    if (operation_.leaving()) return;
    if (writesConfiguration_ && !askYesNo(leaveQuestion(panelText(kProgressPanel)), "Подтвердите")) return;
    operation_.askLeave();
}

void HeadlessForm::operatorPressesEscape() {
    // Esc is sent to the focused control. When idle, passes lets it through and nothing more
    // happens.
    passes(Input::Key, focused_, KeyRole::Escape);
}

void HeadlessForm::operatorCloses() {
    // While busy, a close only asks to leave and passes returns false; runOperation then sets
    // closed_ as the operation ends.
    if (passes(Input::Close, kWindowName, KeyRole::Other)) closed_ = true;
}

bool HeadlessForm::hasControl(std::string_view name) const {
    return controls_.count(name) != 0;
}

ControlKind HeadlessForm::kindOf(std::string_view name) const {
    // The window itself is not in controls_, so its name is answered before the lookup.
    return name == kWindowName ? ControlKind::Form : state(name).kind;
}

std::string HeadlessForm::text(std::string_view name) const {
    const State& s = state(name);
    // A combo's text is the text of its selected item. It is empty with no selection (-1) or with
    // an index past the items.
    if (s.kind != ControlKind::Combo) return s.text;
    return s.itemIndex >= 0 && s.itemIndex < static_cast<int>(s.items.size())
               ? s.items.at(static_cast<std::size_t>(s.itemIndex)).text
               : std::string{};
}

void HeadlessForm::setText(std::string_view name, std::string_view text) {
    State& s = state(name);
    // Setting the same text raises nothing. Only edit and masked-edit fields raise Change, and
    // they raise it through raise, so the routing rules apply to it as to any event.
    if (s.text == text) return;
    s.text = std::string(text);
    if (s.kind == ControlKind::Edit || s.kind == ControlKind::MaskedEdit) {
        ++s.changeEvents;
        raise(EventKind::Change, name);
    }
}

void HeadlessForm::selectAllText(std::string_view name) {
    // Only checks that the name exists, throwing if it does not; no selection is kept.
    state(name);
}
bool HeadlessForm::isVisible(std::string_view name) const {
    return state(name).visible;
}
void HeadlessForm::setVisible(std::string_view name, bool visible) {
    state(name).visible = visible;
}
bool HeadlessForm::isEnabled(std::string_view name) const {
    return state(name).enabled;
}
void HeadlessForm::setEnabled(std::string_view name, bool enabled) {
    state(name).enabled = enabled;
}
Colour HeadlessForm::colour(std::string_view name) const {
    return state(name).colour;
}
void HeadlessForm::setColour(std::string_view name, Colour colour) {
    state(name).colour = colour;
}
int HeadlessForm::itemIndex(std::string_view name) const {
    return state(name).itemIndex;
}

void HeadlessForm::setItemIndex(std::string_view name, int index) {
    State& s = state(name);
    // An out-of-range index clears the selection to -1 instead of throwing. No Change is raised
    // here; operatorChooses raises it itself.
    s.itemIndex = index >= 0 && index < static_cast<int>(s.items.size()) ? index : -1;
}

int HeadlessForm::itemCount(std::string_view name) const {
    return static_cast<int>(state(name).items.size());
}

std::string HeadlessForm::itemText(std::string_view name, int index) const {
    // at throws std::out_of_range for a bad index. A negative int converts to a huge size_t and
    // throws too.
    return state(name).items.at(static_cast<std::size_t>(index)).text;
}

std::string HeadlessForm::itemHint(std::string_view name, int index) const {
    return state(name).items.at(static_cast<std::size_t>(index)).hint;
}

void HeadlessForm::clearItems(std::string_view name) {
    State& s = state(name);
    s.items.clear();
    // The selection is cleared with the items, so text then returns empty.
    s.itemIndex = -1;
}

void HeadlessForm::addItem(std::string_view name, std::string_view text, std::string_view hint) {
    state(name).items.push_back({std::string(text), std::string(hint)});
}

bool HeadlessForm::isChecked(std::string_view name) const {
    return state(name).checked;
}

void HeadlessForm::setChecked(std::string_view name, bool checked) {
    State& s = state(name);
    // Only a real toggle raises Click, so setting a check box from code raises the same Click as
    // the operator's click.
    if (s.checked == checked) return;
    s.checked = checked;
    raise(EventKind::Click, name);
}

bool HeadlessForm::isDown(std::string_view name) const {
    return state(name).down;
}
void HeadlessForm::setDown(std::string_view name, bool down) {
    state(name).down = down;
}
std::string HeadlessForm::panelText(int panel) const {
    return panels_.at(static_cast<std::size_t>(panel));
}
void HeadlessForm::setPanelText(int panel, std::string_view text) {
    panels_.at(static_cast<std::size_t>(panel)) = text;
}

std::string HeadlessForm::logText() const {
    std::string all;
    for (const std::string& line : log_) all += line + "\n";
    return all;
}

int HeadlessForm::progress(std::string_view name) const {
    return state(name).position;
}
void HeadlessForm::setProgress(std::string_view name, int position) {
    state(name).position = position;
}
int HeadlessForm::timerInterval(std::string_view name) const {
    return state(name).interval;
}
void HeadlessForm::setTimerInterval(std::string_view name, int milliseconds) {
    state(name).interval = milliseconds;
}
bool HeadlessForm::isTimerEnabled(std::string_view name) const {
    // A timer's enabled flag is the same field as any control's enabled flag.
    return state(name).enabled;
}
void HeadlessForm::setTimerEnabled(std::string_view name, bool enabled) {
    state(name).enabled = enabled;
}

// A box takes the window's activation: the focused field loses the focus only for the box's time, so
// it is not left. A window that is closing shows none (a question is answered No, a dialog cancelled).
bool HeadlessForm::recordBox(BoxKind kind, std::string_view text, std::string_view caption) {
    if (operation_.leaving()) return false;
    // The box counts as closed at once; active_ false and boxClosed_ true make the next settle
    // reactivate the window.
    boxes_.push_back({kind, std::string(text), std::string(caption)});
    active_ = false;
    boxClosed_ = true;
    return true;
}

void HeadlessForm::showInformation(std::string_view text) {
    recordBox(BoxKind::Information, text, {});
}
void HeadlessForm::showMessage(std::string_view text) {
    recordBox(BoxKind::Message, text, {});
}

bool HeadlessForm::askYesNo(std::string_view text, std::string_view caption) {
    // A question the test did not expect is answered No.
    if (!recordBox(BoxKind::Question, text, caption) || answers_.empty()) return false;
    // Answers are used in the order the questions come; a question asked while leaving uses none.
    const bool yes = answers_.front();
    answers_.pop_front();
    return yes;
}

// A file dialog is recorded as a box (its text the suggested name) and answered from the queue.
std::optional<std::string> HeadlessForm::answerFileDialog(BoxKind kind, std::string_view suggestedName,
                                                          std::string_view caption) {
    // A dialog the test did not expect is cancelled.
    if (!recordBox(kind, suggestedName, caption) || fileAnswers_.empty()) return std::nullopt;
    // A queued std::nullopt stands for a cancelled dialog; a queued path is returned as the one
    // chosen.
    std::optional<std::string> path = std::move(fileAnswers_.front());
    fileAnswers_.pop_front();
    return path;
}

std::optional<std::string> HeadlessForm::chooseFileToSave(std::string_view caption, std::string_view suggestedName) {
    return answerFileDialog(BoxKind::SaveFile, suggestedName, caption);
}

std::optional<std::string> HeadlessForm::chooseFileToOpen(std::string_view caption) {
    return answerFileDialog(BoxKind::OpenFile, {}, caption);
}

void HeadlessForm::create() {
    raise(EventKind::Create, kWindowName);
}
void HeadlessForm::activate() {
    raise(EventKind::Activate, kWindowName);
}

void HeadlessForm::settle() {
    // Does nothing unless a box was shown since the last settle and this form reactivates after
    // boxes. Reactivating raises Activate, then the Enter still owed to a control focused while
    // inactive.
    if (!boxClosed_ || !reactivatesAfterBox_) return;
    boxClosed_ = false;
    active_ = true;
    activate();
    if (!focused_.empty() && entered_ != focused_) {
        entered_ = focused_;
        raise(EventKind::Enter, focused_);
    }
    // The recursion stops on a pass that shows no box, because boxClosed_ was cleared above.
    settle();  // the handlers just run may have shown a box of their own
}

void HeadlessForm::operatorChooses(std::string_view list, int index) {
    if (!passes(Input::Pointer, list, KeyRole::Other)) return;
    setItemIndex(list, index);
    raise(EventKind::Change, list);
    settle();
}

void HeadlessForm::operatorTypes(std::string_view field, std::string_view text) {
    if (!passes(Input::Key, field, KeyRole::TextEdit)) return;
    setText(field, text);
    settle();
}

bool HeadlessForm::operatorTypesChar(std::string_view field, int character) {
    // While busy, Enter counts as a commit and is refused; any other character is a text edit,
    // allowed only in the entered field.
    if (!passes(Input::Key, field, character == kKeyEnter ? KeyRole::Commit : KeyRole::TextEdit)) return false;
    const int passed = raiseKey(EventKind::KeyPress, field, character);
    // A 0 here means the handler swallowed the character or the event was refused, deferred or
    // left; nothing is typed.
    if (passed == 0) {
        settle();
        return false;
    }
    State& s = state(field);
    // A passed value of 8 drops the last byte of the text, if any. Any other value is appended as
    // one char while maxLength allows, with 0 meaning no limit. Example: with maxLength 4 and text
    // "1234", the new char is dropped.
    if (passed == 8) {
        if (!s.text.empty()) setText(field, s.text.substr(0, s.text.size() - 1));
    } else if (s.maxLength == 0 || static_cast<int>(s.text.size()) < s.maxLength) {
        setText(field, s.text + static_cast<char>(passed));
    }
    settle();
    return true;
}

// As Qt moves the focus: the window's focus control changes first, then the control left gets its
// focus-out and the new one its focus-in, each only while the window is active. A box shown by the
// focus-out handler takes the activation, and the new control's focus-in then waits for the window
// to be activated again.
void HeadlessForm::focus(std::string_view control) {
    if (!passes(Input::Pointer, control, KeyRole::Other)) return;
    // Refocusing the control that already has the focus raises nothing.
    if (focused_ == control) return;
    const std::string left = std::exchange(focused_, std::string(control));
    // Exit is raised only if the control left had its Enter. entered_ is cleared before raising,
    // so no field counts as entered while the Exit handler runs.
    if (active_ && !left.empty() && entered_ == left) {
        entered_.clear();
        raise(EventKind::Exit, left);
    }
    if (active_ && !focused_.empty() && entered_ != focused_) {
        entered_ = focused_;
        raise(EventKind::Enter, focused_);
    }
    settle();
}

void HeadlessForm::leaveFocus() {
    // An empty name means no control holds the focus, so focus raises only the Exit of the control
    // left.
    focus({});
}

void HeadlessForm::pressKey(std::string_view control, int virtualKey) {
    // Keys go in as Commit or Other, never as TextEdit or Escape, so while busy every pressKey is
    // refused.
    if (!passes(Input::Key, control, virtualKey == kKeyEnter ? KeyRole::Commit : KeyRole::Other)) return;
    raise(EventKind::KeyDown, control, virtualKey);
    settle();
}

void HeadlessForm::click(std::string_view control) {
    if (!passes(Input::Pointer, control, KeyRole::Other)) return;
    State& s = state(control);
    // A check box's Click comes from setChecked after the toggle. A latch button toggles down
    // before its Click, so in both cases the handler sees the new state.
    if (s.kind == ControlKind::CheckBox) {
        setChecked(control, !s.checked);  // raises the click
    } else {
        if (s.kind == ControlKind::LatchButton) s.down = !s.down;
        raise(EventKind::Click, control);
    }
    settle();
}

void HeadlessForm::operatorOpensList(std::string_view list) {
    if (!passes(Input::Pointer, list, KeyRole::Other)) return;
    raise(EventKind::DropDown, list);
    settle();
}

bool HeadlessForm::fireTimer(std::string_view timer) {
    // A disabled timer does not fire and reports false.
    if (!state(timer).enabled) return false;
    // Only the display timers run during an operation; a poll that falls due is skipped.
    if (busy() && routeEvent(EventKind::Timer, timer, 0, true, Origin::Operator) == Route::Refused) return false;
    raise(EventKind::Timer, timer);
    settle();
    return true;
}

int HeadlessForm::changeEvents(std::string_view control) const {
    return state(control).changeEvents;
}

HeadlessWindow::HeadlessWindow(cPort& port, mBus& bus, k54L& state, const SystemSettings& system,
                               bool reactivatesAfterBox)
    : form(reactivatesAfterBox), events(port, bus, state, form, system) {
    // Every event the form lets through goes to WindowEvents::raise, and the sink returns whether
    // a handler was wired.
    form.setEventSink([this](EventKind kind, Event& e) { return events.raise(kind, e); });
    // The port calls this while it waits for a reply: the test's whileWaiting_ actions run, and
    // the wait is given up once a stop or leave has passed its grace.
    port.setWaitHook([this] { return form.keepWaiting(); });
    // resume is called at the start of every operation, before its handler runs.
    form.setOperationBegins([&port] { port.resume(); });
}

HeadlessWindow::~HeadlessWindow() {
    // The hook captures this, so it is cleared here, before form and events are destroyed after
    // this body.
    events.session().port.setWaitHook({});
}

void HeadlessWindow::start() {
    // Create comes before Activate, the order a window shows in, so FormCreate has set up the
    // window before FormActivate runs.
    form.create();
    form.activate();
}

}  // namespace k54
