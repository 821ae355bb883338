/*
 * Runs a command's work on a line and, when asked, on a reached instrument. `withLine` chooses the
 * port, sets the signal gates and the traffic log, runs the work, then reports retries and a
 * failed log. `withInstrument` adds `reach()`, which opens the port, reads the firmware and checks
 * it. Failures go through `complain`, which writes to standard error, records the error in the
 * JSON result, and returns the status for the caller to pass on.
 */
#include "k54ctl/ReachedInstrument.h"

#include "base/PathText.h"
#include "base/ProcessText.h"
#include "config/files/ConfigFile.h"
#include "k54ctl/ExitStatus.h"
#include "k54ctl/JsonResult.h"

namespace k54::ctl {
namespace {

// The traffic log asked for: --traffic-log, else K54_TRAFFIC_LOG as the window takes it.
std::string trafficLogPath(const LineOptions& options) {
    if (!options.trafficLog.empty()) return options.trafficLog;
    return utf8Environment("K54_TRAFFIC_LOG").value_or("");
}

// The requests sent again: a field of the result for programs, a note for people when there were any.
void reportRetries(int used, int allowed, Console& console) {
    // The field is written even when no request was sent again; only the note for people is
    // skipped at zero.
    if (console.json != nullptr) console.json->result()["retries"] = used;
    if (used == 0) return;
    console.err << "k54ctl: " << used << (used == 1 ? " request" : " requests")
                << " sent again after no reply or a garbled one (--retries " << allowed << ")" << std::endl;
}

}  // namespace

// The status comes back unchanged, so a caller can return this call directly.
int complain(Console& console, int status, const std::string& text) {
    console.err << "k54ctl: " << text << std::endl;
    if (console.json != nullptr) console.json->addError(status, text);
    return status;
}

ReachedInstrument::ReachedInstrument(Line& line, const LineOptions& options, Console& console)
    : line_(line), options_(options), console_(console), link_(line.bus(), static_cast<uint8_t>(options.address)) {}

LinePlace ReachedInstrument::place() const {
    return {line_.choice().name, options_.baud, options_.address, line_.port().lineTrouble()};
}

int ReachedInstrument::exchangeFailed(const std::string& what) {
    // An exchange cut short by a signal is described as such. Any other failure gets the ordinary
    // text, with the port, speed, address and line trouble from `place()`.
    if (const auto stopped = stoppedExchangeText(what, line_.bus().lastExchange(), console_))
        return complain(console_, kExitLineFailure, *stopped);
    return complain(console_, kExitLineFailure, exchangeFailureText(what, line_.bus().lastExchange(), place()));
}

int ReachedInstrument::openFailed() {
    return complain(console_, kExitLineFailure,
                    openFailureText(line_.port().openFailure(), line_.choice().name, options_.baud));
}

// The steps run in order: open, firmware read, traffic-log check, the JSON instrument object, then
// the firmware acceptance.
int ReachedInstrument::reach() {
    if (!line_.open(options_.baud)) return openFailed();
    if (link_.readFirmware(firmware_) != 0) return exchangeFailed("reading the firmware version");
    if (line_.trafficLogFailed()) return kExitUsage;  // said by withLine; nothing written yet
    const std::string at = " at address " + std::to_string(options_.address) + " on " + line_.choice().name;
    // This object is set before the acceptance check, so a rejected device still shows its
    // firmware to programs.
    if (console_.json != nullptr)
        console_.json->result()["instrument"] = {{"port", line_.choice().name},
                                                 {"address", options_.address},
                                                 {"baud", options_.baud},
                                                 {"firmware", firmwareText(firmware_)}};
    switch (firmwareAcceptance(firmware_)) {
        case FirmwareAcceptance::accepted:
            return kExitOk;
        case FirmwareAcceptance::noInstrument:
            return complain(console_, kExitLineFailure,
                            "the device" + at + " reports no firmware version (V1 = 0): it is no " +
                                std::string(kInstrumentModel) + ".");
        case FirmwareAcceptance::tooOld:
            // A firmware that is too old breaks out to the refusal after the switch.
            break;
    }
    return complain(console_, kExitLineFailure,
                    "the instrument" + at + " has firmware " + firmwareText(firmware_) +
                        ", older than 1.90.0013, the oldest this program works with. Update its firmware.");
}

std::optional<std::string> stoppedExchangeText(const std::string& what, const ExchangeReport& report,
                                               const Console& console) {
    // Without a signal the ordinary failure text is used. After a signal, a request that was sent
    // and whose wait was not given up also falls back to it.
    if (!console.wasInterrupted()) return std::nullopt;
    if (report.outcome == Outcome::notSent) return what + ": not sent, as the program is ending at a signal";
    if (report.readEnd == ReadEnd::abandoned)
        return what + ": sent; the wait for its reply was given up at a second signal";
    return std::nullopt;
}

int withLine(const LineOptions& options, Console& console, const std::function<int(Line&)>& work) {
    auto chosen = choosePort(options);
    // Port-choice refusals are usage errors. The ports file's notes go only to standard error, not
    // to the JSON errors.
    if (const auto* refusal = std::get_if<std::string>(&chosen)) return complain(console, kExitUsage, *refusal);
    for (const std::string& note : std::get<PortChoice>(chosen).notes) console.err << "k54ctl: " << note << std::endl;
    Line line(options, std::get<PortChoice>(std::move(chosen)));
    // After a stop signal the request in progress is answered (or not) as usual, but no further request
    // goes out; a second signal gives up that wait too.
    line.port().setSendGate([&console] { return !console.wasInterrupted(); });
    // A second signal ends the wait for a reply; the first one only stops new requests through the
    // send gate.
    line.port().setWaitHook([&console] { return console.signalsCaught() < 2; });
    const std::string log = trafficLogPath(options);
    // A log that cannot be opened stops the run before the work, so nothing is sent.
    if (!log.empty() && !line.logTrafficTo(pathFromUtf8(log)))
        return complain(console, kExitUsage, "cannot write the traffic log " + log);
    const int status = work(line);
    reportRetries(line.bus().retriesUsed(), options.retries, console);
    // An incomplete log turns success into a usage error but keeps a failure the work returned,
    // e.g. a line failure stays a line failure.
    if (!line.trafficLogFailed()) return status;
    complain(console, kExitUsage, "cannot write the traffic log " + log + ": it is incomplete");
    return status == kExitOk ? kExitUsage : status;
}

int withInstrument(const LineOptions& options, Console& console, const std::function<int(ReachedInstrument&)>& work) {
    return withLine(options, console, [&](Line& line) {
        ReachedInstrument instrument(line, options, console);
        const int reached = instrument.reach();
        if (reached != kExitOk) return reached;
        // A signal that came during `reach()` without making it fail still stops the run before
        // the work.
        if (console.wasInterrupted())
            return complain(console, kExitLineFailure,
                            "stopped at a signal after the firmware check: nothing more sent");
        return work(instrument);
    });
}

}  // namespace k54::ctl
