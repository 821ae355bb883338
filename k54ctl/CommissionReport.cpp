/*
 * Turns commissioning results into text for people and into report files. reportFiles works out
 * the two paths, and writeReport rewrites the CSV from csvText and then the JSON from jsonText,
 * which holds rowResultJson for each row plus the outcome counts. progressLine and
 * writeSummaryTable give the lines people read. The counts and the line shapes depend on outcome
 * being exactly "passed", "failed" or "not-run".
 */
#include "k54ctl/CommissionReport.h"

#include <fstream>
#include <nlohmann/json.hpp>

#include "base/PathText.h"
#include "base/TextFormat.h"
#include "k54ctl/CsvFields.h"
#include "k54ctl/JsonResult.h"
#include "k54ctl/TextTable.h"

namespace k54::ctl {
namespace {

// Puts the separator only between keys, so an empty list gives an empty string and a single key
// comes back alone.
std::string joined(const std::vector<std::string>& keys, const std::string& apart) {
    std::string text;
    for (const std::string& key : keys) text += (text.empty() ? "" : apart) + key;
    return text;
}

std::string csvText(const std::vector<RowResult>& rows) {
    // The header's order must match the order of the cells built below; each key list becomes one
    // cell, joined by spaces.
    std::string text = csvLine({"row", "tag", "port", "address", "baud", "file", "firmware", "outcome", "stage",
                                "backup", "written", "differs", "message", "seconds", "retries"}) +
                       "\n";
    for (const RowResult& r : rows)
        text += csvLine({std::to_string(r.plan.row), r.plan.tag, r.plan.port, std::to_string(r.plan.address),
                         std::to_string(r.plan.baud), r.plan.file, r.firmware, r.outcome, r.stage, r.backup,
                         joined(r.written, " "), joined(r.differs, " "), r.message, formatText("%.2f", r.seconds),
                         std::to_string(r.retries)}) +
                "\n";
    return text;
}

}  // namespace

// Keeps written and differs as JSON arrays rather than the CSV's space-joined text, and seconds
// unrounded.
nlohmann::json rowResultJson(const RowResult& r) {
    return {{"row", r.plan.row},    {"tag", r.plan.tag},    {"port", r.plan.port},    {"address", r.plan.address},
            {"baud", r.plan.baud},  {"file", r.plan.file},  {"firmware", r.firmware}, {"outcome", r.outcome},
            {"stage", r.stage},     {"backup", r.backup},   {"written", r.written},   {"differs", r.differs},
            {"message", r.message}, {"seconds", r.seconds}, {"retries", r.retries}};
}

namespace {

std::size_t counted(const std::vector<RowResult>& rows, const std::string& outcome) {
    return static_cast<std::size_t>(
        std::ranges::count_if(rows, [&](const RowResult& r) { return r.outcome == outcome; }));
}

std::string jsonText(const std::string& planFile, const std::vector<RowResult>& rows, bool interrupted) {
    nlohmann::json list = nlohmann::json::array();
    for (const RowResult& r : rows) list.push_back(rowResultJson(r));
    const nlohmann::json report = {{"format", "k54ctl-commission-report"},
                                   {"version", kResultVersion},
                                   {"plan", planFile},
                                   {"passed", counted(rows, "passed")},
                                   {"failed", counted(rows, "failed")},
                                   {"not_run", counted(rows, "not-run")},
                                   {"interrupted", interrupted},
                                   {"rows", list}};
    // Indented by two spaces, with non-ASCII text left unescaped; invalid UTF-8 in any text is
    // replaced rather than making dump throw.
    return report.dump(2, ' ', false, nlohmann::json::error_handler_t::replace) + "\n";
}

std::optional<std::string> written(const std::filesystem::path& path, const std::string& text) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    // Checking the flush as well as the write catches a failure of the buffered bytes; success
    // returns nothing.
    if (out << text && out.flush()) return std::nullopt;
    return "cannot write " + utf8Text(path);
}

}  // namespace

ReportFiles reportFiles(const std::string& planFile, const std::string& base) {
    std::filesystem::path stem = pathFromUtf8(base);
    if (base.empty()) {
        const std::filesystem::path plan = pathFromUtf8(planFile);
        // E.g. the plan "site/plan.csv" with no base gives "site/plan-report.csv" and
        // "site/plan-report.json".
        stem = plan.parent_path() / (plan.stem().native() + pathFromUtf8("-report").native());
    }
    // Extensions are appended to the native string, not swapped in, so a base of "r.txt" gives
    // "r.txt.csv" and "r.txt.json".
    return {stem.native() + pathFromUtf8(".csv").native(), stem.native() + pathFromUtf8(".json").native()};
}

std::optional<std::string> writeReport(const ReportFiles& files, const std::string& planFile,
                                       const std::vector<RowResult>& rows, bool interrupted) {
    // The CSV goes first; when it fails, the JSON is not attempted and the CSV's reason is
    // returned.
    if (auto failed = written(files.csv, csvText(rows))) return failed;
    return written(files.json, jsonText(planFile, rows, interrupted));
}

std::string progressLine(const RowResult& r, std::size_t total) {
    std::string line = "[" + std::to_string(r.plan.row) + "/" + std::to_string(total) + "] " +
                       (r.plan.tag.empty() ? "" : r.plan.tag + ": ") + r.plan.port + " address " +
                       std::to_string(r.plan.address) + " at " + std::to_string(r.plan.baud) + " baud: " + r.outcome;
    // E.g. 2 retries give ", 2 sent again", which ends the parenthesis of a passed row: "...
    // passed (firmware X, written: a, b, 2 sent again)".
    const std::string again = r.retries == 0 ? "" : ", " + std::to_string(r.retries) + " sent again";
    if (r.outcome == "passed")
        return line + " (firmware " + r.firmware +
               ", written: " + (r.written.empty() ? "none" : joined(r.written, ", ")) + again + ")";
    // Every other outcome, not-run included, takes this form; substr(2) drops the leading ", " so
    // the retries stand in their own parentheses, e.g. "... failed at load: no reply (2 sent
    // again)".
    return line + " at " + r.stage + ": " + r.message + (again.empty() ? "" : " (" + again.substr(2) + ")");
}

void writeSummaryTable(std::ostream& out, const std::vector<RowResult>& rows) {
    TextTable table;
    table.addRow({"row", "tag", "port", "address", "baud", "firmware", "outcome", "detail"});
    for (const RowResult& r : rows) {
        // Passed rows show how many keys were written, failed rows their stage and any keys still
        // differing, and not-run rows nothing.
        const std::string detail = r.outcome == "passed" ? std::to_string(r.written.size()) + " written"
                                   : r.outcome == "failed"
                                       ? r.stage + (r.differs.empty() ? "" : ": " + joined(r.differs, ", "))
                                       : "";
        table.addRow({std::to_string(r.plan.row), r.plan.tag, r.plan.port, std::to_string(r.plan.address),
                      std::to_string(r.plan.baud), r.firmware, r.outcome, detail});
    }
    table.write(out);
    // std::endl flushes the totals at once.
    out << rows.size() << " instruments: " << counted(rows, "passed") << " passed, " << counted(rows, "failed")
        << " failed, " << counted(rows, "not-run") << " not run" << std::endl;
}

}  // namespace k54::ctl
