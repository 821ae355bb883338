#pragma once
// Where k54ctl talks to its user: standard output for what a command produces, standard error for
// diagnostics, standard input for a question's answer, and the signals that ask it to end (Ctrl-C,
// kill, a closed SSH session). main gives the process's own; tests give strings and a signal of their own.
#include <functional>
#include <optional>
#include <ostream>
#include <string>

#include "base/Language.h"

namespace k54::ctl {

class JsonResult;

struct Console {
    Console(std::ostream& output, std::ostream& errors) : out(output), err(errors) {}

    std::ostream& out;
    std::ostream& err;
    bool outIsTerminal = false;  // a progress bar is drawn only then
    bool inIsTerminal = false;   // a question is asked only then
    // The next line of standard input; nothing at its end, or once a signal has asked the program to end.
    std::function<std::optional<std::string>()> readLine;
    // The same, not shown as it is typed where standard input is a terminal (a password). The question is
    // asked (`ask`) once the typing is hidden: keys typed as soon as it shows are neither shown nor lost.
    std::function<std::optional<std::string>(const std::function<void()>& ask)> readSecret;
    // The signal (SIGINT, SIGTERM, SIGHUP; SIGPIPE when standard output's reader went away, as `| head`
    // does) that has asked the program to end, 0 while none has. A command
    // never dies of one: it ends the exchange in progress, sends nothing more and says what it did.
    std::function<int()> caughtSignal;
    // An environment variable's value, nothing when unset or empty (main: the process's; tests: their own).
    std::function<std::optional<std::string>(const char*)> environment;
    // With --json: the result for programs, which the command fills beside its text for people.
    JsonResult* json = nullptr;
    // How many such signals have come: a second one gives up the wait for a reply at once.
    std::function<int()> caughtSignalCount;
    // Whether standard output was closed when the program started (it then writes into /dev/null): what
    // a command produces is lost, as into a full disk.
    bool outWasClosed = false;
    // The language of the text for people (main: the system's; --lang overrides it). The commands write
    // English; runK54ctl puts it into this language (k54ctl/TranslatedOutput.h).
    Language language = Language::English;

    int signalCaught() const { return caughtSignal ? caughtSignal() : 0; }
    int signalsCaught() const { return caughtSignalCount ? caughtSignalCount() : (signalCaught() != 0 ? 1 : 0); }
    bool wasInterrupted() const { return signalCaught() != 0; }
};

}  // namespace k54::ctl
