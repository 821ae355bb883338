/*
 * Turns a port that would not open, or a Modbus exchange that did not succeed, into one line for
 * standard error that names the port, says what went wrong and says what to check. openFailureText
 * starts with a "cannot open …" prefix that names the device and adds a reason chosen by the
 * failure's reason. exchangeFailureText first lets the channel's own trouble or a failed line
 * speak for the reply, and only then chooses by the report's outcome. The helpers in the unnamed
 * namespace serve openFailureText alone.
 */
#include "k54ctl/Diagnosis.h"

#include <cstring>

namespace k54::ctl {
namespace {

// The device goes in parentheses only when it is known and differs from the name: portName "COM33"
// with device "/dev/ttyUSB0" gives "COM33 (/dev/ttyUSB0)", while an empty device or "COM33" gives
// just "COM33".
std::string deviceNote(const OpenFailure& failure, const std::string& portName) {
    return failure.device.empty() || failure.device == portName ? portName : portName + " (" + failure.device + ")";
}

std::string systemReason(int error) {
    // An error of 0 means no errno was recorded, and strerror(0) would read as no error, so a
    // fixed phrase takes its place.
    return error == 0 ? "the system refused it" : std::string(std::strerror(error));
}

std::string holderText(const OpenFailure& failure) {
    // Without a holder's process id, only the lock file's word is reported. With one, holder 1234
    // named "logger" gives "process 1234 (logger) holds it (its lock file says so)".
    if (!failure.holder) return "another program holds it (its lock file says so)";
    std::string text = "process " + std::to_string(*failure.holder);
    if (!failure.holderName.empty()) text += " (" + failure.holderName + ")";
    return text + " holds it (its lock file says so)";
}

}  // namespace

std::string openFailureText(const OpenFailure& failure, const std::string& portName, uint32_t baud) {
    const std::string port = "cannot open " + deviceNote(failure, portName) + ": ";
    switch (failure.reason) {
        case OpenFailureReason::noSuchPort:
            return port +
                   "no device stands behind this number (no virtual port link, no device of the rule). "
                   "Run k54ctl ports to see the ports there are.";
        case OpenFailureReason::noSuchDevice:
            return port +
                   "the device is not there. Check that the adapter is plugged in; k54ctl ports lists "
                   "the ports there are.";
        case OpenFailureReason::noPermission:
            return port +
                   "permission denied. Add yourself to the group that may open serial ports "
                   "(sudo usermod -aG dialout \"$USER\") and log in again.";
        case OpenFailureReason::heldByProcess:
            return port + holderText(failure) + ". End that program, or choose another port.";
        case OpenFailureReason::busy:
            return port +
                   "another program has it open (the configurator k54, a terminal program, a logger). "
                   "Close that program, or choose another port.";
        case OpenFailureReason::notSerial:
            return port + "it is no serial port.";
        case OpenFailureReason::settingsRefused:
            // The baud put in the text is the speed that was asked for, so the user sees which
            // pairing of 8E1 and speed was refused.
            return port + "the device does not take 8E1 at " + std::to_string(baud) + " baud.";
        case OpenFailureReason::other:
            return port + systemReason(failure.systemError) + ".";
        case OpenFailureReason::hostNotFound:
            return port + "no such host (" + failure.systemText + "). Check the device server's name or address.";
        case OpenFailureReason::refused:
            return port + "the connection was refused (" + failure.systemText +
                   "): nothing listens at this TCP port. Check the device server's address, its port and that "
                   "it is in TCP server mode.";
        case OpenFailureReason::timedOut:
            return port + "no answer to the connection within its time limit (" + failure.systemText +
                   "). Check the device server's address, that it is powered and reachable from here.";
        case OpenFailureReason::noLineSettings:
            return port + "the device server does not take the line's settings over RFC 2217 (" + failure.systemText +
                   "). Set it to RFC 2217 mode, or use socket:// with its speed set on it.";
        // none falls out of the switch to the texts below, as does any reason not listed here.
        case OpenFailureReason::none:
            break;
    }
    // The system's own text is used when there is one, and otherwise a phrase saying no reason
    // came.
    if (!failure.systemText.empty()) return port + failure.systemText + ".";
    return port + "the system gave no reason.";
}

std::string exchangeFailureText(const std::string& what, const ExchangeReport& report, const LinePlace& place) {
    // Only outcomes that concern the instrument at its address add this place; notSent names just
    // the port.
    const std::string where = " from address " + std::to_string(place.address) + " at " + std::to_string(place.baud) +
                              " baud on " + place.port;
    const std::string head = what + ": " + describe(report);
    // The channel's trouble, such as a lost connection, replaces the description only when no
    // usable reply came (no reply, not sent, incomplete). A garbled or refused reply is still told
    // by its outcome.
    if (!place.trouble.empty() && (report.outcome == Outcome::noReply || report.outcome == Outcome::notSent ||
                                   report.outcome == Outcome::incomplete))
        return what + ": " + place.trouble + ", on " + place.port + ".";
    // A line that failed while the reply was awaited explains more than any outcome, so it is
    // checked before the switch.
    if (report.readEnd == ReadEnd::lineFailed)
        return what + ": the port " + place.port +
               " failed while the reply was awaited (the device went away). Check that the adapter is still "
               "plugged in; k54ctl ports lists the ports there are.";
    switch (report.outcome) {
        case Outcome::noReply:
            return head + where +
                   ". Check that the instrument has this address and speed (k54ctl scan finds them), the "
                   "wiring (RS-485 A and B, the common ground) and that the instrument is powered.";
        case Outcome::exception:
            return head + where + ": the instrument refused the request.";
        case Outcome::incomplete:
        case Outcome::badCrc:
        case Outcome::malformed:
            return head + where +
                   ": the reply came garbled. Check the speed, the wiring and its termination, and that the line "
                   "runs 8E1.";
        case Outcome::stranger:
        case Outcome::wrongFunction:
            return head + where +
                   ": another device answered. Check that no two instruments on the line share the address.";
        case Outcome::notSent:
            return head + " on " + place.port + ": the port failed. Check that the adapter is still plugged in.";
        // These outcomes get only the report's description and the place, with no advice.
        case Outcome::refused:
        case Outcome::answered:
        case Outcome::none:
            break;
    }
    return head + where + ".";
}

}  // namespace k54::ctl
