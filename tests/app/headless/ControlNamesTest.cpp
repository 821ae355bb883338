// The typed control names: each names a control of the layout, and the operations and the window's
// wiring name no control by a literal (where a misspelt name would be found only at run time).
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>
#include <string>

#include "app/WindowLayout.h"
#include "form/ControlNames.h"

namespace k54 {
namespace {

TEST(ControlNames, EveryConstantNamesAControlOfTheLayout) {
    std::set<std::string, std::less<>> layout;
    for (const ControlSpec& entry : windowLayout()) layout.insert(entry.name);
    std::set<std::string_view> seen;
    for (const ControlName name : kControlNames) {
        EXPECT_TRUE(layout.contains(name.text())) << name.text() << " is no control of app/WindowLayout.cpp";
        EXPECT_TRUE(seen.insert(name.text()).second) << name.text() << " twice";
    }
}

// The files that name controls: each names them through the constants (the parameter rows through the
// parameter table); a literal that is a control's name is a fault.
TEST(ControlNames, TheOperationsAndTheWiringNameNoControlByALiteral) {
    std::set<std::string, std::less<>> layout;
    for (const ControlSpec& entry : windowLayout()) layout.insert(entry.name);
    const std::filesystem::path root = K54_SOURCE_DIR;
    std::vector<std::filesystem::path> files{root / "app/K5402p.cpp", root / "app/WhileBusy.cpp"};
    for (const auto& entry : std::filesystem::directory_iterator(root / "config/operations"))
        files.push_back(entry.path());
    ASSERT_GT(files.size(), 10u);
    const std::regex comment(R"((^|\s)//.*)");
    const std::regex literal(R"re("([^"\\]*)")re");
    int literals = 0;
    for (const auto& file : files) {
        std::ifstream in(file);
        ASSERT_TRUE(in) << file;
        std::string line;
        for (int number = 1; std::getline(in, line); ++number) {
            line = std::regex_replace(line, comment, "");
            for (std::sregex_iterator it(line.begin(), line.end(), literal), end; it != end; ++it) {
                ++literals;
                EXPECT_FALSE(layout.contains((*it)[1].str()))
                    << file.filename().string() << ":" << number << " names the control " << (*it)[1]
                    << " by a literal: use control::" << (*it)[1] << " (form/ControlNames.h)";
            }
        }
    }
    EXPECT_GT(literals, 100);  // the scan saw the files' texts
}

}  // namespace
}  // namespace k54
