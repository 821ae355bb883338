// commission PLAN.csv: a site's instruments, one plan row each, brought to their configuration files.
// The plan is checked whole, every file included, before anything is sent. Then for each row: the
// instrument is reached and its firmware checked, its configuration backed up, the file loaded (as
// load does it without --with-address: only what differs written, read back), and the result proved by
// a fresh read compared as diff compares. A progress line after each instrument, the summary table at
// the end, and the report (CSV and JSON) rewritten after every instrument. The plan stops at the first
// failure unless --keep-going; a signal ends it after the instrument in progress.
#include <chrono>
#include <ostream>
#include <streambuf>

#include "base/LocalTime.h"
#include "base/PathText.h"
#include "config/files/ParamKeys.h"
#include "config/instrument/Restore.h"
#include "k54ctl/Commands.h"
#include "k54ctl/CommissionReport.h"
#include "k54ctl/Comparison.h"
#include "k54ctl/ExitStatus.h"
#include "k54ctl/JsonResult.h"
#include "k54ctl/ReachedInstrument.h"

namespace k54::ctl {
namespace {

using Clock = std::chrono::steady_clock;

// Keeps nothing: a row's text for people, which the progress line sums up.
class DiscardBuffer : public std::streambuf {
protected:
    int_type overflow(int_type c) override { return traits_type::not_eof(c); }
    std::streamsize xsputn(const char*, std::streamsize count) override { return count; }
};

std::vector<std::string> keysOf(const std::vector<int>& rows) {
    std::vector<std::string> keys;
    for (const int r : rows) keys.emplace_back(keyOfRow(r));
    return keys;
}

std::string keyText(const std::vector<std::string>& keys) {
    std::string text;
    for (const std::string& key : keys) text += (text.empty() ? "" : ", ") + key;
    return text;
}

// One row's instrument, from reaching it to the proof.
class RowCommission {
public:
    RowCommission(RowResult& result, const CommissionOptions& options, Console& rowConsole)
        : r_(result), options_(options), console_(rowConsole) {}

    int run(ReachedInstrument& instrument) {
        r_.firmware = firmwareText(instrument.firmware());
        stage_ = "load";
        const RestoreReport report = restoreConfiguration(instrument.link(), r_.plan.target, restoreOptions());
        r_.written = keysOf(report.written);
        if (report.outcome != RestoreOutcome::Restored) return loadFailed(instrument, report);
        stage_ = "diff";
        RegisterImage held{};
        if (instrument.link().readConfiguration(held) != 0)
            return instrument.exchangeFailed("reading the configuration to compare it with " + r_.plan.file);
        std::vector<int> differing;
        for (const Difference& d : compareConfigurations(r_.plan.target, held, false).differing)
            differing.push_back(d.row);
        r_.differs = keysOf(differing);
        if (!differing.empty())
            return complain(console_, kExitLineFailure,
                            "the instrument holds other values than " + r_.plan.file + " for " + keyText(r_.differs));
        return kExitOk;
    }

    const std::string& stage() const { return stage_; }

private:
    RestoreOptions restoreOptions() {
        RestoreOptions options;
        options.withLink = false;
        options.backupFolder = options_.backupDir.empty() ? defaultBackupFolder() : pathFromUtf8(options_.backupDir);
        options.now = localCalendarTimeNow();
        options.backedUp = [this](const BackupOutcome& backup) { r_.backup = utf8Text(backup.path); };
        return options;  // no stop request: a signal ends the plan after this instrument, not inside it
    }

    int loadFailed(ReachedInstrument& instrument, const RestoreReport& report) {
        switch (report.outcome) {
            case RestoreOutcome::BackupFailed:
                stage_ = "backup";
                return complain(
                    console_, kExitLineFailure,
                    "cannot back up the instrument's configuration (" + report.backup.error + "): nothing written");
            case RestoreOutcome::WriteFailed:
                return instrument.exchangeFailed("writing " + std::string(keyOfRow(report.unwritten.front())));
            case RestoreOutcome::ReadBackFailed:
                stage_ = "read-back";
                return instrument.exchangeFailed("reading the configuration back");
            case RestoreOutcome::ReadBackDiffers: {
                stage_ = "read-back";
                std::vector<int> rows;
                for (const Difference& d : report.readBackDifferences) rows.push_back(d.row);
                r_.differs = keysOf(rows);
                return complain(
                    console_, kExitLineFailure,
                    "read back, the instrument holds other values than were written for " + keyText(r_.differs));
            }
            default:
                return instrument.exchangeFailed("reading the configuration");
        }
    }

    RowResult& r_;
    const CommissionOptions& options_;
    Console& console_;
    std::string stage_ = "connect";
};

class Commission {
public:
    Commission(const CommissionOptions& options, const LineOptions& line, Console& console)
        : options_(options), line_(line), console_(console) {}

    int run() {
        auto plan = readPlan(options_.plan, {options_.asIs});
        if (const auto* refusal = std::get_if<std::string>(&plan))
            return complain(console_, kExitUsage, *refusal + ": the plan is refused, nothing sent");
        for (PlanRow& row : std::get<std::vector<PlanRow>>(plan)) {
            RowResult result;
            result.plan = std::move(row);
            results_.push_back(std::move(result));
        }
        files_ = reportFiles(options_.plan, options_.report);
        if (const auto failed = writeReport(files_, options_.plan, results_, false))
            return complain(console_, kExitUsage, *failed + ": nothing sent");
        const int status = runRows();
        sayFailures();
        writeSummaryTable(console_.out, results_);
        console_.out << "report: " << utf8Text(files_.csv) << ", " << utf8Text(files_.json) << std::endl;
        putResult();
        return status;
    }

private:
    int runRows() {
        for (RowResult& result : results_) {
            if (console_.wasInterrupted()) return stoppedAt(result, "a signal");
            commissionRow(result);
            console_.out << progressLine(result, results_.size()) << std::endl;
            if (console_.json != nullptr) console_.json->writeLine("row", rowResultJson(result));
            if (const auto failed = writeReport(files_, options_.plan, results_, console_.wasInterrupted()))
                return complain(console_, kExitUsage, *failed);
            if (result.outcome != "passed" && !options_.keepGoing) return stoppedAt(result, "its failure");
        }
        return passedAll() ? kExitOk : kExitLineFailure;
    }

    bool passedAll() const {
        return std::ranges::all_of(results_, [](const RowResult& r) { return r.outcome == "passed"; });
    }

    // The plan ended early: the rows after `last` are not run, and the report says so.
    int stoppedAt(const RowResult& last, const std::string& why) {
        const int done = last.outcome == "not-run" ? last.plan.row - 1 : last.plan.row;
        if (done < static_cast<int>(results_.size()))
            complain(console_, kExitLineFailure,
                     "the plan stopped at " + why + " after row " + std::to_string(done) + " of " +
                         std::to_string(results_.size()) + ": rows " + std::to_string(done + 1) + " to " +
                         std::to_string(results_.size()) + " were not run" +
                         (why == "a signal" ? "" : " (--keep-going goes on after a failure)"));
        writeReport(files_, options_.plan, results_, console_.wasInterrupted());
        return kExitLineFailure;
    }

    // The rows that failed, named in one error, so that the result says which.
    void sayFailures() {
        std::string failed;
        int count = 0;
        for (const RowResult& r : results_)
            if (r.outcome == "failed") {
                failed += std::string(count++ == 0 ? "" : ", ") + "row " + std::to_string(r.plan.row) +
                          (r.plan.tag.empty() ? "" : " (" + r.plan.tag + ")") + " at " + r.stage;
            }
        if (count > 0)
            complain(console_, kExitLineFailure,
                     std::to_string(count) + " of " + std::to_string(results_.size()) + " failed: " + failed);
    }

    void commissionRow(RowResult& result) {
        DiscardBuffer discarded;
        std::ostream quiet(&discarded);
        Console rowConsole(quiet, console_.err);  // no signal: the instrument in progress is finished
        JsonResult said("commission", quiet);
        rowConsole.json = &said;
        LineOptions line = line_;
        line.port = result.plan.port;
        line.address = result.plan.address;
        line.baud = result.plan.baud;
        const auto start = Clock::now();
        RowCommission row(result, options_, rowConsole);
        const int status =
            withInstrument(line, rowConsole, [&row](ReachedInstrument& instrument) { return row.run(instrument); });
        result.seconds = std::chrono::duration<double>(Clock::now() - start).count();
        result.retries = said.result().value("retries", 0);
        result.outcome = status == kExitOk ? "passed" : "failed";
        if (status == kExitOk) return;
        result.stage = row.stage();
        if (result.stage == "connect" && said.result().contains("instrument")) {
            result.stage = "firmware";  // reached, but its firmware refused
            result.firmware = said.result()["instrument"]["firmware"];
        }
        if (!said.errors().empty()) result.message = said.errors().front()["text"];
    }

    void putResult() {
        if (console_.json == nullptr) return;
        nlohmann::json& result = console_.json->result();
        result["plan"] = options_.plan;
        result["report"] = {utf8Text(files_.csv), utf8Text(files_.json)};
        for (const char* outcome : {"passed", "failed", "not-run"})
            result[outcome == std::string("not-run") ? "not_run" : outcome] =
                std::ranges::count_if(results_, [&](const RowResult& r) { return r.outcome == outcome; });
    }

    const CommissionOptions& options_;
    const LineOptions& line_;
    Console& console_;
    std::vector<RowResult> results_;
    ReportFiles files_;
};

}  // namespace

int commissionSite(const LineOptions& line, const CommissionOptions& commission, Console& console) {
    return Commission(commission, line, console).run();
}

}  // namespace k54::ctl
