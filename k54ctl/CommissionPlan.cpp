/*
 * Reads a commissioning plan from a CSV file into checked rows, stopping at the first problem.
 * readPlan opens the file and bounds its size. rowsOf reads the header through columnsOf to learn
 * each column's position, then turns each non-blank line into a PlanRow with a fresh RowReader,
 * which checks the port, address, speed and configuration file cell by cell. Every check throws a
 * PlanError, which readPlan alone catches and turns into text that starts with the plan's name, so
 * the caller gets either all rows or one message.
 */
#include "k54ctl/CommissionPlan.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <fstream>
#include <map>
#include <optional>

#include "base/PathText.h"
#include "config/files/ConfigFile.h"
#include "config/files/ConfigProblems.h"
#include "k54ctl/CsvFields.h"
#include "k54ctl/Line.h"
#include "serial/K54com.h"

namespace k54::ctl {
namespace {

// The only names a header may use; their order in the file is free, since columnsOf records each
// name's position.
constexpr std::array<std::string_view, 5> kColumns{"port", "address", "baud", "file", "tag"};
// Plans larger than 1,048,576 bytes are refused before any line is parsed.
constexpr std::size_t kLargestPlan = 1 << 20;

// Carries the first problem's message out of the parsing helpers up to readPlan.
struct PlanError {
    std::string text;
};

std::optional<int> wholeNumber(const std::string& text) {
    int value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // from_chars takes no leading '+' or spaces and stops at the first non-digit, so "12a", " 12"
    // and "" all give nothing rather than a partial value; a number too large for int is refused
    // as well.
    if (error != std::errc{} || end != text.data() + text.size() || text.empty()) return std::nullopt;
    return value;
}

// Where each column stands in a row: from the header, which must name port, address, baud and file
// (tag may be left out), each once, and nothing else.
std::map<std::string, std::size_t> columnsOf(const std::vector<std::string>& header) {
    std::map<std::string, std::size_t> at;
    for (std::size_t i = 0; i < header.size(); ++i) {
        const std::string& name = header[i];
        if (std::ranges::find(kColumns, name) == kColumns.end())
            throw PlanError{"line 1: column '" + name + "' is not one of port,address,baud,file,tag"};
        // emplace fails on a name already seen, which is how a repeated column is caught.
        if (!at.emplace(name, i).second) throw PlanError{"line 1: column '" + name + "' is there twice"};
    }
    // Only tag may be absent: a header of port,address,baud,file passes, while one without baud is
    // refused here.
    for (const std::string_view needed : {"port", "address", "baud", "file"})
        if (!at.contains(std::string(needed)))
            throw PlanError{"line 1: the header has no column '" + std::string(needed) +
                            "' (the header is port,address,baud,file,tag)"};
    return at;
}

class RowReader {
public:
    // Holds references to the folder and options, so it must not outlive them; rowsOf builds one
    // as a temporary for each row, with the row and line numbers that every refusal quotes.
    RowReader(const std::filesystem::path& folder, const PlanOptions& options, int row, int line)
        : folder_(folder), options_(options), row_(row), line_(line) {}

    PlanRow read(const std::vector<std::string>& fields, const std::map<std::string, std::size_t>& at) {
        // An absent column (only tag can be) reads as empty; a present one indexes within range
        // because rowsOf has already matched the row's field count to the header's.
        const auto cell = [&](const std::string& column) {
            const auto where = at.find(column);
            return where == at.end() ? std::string{} : fields.at(where->second);
        };
        PlanRow row;
        row.row = row_;
        row.line = line_;
        // Cells are checked in the order port, address, baud, file, so a row with several bad
        // cells names the first of these.
        row.port = port(cell("port"));
        row.address = number("address", cell("address"), 1, 247);
        row.baud = baud(cell("baud"));
        row.file = cell("file");
        // std::filesystem's operator/ lets an absolute file name replace the folder instead of
        // being joined to it.
        row.path = folder_ / pathFromUtf8(row.file);
        row.target = configuration(row.file, row.path);
        row.tag = cell("tag");
        return row;
    }

private:
    [[noreturn]] void refuse(const std::string& column, const std::string& text) const {
        throw PlanError{"row " + std::to_string(row_) + " (line " + std::to_string(line_) + "), column " + column +
                        ": " + text};
    }

    std::string port(const std::string& text) const {
        if (text.empty()) refuse("port", "no port given");
        LineOptions options;
        options.port = text;
        // choosePort yields either a refusal text or a PortChoice; the chosen name is kept, so the
        // duplicate check in rowsOf compares ports in one form.
        const auto chosen = choosePort(options);
        if (const auto* refusal = std::get_if<std::string>(&chosen)) refuse("port", *refusal);
        return std::get<PortChoice>(chosen).name;  // "4" and "COM4" are one port
    }

    int number(const std::string& column, const std::string& text, int low, int high) const {
        const auto value = wholeNumber(text);
        // Text that is not a whole number and a number out of range get the same message, e.g.
        // '300' is no address from 1 to 247.
        if (!value || *value < low || *value > high)
            refuse(column,
                   "'" + text + "' is no " + column + " from " + std::to_string(low) + " to " + std::to_string(high));
        return *value;
    }

    uint32_t baud(const std::string& text) const {
        const auto value = wholeNumber(text);
        if (value && std::ranges::find(kBaudRates, static_cast<uint32_t>(*value)) != kBaudRates.end())
            return static_cast<uint32_t>(*value);
        refuse("baud", "'" + text + "' is no speed of 2400, 4800, 9600, 19200, 38400, 57600, 115200");
    }

    RegisterImage configuration(const std::string& file, const std::filesystem::path& path) const {
        if (file.empty()) refuse("file", "no configuration file given");
        const LoadedConfiguration loaded = loadConfigurationFile(path);
        // Only the first load problem is reported; relation breaches are checked on their own
        // because --as-is lets them through.
        if (!loaded.problems.empty()) refuse("file", file + ": " + describeProblem(loaded.problems.front()));
        if (!options_.asIs && !loaded.relationBreaches.empty())
            refuse("file", file + ": " + describeProblem(loaded.relationBreaches.front()) +
                               " (a relation the window keeps; --as-is takes it)");
        // Reached only when loading reported no problems.
        return loaded.configuration->registers;
    }

    const std::filesystem::path& folder_;
    const PlanOptions& options_;
    int row_, line_;
};

std::vector<PlanRow> rowsOf(std::istream& in, const std::filesystem::path& folder, const PlanOptions& options) {
    std::string text;
    if (!std::getline(in, text))
        throw PlanError{"it is empty: the first line is the header port,address,baud,file,tag"};
    if (text.starts_with("\xEF\xBB\xBF")) text.erase(0, 3);  // a spreadsheet's byte order mark
    const auto header = csvFields(text);
    if (!header) throw PlanError{"line 1: the header is no CSV line"};
    const auto at = columnsOf(*header);
    std::vector<PlanRow> rows;
    for (int line = 2; std::getline(in, text); ++line) {
        // The plan is opened in binary mode, so a CRLF line keeps its '\r'; treating '\r' as blank
        // lets such empty lines be skipped too.
        if (text.find_first_not_of(" \t\r") == std::string::npos) continue;  // a blank line
        const int row = static_cast<int>(rows.size()) + 1;
        const auto fields = csvFields(text);
        // A row needs exactly as many fields as the header has, so a row that leaves out a
        // trailing tag field stops the read.
        if (!fields || fields->size() != header->size())
            throw PlanError{
                "row " + std::to_string(row) + " (line " + std::to_string(line) + "): " +
                (fields ? std::to_string(fields->size()) + " fields, the header has " + std::to_string(header->size())
                        : std::string("a quoted field is not closed"))};
        rows.push_back(RowReader(folder, options, row, line).read(*fields, at));
        // The new row is compared with each earlier one on port and address, so COM4 address 17 in
        // rows 1 and 3 is refused at row 3.
        for (const PlanRow& earlier : rows)
            if (&earlier != &rows.back() && earlier.port == rows.back().port && earlier.address == rows.back().address)
                throw PlanError{"row " + std::to_string(row) + " (line " + std::to_string(line) +
                                "), column address: " + std::to_string(rows.back().address) + " on " +
                                rows.back().port + " is row " + std::to_string(earlier.row) + "'s instrument too"};
    }
    // A header followed only by blank lines is refused here as well.
    if (rows.empty()) throw PlanError{"it has no instrument: one row a line after the header"};
    return rows;
}

}  // namespace

std::variant<std::vector<PlanRow>, std::string> readPlan(const std::string& planFile, const PlanOptions& options) {
    const std::filesystem::path path = pathFromUtf8(planFile);
    std::error_code error;
    // file_size reports failure through error instead of throwing; that failure is acted on only
    // together with the stream's state below.
    const auto size = std::filesystem::file_size(path, error);
    std::ifstream in(path, std::ios::binary);
    if (error || !in) return planFile + ": cannot be read";
    if (size > kLargestPlan) return planFile + ": larger than " + std::to_string(kLargestPlan) + " bytes";
    try {
        // The plan's own folder, not the working directory, anchors the configuration file names.
        return rowsOf(in, path.parent_path(), options);
    } catch (const PlanError& problem) {
        // Only PlanError becomes text here, with the plan's name in front.
        return planFile + ": " + problem.text;
    }
}

}  // namespace k54::ctl
