/*
 * Decides the exit status from the command's status, whether standard output took what was
 * written, and any signal caught. endStatus flushes standard output first so that a write error
 * shows up, then lets a caught signal's status win over everything else. sayKept writes lines that
 * must outlive a lost standard output.
 */
#include "k54ctl/Ending.h"

#include <csignal>
#include <string>

#include "k54ctl/ExitStatus.h"
#include "k54ctl/ReachedInstrument.h"

namespace k54::ctl {
namespace {

std::string signalName(int signal) {
    switch (signal) {
        case SIGINT:
            return "SIGINT (Ctrl-C)";
        case SIGTERM:
            return "SIGTERM";
#ifdef SIGHUP
        case SIGHUP:
            return "SIGHUP (the terminal or session closed)";
#endif
#ifdef SIGPIPE
        case SIGPIPE:
            return "SIGPIPE (the reader of its output went away)";
#endif
        default:
            return "signal " + std::to_string(signal);
    }
}

}  // namespace

int endStatus(int status, Console& console, bool changes) {
    const bool lost = !console.out.flush() || console.outWasClosed;
    // Lost output is reported only when no signal was caught, because the signal's own message and
    // status follow below.
    if (lost && console.signalCaught() == 0) {
        // Status 1 stays 1. Status 0 after a change becomes kExitOutputLost (3), and status 0
        // without a change becomes kExitUsage (2).
        const int outcome = status != kExitOk ? status : changes ? kExitOutputLost : kExitUsage;
        status = complain(
            console, outcome,
            std::string(console.outWasClosed ? "standard output was closed" : "cannot write the standard output") +
                ": what the command produced is lost" +
                (changes && status == kExitOk ? " (the instrument was changed as asked)" : ""));
    }
    // SIGINT (2) gives 130, and SIGTERM (15) gives 143.
    if (const int signal = console.signalCaught()) {
        complain(console, kExitSignalBase + signal, "ended by " + signalName(signal));
        return kExitSignalBase + signal;
    }
    return status;
}

void sayKept(Console& console, const std::string& line) {
    // The line is repeated on standard error whenever the write fails or standard output was
    // closed, so it reaches at least one stream.
    if (!(console.out << line << std::endl) || console.outWasClosed) console.err << "k54ctl: " << line << std::endl;
}

}  // namespace k54::ctl
