/*
 * Works every assignment out on a copy of the configuration read from the instrument, before
 * anything is sent, and turns the result into text and into entries of the JSON result's
 * "parameters" array. previewSet reads and decodes the register image, then runs workOut on one
 * table assignment by assignment, so each sees what the earlier ones stored, reset or held. Under
 * --dry-run it prints each step, and under --strict or on a conflict it refuses the whole set. The
 * put functions add entries for assignments as set writes them. Every JSON entry is added only
 * when console.json is set.
 */
#include "k54ctl/SetPreview.h"

#include <cmath>

#include "config/files/ParamKeys.h"
#include "k54ctl/ExitStatus.h"
#include "k54ctl/JsonResult.h"
#include "k54ctl/JsonValues.h"
#include "k54ctl/ParameterText.h"

namespace k54::ctl {
namespace {

bool isAddressOrSpeed(int row) {
    return row == row::Adr || row == row::Spd;
}

int32_t valueOf(const ParamTable& rows, int row) {
    return rows.at(static_cast<std::size_t>(row)).value;
}

// Whether the row now holds exactly what the assignment asked, and nothing else was held for it.
bool storedAsAsked(const ParamTable& rows, const Assignment& a, const SetStep& step) {
    // A setpoint or hysteresis held into the range makes the step not as asked, even when the
    // assigned row itself matches.
    if (!step.held.empty()) return false;
    if (!a.number) return valueOf(rows, a.row) == a.raw;
    // The asked number is scaled to register units by the row's template scale. The tolerance is
    // relative (1e-9, never below 1e-9 absolute), so 32.0 at scale 10 still matches a stored 320
    // despite floating-point error.
    const double asked = *a.number * kParamTemplate.at(static_cast<std::size_t>(a.row)).scale;
    return std::abs(asked - valueOf(rows, a.row)) <= 1e-9 * std::max(1.0, std::abs(asked));
}

// The assigned row is left out here because stepText already names it first.
std::string rowValues(const ParamTable& rows, const std::vector<int>& list, int leaveOut) {
    std::string text;
    for (const int r : list)
        if (r != leaveOut)
            text += (text.empty() ? "" : ", ") + std::string(keyOfRow(r)) + " = " +
                    valueWithUnit(rows, r, valueOf(rows, r));
    return text;
}

// "US_2 = 320.0 Ом (5000 is outside ...); reset ...; held into the range: ...", as set says it.
std::string stepText(const ParamTable& rows, const Assignment& a, const SetStep& step) {
    std::string text =
        std::string(keyOfRow(a.row)) + " = " + valueWithUnit(rows, a.row, valueOf(rows, a.row)) + step.notes;
    // Unchanged means no writes and no conflict, so nothing reset or held is listed.
    if (step.unchanged()) return text + " (unchanged: nothing to write)";
    // Rows in plan.writes other than the assigned one are what the change reset.
    if (const std::string resets = rowValues(rows, step.plan.writes, a.row); !resets.empty())
        text += "; reset " + resets;
    if (!step.held.empty()) text += "; held into the range: " + rowValues(rows, step.held, a.row);
    return text;
}

nlohmann::json heldJson(const ParamTable& rows, const std::vector<int>& held) {
    nlohmann::json list = nlohmann::json::array();
    for (const int r : held) {
        nlohmann::json h = parameterJson(r);
        h["value"] = valueJson(rows, r, valueOf(rows, r));
        list.push_back(std::move(h));
    }
    return list;
}

nlohmann::json outcomeJson(const ParamTable& rows, const Assignment& a, const std::string& outcome) {
    nlohmann::json entry = parameterJson(a.row);
    entry["outcome"] = outcome;
    entry["asked"] = a.text;
    entry["value"] = valueJson(rows, a.row, valueOf(rows, a.row));
    return entry;
}

nlohmann::json stepJson(const ParamTable& rows, const Assignment& a, const SetStep& step, const char* outcome) {
    nlohmann::json entry = outcomeJson(rows, a, step.unchanged() ? "unchanged" : outcome);
    entry["as_asked"] = storedAsAsked(rows, a, step);
    entry["held"] = heldJson(rows, step.held);
    return entry;
}

// The address or the speed as it would be written last: the rows' value replaced by the asked one.
nlohmann::json linkJson(const ParamTable& rows, const Assignment& a) {
    ParamTable after = rows;
    after.at(static_cast<std::size_t>(a.row)).value = a.raw;
    // The outcome compares the value as read with the asked raw value; the entry shows the asked
    // value.
    nlohmann::json entry = outcomeJson(after, a, valueOf(rows, a.row) == a.raw ? "unchanged" : "would-write");
    entry["as_asked"] = true;
    entry["held"] = nlohmann::json::array();
    return entry;
}

// The first use creates "parameters" as an array, replacing whatever non-array value was there.
// Callers must have console.json set.
nlohmann::json& parameterList(Console& console) {
    nlohmann::json& list = console.json->result()["parameters"];
    if (!list.is_array()) list = nlohmann::json::array();
    return list;
}

void addParameter(Console& console, nlohmann::json entry) {
    if (console.json != nullptr) parameterList(console).push_back(std::move(entry));
}

}  // namespace

void putSetStep(Console& console, const ParamTable& rows, const Assignment& assignment, const SetStep& step,
                const char* outcome) {
    if (console.json != nullptr) addParameter(console, stepJson(rows, assignment, step, outcome));
}

void putSetOutcome(Console& console, const ParamTable& rows, const Assignment& assignment, const std::string& outcome) {
    if (console.json == nullptr) return;
    nlohmann::json entry = outcomeJson(rows, assignment, outcome);
    // Only these outcomes mean the row holds what was worked out. With an empty SetStep, as_asked
    // depends on the stored value alone. Other outcomes carry neither as_asked nor held.
    if (outcome == "written" || outcome == "unchanged") {
        entry["as_asked"] = storedAsAsked(rows, assignment, SetStep{});
        entry["held"] = nlohmann::json::array();
    }
    addParameter(console, std::move(entry));
}

void putHeldAfter(Console& console, const ParamTable& rows, const std::vector<int>& held) {
    if (console.json == nullptr || held.empty()) return;
    nlohmann::json& list = parameterList(console);
    // With no entry to attach them to, the held rows are dropped. Otherwise they join the last
    // entry, which can no longer count as stored as asked.
    if (list.empty()) return;
    for (nlohmann::json& h : heldJson(rows, held)) list.back()["held"].push_back(std::move(h));
    list.back()["as_asked"] = false;
}

int previewSet(ReachedInstrument& instrument, const std::vector<Assignment>& assignments, const SetOptions& options) {
    Console& console = instrument.console();
    RegisterImage image{};
    if (instrument.link().readConfiguration(image) != 0) return instrument.exchangeFailed("reading the configuration");
    ParamTable rows = kParamTemplate;
    decodeRegisterImage(rows, image);
    // before keeps the configuration as read, for the address, the speed and not-written entries.
    // rows accumulates the assignments.
    const ParamTable before = rows;
    int status = kExitOk;
    // Each assignment's entry in the JSON result, in the order given; null where it was not worked out
    // (after a new input type) or has no room (then "not-written").
    std::vector<nlohmann::json> entries(assignments.size());
    for (std::size_t i = 0; i < assignments.size(); ++i) {
        const Assignment& a = assignments[i];
        if (isAddressOrSpeed(a.row)) {
            if (options.dryRun) console.out << keyOfRow(a.row) << " = " << a.text << " (written last)" << std::endl;
            // The address and speed never enter rows, so later assignments are worked out without
            // them.
            entries[i] = linkJson(before, a);
            continue;
        }
        const SetStep step = workOut(rows, a);
        // A conflict leaves rows as they were. The loop goes on so every conflict is said, and
        // status keeps complain's result.
        if (step.conflict) {
            status = complain(console, kExitUsage, *step.conflict);
            entries[i] = outcomeJson(before, a, "not-written");
            continue;
        }
        if (options.dryRun) console.out << stepText(rows, a, step) << std::endl;
        entries[i] = stepJson(rows, a, step, "would-write");
        // An unchanged step never trips --strict.
        if (options.strict && !step.unchanged() && !storedAsAsked(rows, a, step))
            status = complain(console, kExitUsage,
                              "--strict: " + std::string(keyOfRow(a.row)) + "=" + a.text +
                                  " would not be stored as asked: " + stepText(rows, a, step));
        // Later assignments depend on the input type the instrument reports back, so they are not
        // worked out here and their entries stay null.
        if (step.plan.readBack) {
            console.out << "  the assignments after it are worked out once the new input type is read back"
                        << std::endl;
            break;
        }
    }
    if (status != kExitOk)
        complain(console, status, "nothing written");
    else if (options.dryRun)
        console.out << "nothing written (--dry-run)" << std::endl;
    if (console.json == nullptr) return status;
    // Entries go out in the order given; null ones, those after a read-back, are skipped.
    // Not-written conflicts are kept.
    if (options.dryRun) {
        console.json->result()["dry_run"] = true;
        for (nlohmann::json& entry : entries)
            if (!entry.is_null()) addParameter(console, std::move(entry));
        return status;
    }
    // Refused: every assignment not written, with what it holds and, where that was worked out, what it
    // would have stored.
    if (status != kExitOk)
        for (std::size_t i = 0; i < assignments.size(); ++i) {
            nlohmann::json entry = outcomeJson(before, assignments[i], "not-written");
            // would_be, as_asked and held are copied only where a step was worked out and had
            // room.
            if (!entries[i].is_null() && entries[i]["outcome"] != "not-written") {
                entry["would_be"] = entries[i]["value"];
                entry["as_asked"] = entries[i]["as_asked"];
                entry["held"] = entries[i]["held"];
            }
            addParameter(console, std::move(entry));
        }
    // When set may go on without --dry-run, nothing is added to the JSON here; the put functions
    // add the entries as values are written.
    return status;
}

}  // namespace k54::ctl
