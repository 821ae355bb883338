/*
 * Polls the instrument's measured value on window timers and shows it with its unit. Start sets
 * the read timer to 500 ms and the lamp timer to 200 ms, sets the polling flag, and tells the
 * listener. Each poll flashes the lamp green, and the lamp timer's tick turns it back. A failed
 * read blanks the listener's value, stops polling and reports no answer.
 */
#include "config/operations/Measurement.h"

#include <chrono>
#include <optional>

#include "base/TextFormat.h"
#include "config/operations/StaleStatus.h"
#include "config/rules/MeasurementConversion.h"
#include "form/ControlNames.h"
#include "form/Status.h"

namespace k54 {
namespace {

void flashLamp(WindowSession& s) {
    s.form.setTimerEnabled(control::Timer_Mgr, true);
    s.form.setColour(control::Mgr_Id, kLampGreen);
}

// The value as the window shows it; a poll with no value when raw is nothing.
MeasurementPoll shownPoll(const WindowSession& s, std::optional<int32_t> raw) {
    return measurementPoll(s.k.params, raw, std::chrono::system_clock::now(), s.system.decimalSeparator);
}

void tellPolled(WindowSession& s, const MeasurementPoll& poll) {
    if (s.measurementListener) s.measurementListener->measurementPolled(poll);
}

void tellSwitched(WindowSession& s, bool on) {
    if (s.measurementListener) s.measurementListener->measurementSwitched(on);
}

}  // namespace

// The year is split into century and last two digits so each part prints with two places: tm_year
// 124 gives 2024, written as «20» then «24».
std::string clockText(const std::tm& time) {
    const int year = time.tm_year + 1900;
    return formatText("%02d%02d-%02d-%02d   %02d:%02d:%02d", year / 100, year % 100, time.tm_mon + 1, time.tm_mday,
                      time.tm_hour, time.tm_min, time.tm_sec);
}

void startMeasurementPoll(WindowSession& s) {
    s.form.setTimerInterval(control::Timer_ReadMg, 500);
    s.form.setTimerInterval(control::Timer_Mgr, 200);
    // Only the read timer starts here; the lamp timer is enabled by each poll's flash.
    s.form.setTimerEnabled(control::Timer_ReadMg, true);
    s.k.setLinkFlags(kLinkPolling);
    tellSwitched(s, true);
}

void stopMeasurementPoll(WindowSession& s) {
    s.form.setTimerEnabled(control::Timer_ReadMg, false);
    s.k.clearLinkFlags(kLinkPolling);
    s.form.setText(control::sMgr, " ");
    s.form.setText(control::sUnt, " ");
    s.form.setChecked(control::Mgr_En, false);
    tellSwitched(s, false);
}

// Returns whether the read succeeded; the lamp flashes in both cases.
bool pollMeasurement(WindowSession& s) {
    int32_t raw = 0;
    const bool read = instrumentLink(s).readMeasurement(raw) == 0;
    if (read) {
        const MeasurementPoll poll = shownPoll(s, raw);
        s.form.setText(control::sMgr, poll.text);
        s.form.setText(control::sUnt, poll.unit);
        tellPolled(s, poll);
        reportAnswerAfterFailure(s);
    } else {
        // The listener gets an empty poll before polling stops, so it never keeps showing the last
        // value.
        tellPolled(s, shownPoll(s, std::nullopt));
        stopMeasurementPoll(s);
        // Polling stops either way; the status line and the log tell the operator why the value went
        // blank (the status line would otherwise still say the instrument is connected).
        reportStatus(s.form, kNoAnswer);
    }
    flashLamp(s);
    return read;
}

// The lamp timer's end: the lamp goes back to the button colour, and the timer waits for the next
// flash.
void endPollBlink(WindowSession& s) {
    s.form.setColour(control::Mgr_Id, kButtonFace);
    s.form.setTimerEnabled(control::Timer_Mgr, false);
}

void showClock(WindowSession& s) {
    // Skipped when no local-time source is set.
    if (s.system.localTime) s.form.setText(control::RealTime, clockText(s.system.localTime()));
}

}  // namespace k54
