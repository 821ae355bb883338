// scan: every address at every speed (or those asked for), by reading the version registers, with a
// short answer window; each instrument found is printed as it is found.
#include <algorithm>
#include <chrono>
#include <map>

#include "base/TextFormat.h"
#include "config/files/ConfigFile.h"
#include "k54ctl/Commands.h"
#include "k54ctl/ExitStatus.h"
#include "k54ctl/JsonResult.h"
#include "k54ctl/ProgressBar.h"
#include "k54ctl/ReachedInstrument.h"
#include "k54ctl/ReadLimits.h"
#include "k54ctl/ScanPlan.h"

namespace k54::ctl {
namespace {

using Clock = std::chrono::steady_clock;

// Joins the speeds in the order given, then adds the unit once: {9600, 19200} gives "9600, 19200
// baud".
std::string speedsText(const std::vector<uint32_t>& speeds) {
    std::string text;
    for (const uint32_t baud : speeds) text += (text.empty() ? "" : ", ") + std::to_string(baud);
    return text + " baud";
}

// What answered a probe: an instrument with its firmware, or another device.
std::string foundText(const ExchangeReport& report, const FirmwareVersion& firmware) {
    // Added to the two outcomes that show a device answered but it is not the instrument.
    const std::string none = ": no " + std::string(kInstrumentModel);
    // An exception reply is checked before the firmware, since then no version registers were read
    // and `firmware` holds nothing that was answered.
    if (report.outcome == Outcome::exception)
        return "a device that refuses the version read (" + describe(report) + ")" + none;
    // The noInstrument case breaks out of the switch so that it falls through to the last return
    // below.
    switch (firmwareAcceptance(firmware)) {
        case FirmwareAcceptance::accepted:
            return "firmware " + firmwareText(firmware);
        case FirmwareAcceptance::tooOld:
            return "firmware " + firmwareText(firmware) + " (older than 1.90.0013: not supported)";
        case FirmwareAcceptance::noInstrument:
            break;
    }
    return "a device without a firmware version (V1 = 0)" + none;
}

// The JSON result's word for what answered a probe.
std::string foundOutcome(const ExchangeReport& report, const FirmwareVersion& firmware) {
    // Keeps the same order of tests as foundText, so the printed line and the JSON outcome always
    // name the same case.
    if (report.outcome == Outcome::exception) return "exception";
    switch (firmwareAcceptance(firmware)) {
        case FirmwareAcceptance::accepted:
            return "instrument";
        case FirmwareAcceptance::tooOld:
            return "old-firmware";
        case FirmwareAcceptance::noInstrument:
            break;
    }
    return "no-firmware";
}

// Replies that arrived but could not be read as a proper answer; these are counted per speed to
// hint at a framing mismatch or noise. Timeouts and unsent requests are not counted.
bool garbled(Outcome outcome) {
    return outcome == Outcome::incomplete || outcome == Outcome::badCrc || outcome == Outcome::malformed ||
           outcome == Outcome::stranger || outcome == Outcome::wrongFunction;
}

// Whether the scan's speeds reach the instrument's line: not over a network port whose device server
// keeps a speed of its own (socket://, tcp://); there only addresses are scanned.
bool scansSpeeds(const PortChoice& port) {
    // True for any port that is not a network port, and for a network port whose device server
    // passes the line speed through.
    return !port.network || port.network->carriesLineSpeed();
}

// Walks a fixed plan of probes in order and shares one bus across them. The line is reopened only
// when a probe's speed differs from the last speed opened. Finds and garbled counts build up
// across the whole run, and only run is public.
class Scanner {
public:
    Scanner(Line& line, const ScanOptions& options, const std::vector<Probe>& plan, Console& console)
        : line_(line),
          options_(options),
          plan_(plan),
          console_(console),
          bar_(console, "scan"),
          speeds_(scansSpeeds(line.choice())) {}

    // Ends on a signal, on the first find with --first, or on a failed port. Otherwise it finishes
    // the plan and reports.
    int run(const std::string& scanned) {
        const auto start = Clock::now();
        std::size_t made = 0;
        for (const Probe& probe : plan_) {
            if (console_.wasInterrupted()) break;
            // openBaud_ starts at 0, so the first probe always opens the line. Later probes reopen
            // it only on a change of speed.
            if (probe.baud != openBaud_ && !openAt(probe.baud)) return openFailed(probe.baud);
            // The bar shows the count of probes made before this one, so the first shows 0 of N.
            bar_.show(static_cast<int>(made), static_cast<int>(plan_.size()),
                      (speeds_ ? std::to_string(probe.baud) + " baud, " : std::string()) + "address " +
                          std::to_string(probe.address));
            // Counted before the probe runs, so a probe that ends the scan through --first or a
            // dead port is included in the total.
            ++made;
            // The explicit `this->` is needed because the loop variable `probe` hides the member
            // function of the same name.
            if (this->probe(probe) && options_.first) break;
            if (portFailed()) {
                bar_.clear();
                return portDied(made, Clock::now() - start);
            }
        }
        bar_.clear();
        return summary(scanned, made, Clock::now() - start);
    }

private:
    bool openAt(uint32_t baud) {
        if (!line_.open(baud)) return false;
        // The read timeouts depend on both the speed and --answer-ms, so they are set again on
        // every reopen.
        line_.port().setReadTimeouts(scanTimeouts(baud, std::chrono::milliseconds(options_.answerMs)));
        openBaud_ = baud;
        return true;
    }

    int openFailed(uint32_t baud) {
        bar_.clear();
        return complain(console_, kExitLineFailure,
                        openFailureText(line_.port().openFailure(), line_.choice().name, baud));
    }

    // Whether anything answered at the probe's address and speed.
    bool probe(const Probe& probe) {
        // A new link for each probe, on the shared bus. Addresses are limited to 1-254 by
        // scanLine's range check, so they fit in a uint8_t.
        InstrumentLink link(line_.bus(), static_cast<uint8_t>(probe.address));
        FirmwareVersion firmware;
        // The return value is ignored; what happened is taken from the bus's last exchange
        // instead.
        link.readFirmware(firmware);
        const ExchangeReport& report = line_.bus().lastExchange();
        // Garbled replies are counted before the early return, even though they do not count as a
        // find.
        if (garbled(report.outcome)) ++garbledAt_[probe.baud];
        // Only a full answer or an exception counts as something found; silence and garbled
        // replies do not.
        if (report.outcome != Outcome::answered && report.outcome != Outcome::exception) return false;
        // The bar is cleared first so the found line is not printed over the progress text.
        bar_.clear();
        console_.out << "address " << probe.address
                     << (speeds_ ? ", " + std::to_string(probe.baud) + " baud" : std::string()) << ": "
                     << foundText(report, firmware) << std::endl;
        ++found_;
        if (console_.json != nullptr) {
            nlohmann::json found = {
                {"port", line_.choice().name}, {"address", probe.address}, {"outcome", foundOutcome(report, firmware)}};
            if (speeds_) found["baud"] = probe.baud;
            if (report.outcome == Outcome::exception)
                found["exception"] = report.exceptionCode;
            else
                found["firmware"] = firmwareText(firmware);
            console_.json->writeLine("found", std::move(found));
        }
        return true;
    }

    // Whether the last probe found the port itself gone (an adapter unplugged, a device that hung up),
    // not merely nobody answering: no later probe could be made.
    bool portFailed() const {
        // When interrupted, run's loop stops at its next signal check, and summary reports the
        // interruption rather than portDied.
        if (console_.wasInterrupted()) return false;  // a request a signal held back is no failure
        const ExchangeReport& report = line_.bus().lastExchange();
        return report.outcome == Outcome::notSent || report.readEnd == ReadEnd::lineFailed;
    }

    static std::string failureText(const ExchangeReport& report) {
        return report.readEnd == ReadEnd::lineFailed ? "the device hung up" : describe(report);
    }

    // For example, made 12, a plan of 254 and 3.04 s give "12 of 254 probes in 3.0 s".
    std::string probesText(std::size_t made, Clock::duration took) const {
        const double seconds = std::chrono::duration<double>(took).count();
        return std::to_string(made) + " of " + std::to_string(plan_.size()) + " probes in " +
               formatText("%.1f s", seconds);
    }

    // With --json: how far the scan came, beside the text for people.
    void recordResult(std::size_t made, Clock::duration took) {
        // Does nothing without --json. The "garbled" object is only present when some speed had
        // garbled replies.
        if (console_.json == nullptr) return;
        nlohmann::json& result = console_.json->result();
        result["port"] = line_.choice().name;
        result["probes"] = made;
        result["planned"] = plan_.size();
        result["found"] = found_;
        result["seconds"] = std::chrono::duration<double>(took).count();
        result["interrupted"] = console_.wasInterrupted();
        for (const auto& [baud, count] : garbledAt_) result["garbled"][std::to_string(baud)] = count;
    }

    std::string foundCount() const {
        // Uses the singular only for exactly one: "1 device found", but "0 devices found".
        return std::to_string(found_) + (found_ == 1 ? " device" : " devices") + " found";
    }

    // Records the JSON result first, so that "portFailed" lands in the same result object as the
    // probe totals.
    int portDied(std::size_t made, Clock::duration took) {
        recordResult(made, took);
        if (console_.json != nullptr) console_.json->result()["portFailed"] = true;
        return complain(console_, kExitLineFailure,
                        "scan stopped after " + probesText(made, took) + ": the port " + line_.choice().name +
                            " failed (" + failureText(line_.bus().lastExchange()) +
                            "). Check that the adapter is still plugged in; " + foundCount() + " before");
    }

    // An interruption is reported as a failure even when devices were found. Otherwise any find
    // gives kExitOk, and an empty scan fails with wiring and timing hints.
    int summary(const std::string& scanned, std::size_t made, Clock::duration took) {
        recordResult(made, took);
        const std::string probes = probesText(made, took);
        if (console_.wasInterrupted())
            return complain(console_, kExitLineFailure, "scan interrupted after " + probes + "; " + foundCount());
        if (found_ > 0) {
            console_.err << "scan: " << found_ << (found_ == 1 ? " device" : " devices") << " found on "
                         << line_.choice().name << " (" << probes << ")" << std::endl;
            return kExitOk;
        }
        std::string text = "nothing answered on " + line_.choice().name + " " + scanned + " (" + probes +
                           "). Check the wiring (RS-485 A and B, the common ground), that the instrument is "
                           "powered, and that the port is the adapter's (k54ctl ports). An instrument that begins "
                           "its answer later than --answer-ms (" +
                           std::to_string(options_.answerMs) + " ms) is missed: give a longer one for a slow line.";
        // One sentence per speed that had garbled replies, in rising order of baud because
        // garbledAt_ is a std::map.
        for (const auto& [baud, count] : garbledAt_)
            text += " Garbled replies came at " + std::to_string(baud) + " baud (" + std::to_string(count) +
                    "): something there answers with another framing than 8E1, or the line is noisy.";
        return complain(console_, kExitLineFailure, text);
    }

    Line& line_;
    const ScanOptions& options_;
    const std::vector<Probe>& plan_;
    Console& console_;
    ProgressBar bar_;
    bool speeds_;  // whether each probe's speed reaches the line (see scansSpeeds)
    uint32_t openBaud_ = 0;
    int found_ = 0;
    std::map<uint32_t, int> garbledAt_;
};

}  // namespace

int scanLine(const LineOptions& line, const ScanOptions& scan, Console& console) {
    // Checks the address range before any port is opened, so a bad --address costs no line access.
    const auto range = parseAddressRange(scan.addresses);
    if (!range)
        return complain(console, kExitUsage,
                        "--address '" + scan.addresses + "' is no address range: give A-B (or A), 1 <= A <= B <= 254");
    std::vector<uint32_t> speeds;
    for (const uint32_t baud : scan.speeds)  // a speed given twice is tried once, where it first stands
        if (std::ranges::find(speeds, baud) == speeds.end()) speeds.push_back(baud);
    // An empty list, or no --speed given at all, falls back to the default speed order.
    if (speeds.empty()) speeds.assign(kScanSpeedOrder.begin(), kScanSpeedOrder.end());
    const std::string addresses = "at addresses " + std::to_string(range->first) + "-" + std::to_string(range->last);
    return withLine(line, console, [&](Line& opened) {
        // Decided on the port that was actually opened, so the plan and the summary wording match
        // what the line can carry.
        if (scansSpeeds(opened.choice())) {
            const std::vector<Probe> plan = scanPlan(*range, speeds);
            return Scanner(opened, scan, plan, console).run(addresses + ", " + speedsText(speeds));
        }
        // The device server's line runs at the speed set on the device server itself: one pass over the
        // addresses, opened at the first speed (which reaches no line).
        console.err << "scan: over " << opened.choice().name
                    << " the line's speed is the device server's own setting, which this program cannot change: "
                       "only addresses are scanned"
                    << std::endl;
        // The first speed only opens the port; the device server keeps its own speed, so the scan
        // covers addresses alone.
        const std::vector<Probe> plan = scanPlan(*range, {speeds.front()});
        return Scanner(opened, scan, plan, console).run(addresses);
    });
}

}  // namespace k54::ctl
