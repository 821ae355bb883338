#pragma once
// What commissioning did to each instrument of a plan: the progress line after each, the summary table
// at the end, and the report files (CSV and JSON) that keep it, rewritten after every instrument so that
// they hold what was done however the run ends.
#include <filesystem>
#include <nlohmann/json.hpp>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "k54ctl/CommissionPlan.h"

namespace k54::ctl {

struct RowResult {
    PlanRow plan;
    std::string outcome = "not-run";  // "passed", "failed" or "not-run"
    std::string stage;                // where it failed: "connect", "firmware", "backup", "load", "read-back", "diff"
    std::string firmware;
    std::string backup;                // the backup's path, once taken
    std::vector<std::string> written;  // the keys written
    std::vector<std::string> differs;  // the keys that still differ from the file
    std::string message;               // the first error said
    double seconds = 0;
    int retries = 0;  // the requests sent again (--retries)
};

struct ReportFiles {
    std::filesystem::path csv, json;
};

// BASE.csv and BASE.json; BASE by default the plan's name with "-report", beside it.
ReportFiles reportFiles(const std::string& planFile, const std::string& base);

// Writes both files whole; the system's reason when one could not be written.
std::optional<std::string> writeReport(const ReportFiles& files, const std::string& planFile,
                                       const std::vector<RowResult>& rows, bool interrupted);

// A row's result as the JSON report and the --json lines give it.
nlohmann::json rowResultJson(const RowResult& row);
// "[3/10] row 3 «pump-3» COM4 address 17 at 9600 baud: passed (…)"
std::string progressLine(const RowResult& row, std::size_t total);
// The summary table, a row an instrument, and the count of each outcome.
void writeSummaryTable(std::ostream& out, const std::vector<RowResult>& rows);

}  // namespace k54::ctl
