#include "k54ctl/JsonRun.h"

#include <ostream>
#include <streambuf>

#include "k54ctl/ExitStatus.h"
#include "k54ctl/JsonResult.h"

namespace k54::ctl {
namespace {

// Takes every character and keeps none: the text for people, while JSON goes out instead.
class DiscardBuffer : public std::streambuf {
protected:
    int_type overflow(int_type c) override { return traits_type::not_eof(c); }
    std::streamsize xsputn(const char*, std::streamsize count) override { return count; }
};

}  // namespace

int runForPrograms(const std::string& command, Console& console, const std::function<int(Console&)>& run) {
    DiscardBuffer discarded;
    std::ostream prose(&discarded);
    Console forPrograms(prose, console.err);
    forPrograms.outIsTerminal = false;  // no progress bar among the JSON lines
    forPrograms.inIsTerminal = console.inIsTerminal;
    forPrograms.readLine = console.readLine;
    forPrograms.readSecret = console.readSecret;
    forPrograms.caughtSignal = console.caughtSignal;
    JsonResult result(command, console.out);
    forPrograms.json = &result;
    int status = run(forPrograms);
    if (const int signal = console.signalCaught()) {
        status = kExitSignalBase + signal;
        result.addError(status, "ended by signal " + std::to_string(signal));
    }
    result.finish(status);
    return status;
}

}  // namespace k54::ctl
