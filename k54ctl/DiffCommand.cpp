// diff: a configuration file against the instrument, or two files against each other without one. Both
// are compared as load writes: the address, the speed and the protocol only with --with-address, so that
// a clone loaded without them is proved by exit status 0. The exit status is diff(1)'s.
#include <string>

#include "config/files/ParamKeys.h"
#include "k54ctl/Commands.h"
#include "k54ctl/ComparedFile.h"
#include "k54ctl/Comparison.h"
#include "k54ctl/ExitStatus.h"
#include "k54ctl/JsonResult.h"
#include "k54ctl/JsonValues.h"
#include "k54ctl/ParameterText.h"
#include "k54ctl/ReachedInstrument.h"
#include "k54ctl/StandardStreams.h"
#include "k54ctl/TextTable.h"

namespace k54::ctl {
namespace {

// One side of the comparison: what it is called in the table, and what it holds.
struct Side {
    std::string name;    // in the table: "file", "instrument", or a file's name
    std::string key;     // in the JSON result: "file", "instrument", "first", "second"
    std::string source;  // the file's name, or "instrument"
    RegisterImage image;
};

std::string labelOf(int r) {
    return std::string(kParamKeys.at(static_cast<std::size_t>(r)).label);
}

void writeDifferences(std::ostream& out, const Side& first, const Side& second, const Comparison& comparison) {
    const ParamTable firstRows = rowsOf(first.image), secondRows = rowsOf(second.image);
    TextTable table;
    for (const Difference& d : comparison.differing)
        table.addRow({std::string(keyOfRow(d.row)), labelOf(d.row),
                      first.name + " " + valueWithUnit(firstRows, d.row, d.from),
                      second.name + " " + valueWithUnit(secondRows, d.row, d.to)});
    table.write(out);
}

// The link rows that differ but were not compared: a note each, so that nobody takes them for equal.
void noteLeftOut(Console& console, const Side& first, const Side& second, const Comparison& comparison) {
    for (const Difference& d : comparison.leftOut)
        console.err << "k54ctl: note: " << keyOfRow(d.row) << " differs (" << first.name << " "
                    << valueText(d.row, d.from) << ", " << second.name << " " << valueText(d.row, d.to)
                    << "); not compared without --with-address" << std::endl;
}

nlohmann::json differencesJson(const Side& first, const Side& second, const std::vector<Difference>& found) {
    const ParamTable firstRows = rowsOf(first.image), secondRows = rowsOf(second.image);
    nlohmann::json list = nlohmann::json::array();
    for (const Difference& d : found) {
        nlohmann::json entry = parameterJson(d.row);
        entry[first.key] = valueJson(firstRows, d.row, d.from);
        entry[second.key] = valueJson(secondRows, d.row, d.to);
        list.push_back(std::move(entry));
    }
    return list;
}

void putResult(JsonResult& json, const Side& first, const Side& second, bool withAddress,
               const Comparison& comparison) {
    nlohmann::json& result = json.result();
    result["compared"] = {first.source, second.source};
    result["with_address"] = withAddress;
    result["same"] = comparison.differing.empty();
    result["differences"] = differencesJson(first, second, comparison.differing);
    result["left_out"] = differencesJson(first, second, comparison.leftOut);
}

// The comparison said; 0 the same, 1 they differ.
int compared(Console& console, const Side& first, const Side& second, bool withAddress, const std::string& sameText) {
    const Comparison comparison = compareConfigurations(first.image, second.image, withAddress);
    noteLeftOut(console, first, second, comparison);
    if (console.json != nullptr) putResult(*console.json, first, second, withAddress, comparison);
    if (comparison.differing.empty()) {
        console.out << sameText << std::endl;
        return kExitOk;
    }
    writeDifferences(console.out, first, second, comparison);
    return kExitDiffers;
}

int diffWithInstrument(const LineOptions& line, const DiffOptions& diff, Console& console) {
    const std::string& file = diff.files.front();
    const auto fromFile = comparedFile(file, console);
    if (!fromFile) return kExitTrouble;
    int result = kExitOk;
    const int status = withInstrument(line, console, [&](ReachedInstrument& instrument) {
        RegisterImage current{};
        if (instrument.link().readConfiguration(current) != 0)
            return instrument.exchangeFailed("reading the configuration");
        result = compared(console, {"file", "file", inputName(file), *fromFile},
                          {"instrument", "instrument", "instrument", current}, diff.withAddress,
                          "no differences: the instrument holds the configuration of " + inputName(file));
        return kExitOk;
    });
    // As diff(1): whatever kept the comparison from being made is trouble, not a difference.
    return status == kExitOk ? result : kExitTrouble;
}

int diffTwoFiles(const DiffOptions& diff, Console& console) {
    const std::string &a = diff.files.at(0), &b = diff.files.at(1);
    if (isStandardStream(a) && isStandardStream(b))
        return complain(console, kExitTrouble, "diff: standard input can be only one of the two files");
    const auto first = comparedFile(a, console);
    const auto second = comparedFile(b, console);
    if (!first || !second) return kExitTrouble;
    return compared(console, {inputName(a), "first", inputName(a), *first},
                    {inputName(b), "second", inputName(b), *second}, diff.withAddress,
                    "no differences: " + inputName(a) + " and " + inputName(b) + " hold the same configuration");
}

}  // namespace

int diffConfiguration(const LineOptions& line, const DiffOptions& diff, Console& console) {
    return diff.files.size() == 2 ? diffTwoFiles(diff, console) : diffWithInstrument(line, diff, console);
}

}  // namespace k54::ctl
