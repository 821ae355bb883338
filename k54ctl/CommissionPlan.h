#pragma once
// A site's commissioning plan: a CSV file with the header port,address,baud,file,tag (tag may be left
// out), one instrument a row: the port it hangs on, its address and speed, and the configuration file
// to load into it, relative to the plan's folder. The plan is read and checked whole, every file
// included, before anything is sent; the first problem is named by its row and column.
#include <filesystem>
#include <string>
#include <variant>
#include <vector>

#include "config/params/ParamTable.h"

namespace k54::ctl {

struct PlanRow {
    int row = 0;   // the plan's row number, 1 for the first after the header
    int line = 0;  // its line in the file
    std::string port;
    int address = 1;
    uint32_t baud = 19200;
    std::string file;            // as the plan gives it
    std::filesystem::path path;  // the file, from the plan's folder
    std::string tag;
    RegisterImage target{};  // what the file holds
};

struct PlanOptions {
    bool asIs = false;  // files that break a relation the window keeps are taken, as load --as-is takes them
};

// The rows, or the text of the first problem ("plan.csv: row 3 (line 4), column baud: ...").
std::variant<std::vector<PlanRow>, std::string> readPlan(const std::string& planFile, const PlanOptions& options);

}  // namespace k54::ctl
