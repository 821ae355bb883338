#pragma once
// The window while one of its operations runs: the rules both windows keep (the Qt window, whose
// operations run on a thread of their own, and the in-memory window of the tests, which runs them in
// place), and the state of the one operation they share with the channel's wait hook.
//
// An operation is a handler that may talk to the instrument (connect, a parameter's write, the factory
// write, the files' reads and writes, the password, the live value's poll). One runs at a time. While it
// runs:
// - the operator's input that would start another exchange or change a parameter does nothing, neither
//   then nor later: a click, a wheel turn, Enter or Tab is refused at once and kept nowhere;
// - keys that only edit the text of the field being edited still type there (the text changes no
//   parameter until it is committed, and its commit, Enter, Tab or another field, is refused);
// - Esc asks the operation to stop before its next request, and gives up a wait in progress;
// - «Выход» and the close box end the program: the operation is given up and the window closes;
// - the clock and the poll lamp run; a live-value poll that falls due is skipped;
// - the operation's own changes raise their events as ever (a text set from code raises its change),
//   and those run at once, except one that would itself talk to the instrument: it runs once the
//   operation has ended, as its last part.
#include <atomic>
#include <chrono>
#include <string>
#include <string_view>

#include "app/K5402p.h"

namespace k54 {

enum class Route {
    Now,        // runs at once, on the window's thread
    Operation,  // starts an operation
    After,      // runs once the operation in progress has ended, as part of it
    Stop,       // asks the operation in progress to stop
    Leave,      // ends the program; the operation in progress is given up
    Refused,    // does nothing, then or later
};

// Who raised an event: the operator (or the window system), or the running operation's own change.
enum class Origin { Operator, Operation };

// Whether the handler of this event may talk to the instrument.
bool startsOperation(EventKind kind, std::string_view control, int key = 0);

// Where an event of the window goes, with an operation running (busy) or not.
Route routeEvent(EventKind kind, std::string_view control, int key, bool busy, Origin origin);

// The operator's raw input while an operation runs, before the window acts on it.
enum class Input {
    Pointer,  // a mouse button (press, release, double click) or the wheel
    Key,
    Close,  // the window manager's close request (the close box, Alt+F4)
};
enum class KeyRole {
    Escape,
    Commit,    // Enter, Tab: commits the field or moves on
    TextEdit,  // a character, Backspace, Delete, the arrows, Home, End: edits the field's text
    Other,
};
// Route of an input given while busy: Now, Stop, Leave or Refused. `entered` is the field whose
// focus-in has run and whose focus-out has not.
Route routeBusyInput(Input input, std::string_view control, KeyRole key, std::string_view entered);

// What the status bar says an operation does, and how to stop it: «Подключение…  Esc — прервать».
std::string busyNote(EventKind kind, std::string_view control);
// An operation that writes the instrument's whole configuration (the factory write, a file's load):
// leaving during it is asked first.
bool writesConfiguration(EventKind kind, std::string_view control);
// The question «Выход» and the close box ask during such a write; `progress` is the progress panel's
// text («Запись 12 из 31»), empty before the first write.
std::string leaveQuestion(std::string_view progress);

// How long after Esc or a close a wait for a reply is given up. A reply under way at the usual speeds
// comes within it, so that the outcome of the request in flight is known; a silent line is left at once.
inline constexpr std::chrono::milliseconds kStopGrace{150};
// How long an operation runs before the window shows it as busy: the short ones (a single write, a
// poll) do not make it flicker.
inline constexpr std::chrono::milliseconds kBusyShowDelay{150};

// The one operation's state, shared between the window's thread and the operation's (atomics).
class OperationState {
public:
    void begin();
    void end();
    bool running() const { return running_; }

    void askStop();   // Esc
    void askLeave();  // «Выход», the close box, a stop signal
    bool stopAsked() const { return stopAsked_ || leaving_; }
    bool leaving() const { return leaving_; }
    // The channel's wait hook: false once a stop or a leave has been asked kStopGrace ago.
    bool keepWaiting() const;

private:
    using Clock = std::chrono::steady_clock;
    std::atomic<bool> running_{false}, stopAsked_{false}, leaving_{false};
    std::atomic<Clock::rep> askedAt_{0};
};

}  // namespace k54
