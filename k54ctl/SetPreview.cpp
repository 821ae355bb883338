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
    if (!step.held.empty()) return false;
    if (!a.number) return valueOf(rows, a.row) == a.raw;
    const double asked = *a.number * kParamTemplate.at(static_cast<std::size_t>(a.row)).scale;
    return std::abs(asked - valueOf(rows, a.row)) <= 1e-9 * std::max(1.0, std::abs(asked));
}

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
    if (step.unchanged()) return text + " (unchanged: nothing to write)";
    if (const std::string resets = rowValues(rows, step.plan.sends, a.row); !resets.empty())
        text += "; reset " + resets;
    if (!step.held.empty()) text += "; held into the range: " + rowValues(rows, step.held, a.row);
    return text;
}

nlohmann::json stepJson(const ParamTable& rows, const Assignment& a, const SetStep& step, const char* outcome) {
    nlohmann::json entry = parameterJson(a.row);
    entry["outcome"] = step.unchanged() ? "unchanged" : outcome;
    entry["asked"] = a.text;
    entry["value"] = valueJson(rows, a.row, valueOf(rows, a.row));
    entry["as_asked"] = storedAsAsked(rows, a, step);
    nlohmann::json held = nlohmann::json::array();
    for (const int r : step.held) {
        nlohmann::json h = parameterJson(r);
        h["value"] = valueJson(rows, r, valueOf(rows, r));
        held.push_back(std::move(h));
    }
    entry["held"] = held;
    return entry;
}

void addParameter(Console& console, nlohmann::json entry) {
    if (console.json == nullptr) return;
    nlohmann::json& list = console.json->result()["parameters"];
    if (!list.is_array()) list = nlohmann::json::array();
    list.push_back(std::move(entry));
}

}  // namespace

void putSetStep(Console& console, const ParamTable& rows, const Assignment& assignment, const SetStep& step,
                const char* outcome) {
    if (console.json != nullptr) addParameter(console, stepJson(rows, assignment, step, outcome));
}

int previewSet(ReachedInstrument& instrument, const std::vector<Assignment>& assignments, const SetOptions& options) {
    Console& console = instrument.console();
    RegisterImage image{};
    if (instrument.link().readConfiguration(image) != 0) return instrument.exchangeFailed("reading the configuration");
    ParamTable rows = kParamTemplate;
    decodeRegisterImage(rows, image);
    int status = kExitOk;
    for (const Assignment& a : assignments) {
        if (isAddressOrSpeed(a.row)) {
            if (options.dryRun) console.out << keyOfRow(a.row) << " = " << a.text << " (written last)" << std::endl;
            continue;
        }
        const SetStep step = workOut(rows, a);
        if (step.conflict) {
            status = complain(console, kExitUsage, *step.conflict);
            continue;
        }
        if (options.dryRun) console.out << stepText(rows, a, step) << std::endl;
        putSetStep(console, rows, a, step, "would-write");
        if (options.strict && !step.unchanged() && !storedAsAsked(rows, a, step))
            status = complain(console, kExitUsage,
                              "--strict: " + std::string(keyOfRow(a.row)) + "=" + a.text +
                                  " would not be stored as asked: " + stepText(rows, a, step));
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
    if (console.json != nullptr && options.dryRun) console.json->result()["dry_run"] = true;
    return status;
}

}  // namespace k54::ctl
