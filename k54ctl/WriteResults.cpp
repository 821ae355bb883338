/*
 * Turns the reports of load, load --dry-run, factory and password writes into fields of the
 * console's JSON result, and does nothing when no JSON result is attached. Each row becomes an
 * entry built by outcome(): the parameter's fields from parameterJson, an outcome word and, except
 * for the password row, its value as the file or the factory table gives it. Load and dry run add
 * the link rows held back without --with-address as "left-out", and a list of the keys whose value
 * already matched. The load and factory writers call putBackup themselves, so the backup path sits
 * beside their rows.
 */
#include "k54ctl/WriteResults.h"

#include <algorithm>
#include <functional>

#include "base/PathText.h"
#include "config/files/ParamKeys.h"
#include "k54ctl/JsonResult.h"
#include "k54ctl/JsonValues.h"
#include "modbus/K54mdb.h"

namespace k54::ctl {
namespace {

nlohmann::json outcome(const ParamTable& rows, int row, int32_t raw, const std::string& what) {
    nlohmann::json entry = parameterJson(row);
    entry["outcome"] = what;
    if (!isPasswordRow(row)) entry["value"] = valueJson(rows, row, raw);  // the password is never shown
    return entry;
}

bool contains(const std::vector<int>& rows, int row) {
    return std::ranges::find(rows, row) != rows.end();
}

std::string readBackText(RestoreOutcome outcome) {
    switch (outcome) {
        case RestoreOutcome::Restored:
            return "same";
        case RestoreOutcome::ReadBackDiffers:
            return "differs";
        case RestoreOutcome::ReadBackFailed:
            return "failed";
        // Any other outcome, a failed write or a failed read among them, is reported as no
        // read-back.
        default:
            return "not-read";
    }
}

// The link rows that differ but stay as they are without --with-address.
void addLeftOut(nlohmann::json& list, const RegisterImage& current, const RegisterImage& target, bool withAddress) {
    // With --with-address the link rows are part of the plan itself, so none are left out.
    // Otherwise the plan is rebuilt with link rows allowed and kept to those rows, giving the ones
    // that only the flag would write.
    if (withAddress) return;
    const ParamTable rows = rowsOf(target);
    for (const int r : restorePlan(current, target, true))
        if (isLinkRow(r)) list.push_back(outcome(rows, r, valueInImage(target, r), "left-out"));
}

// The keys whose value the instrument already held: every row but the password (never written) for
// which `same` holds.
nlohmann::json unchangedKeys(const std::function<bool(int)>& same) {
    nlohmann::json keys = nlohmann::json::array();
    for (int r = 0; r < kParamCount; ++r)
        if (!isPasswordRow(r) && same(r)) keys.push_back(std::string(keyOfRow(r)));
    return keys;
}

}  // namespace

void putBackup(Console& console, const BackupOutcome& backup) {
    if (console.json != nullptr && backup.written()) console.json->result()["backup"] = utf8Text(backup.path);
}

void putLoadResult(Console& console, const RegisterImage& target, const RestoreReport& report, bool withAddress) {
    if (console.json == nullptr) return;
    nlohmann::json& result = console.json->result();
    const ParamTable rows = rowsOf(target);
    // A write that got no reply may still have reached the instrument, so its row is reported as
    // sent without a reply rather than refused.
    const bool unanswered = report.outcome == RestoreOutcome::WriteFailed && report.modbusResult == kNoReply;
    nlohmann::json list = nlohmann::json::array();
    // For each planned row: written if it is listed as written; otherwise, on a failed write, the
    // first unwritten row is the one the write stopped at. It is marked sent-no-reply without a
    // reply and refused when an exception came. Example: planned 4, 7, 9, written 4, unwritten 7,
    // 9, no reply gives 4 written, 7 sent-no-reply, 9 not-written.
    for (const int r : report.planned) {
        std::string what = "not-written";
        if (contains(report.written, r))
            what = "written";
        else if (unanswered && !report.unwritten.empty() && report.unwritten.front() == r)
            what = "sent-no-reply";
        else if (report.outcome == RestoreOutcome::WriteFailed && report.unwritten.front() == r)
            what = "refused";
        list.push_back(outcome(rows, r, valueInImage(target, r), what));
    }
    // Left-out rows are judged against the read-back, so a load that read nothing back lists none.
    if (report.readBack) addLeftOut(list, *report.readBack, target, withAddress);
    result["parameters"] = list;
    // Once the configuration was read: what was not planned held the file's value already (the address,
    // speed and protocol without --with-address only where the read-back shows them equal).
    if (report.outcome != RestoreOutcome::ReadFailed)
        result["unchanged"] = unchangedKeys([&](int r) {
            // A planned row never counts as unchanged, whatever its outcome. Without
            // --with-address, a link row counts only when a read-back exists and holds the file's
            // value.
            if (contains(report.planned, r)) return false;
            if (!isLinkRow(r) || withAddress) return true;
            return report.readBack && valueInImage(*report.readBack, r) == valueInImage(target, r);
        });
    result["read_back"] = readBackText(report.outcome);
    putBackup(console, report.backup);
}

void putDryRunResult(Console& console, const RegisterImage& current, const RegisterImage& target, bool withAddress) {
    if (console.json == nullptr) return;
    const ParamTable rows = rowsOf(target);
    nlohmann::json list = nlohmann::json::array();
    for (const int r : restorePlan(current, target, withAddress))
        list.push_back(outcome(rows, r, valueInImage(target, r), "would-write"));
    addLeftOut(list, current, target, withAddress);
    console.json->result()["parameters"] = list;
    console.json->result()["unchanged"] =
        unchangedKeys([&](int r) { return valueInImage(current, r) == valueInImage(target, r); });
    console.json->result()["dry_run"] = true;
}

void putFactoryResult(Console& console, const FactoryWriteReport& report, const BackupOutcome& backup) {
    if (console.json == nullptr) return;
    ParamTable rows = kParamTemplate;
    for (ParamRow& row : rows) row.value = row.factoryValue;
    // end is the first row not reached: the unanswered row, else the row where writing stopped,
    // else past the last row. Example: unanswered 5 makes rows 0 to 4 written, 5 sent-no-reply and
    // 6 onward not-written. A row in refused overrides written.
    const int end = report.unanswered ? *report.unanswered : report.stoppedAt.value_or(kParamCount);
    nlohmann::json list = nlohmann::json::array();
    for (int r = 0; r < kParamCount; ++r) {
        std::string what = r < end ? "written" : "not-written";
        if (contains(report.refused, r)) what = "refused";
        if (report.unanswered == r) what = "sent-no-reply";
        list.push_back(outcome(rows, r, rows.at(static_cast<std::size_t>(r)).value, what));
    }
    console.json->result()["parameters"] = list;
    putBackup(console, backup);
}

void putPasswordResult(Console& console, bool reset, uint8_t modbusResult) {
    if (console.json == nullptr) return;
    // modbusResult follows mBus: 0 for the normal reply, kNoReply for no usable reply, and any
    // other value is an exception code.
    const std::string what = modbusResult == 0 ? "written" : modbusResult == kNoReply ? "sent-no-reply" : "refused";
    console.json->result()["password"] = {{"reset", reset}, {"outcome", what}};
}

}  // namespace k54::ctl
