// The model's own statement of value entry, against the documented cases (literal values), so that the
// randomized operator's expectations rest on checked ground.
#include <gtest/gtest.h>

#include "tests/model/EntryRule.h"

namespace k54::model {
namespace {

// The same row places as EntryRule.cpp's own constants; a row number that differed would set up or
// check a different parameter.
constexpr int kMod = 0, kLine = 2, kRng = 5, kDpl = 6, kDph = 7, kIol = 8, kIoh = 9, kCode = 15, kUs1 = 27, kGs1 = 28,
              kUs2 = 29;

// Values for the cases: an input type, a range mode, a display and a scaled range, two setpoints.
ParamTable values(int32_t type, int32_t mode, int32_t dpl, int32_t dph, int32_t us1, int32_t us2) {
    // Every row not set here keeps its template value, such as the hysteresis rows and the line
    // resistance; the scaled range is always raw 0 to 1000.
    ParamTable table = kParamTemplate;
    const auto set = [&table](int row, int32_t v) { table.at(static_cast<std::size_t>(row)).value = v; };
    set(kMod, type);
    set(kRng, mode);
    set(kDpl, dpl);
    set(kDph, dph);
    set(kIol, 0);
    set(kIoh, 1000);
    set(kUs1, us1);
    set(kUs2, us2);
    return table;
}

int32_t valueOf(const ParamTable& table, int row) {
    return table.at(static_cast<std::size_t>(row)).value;
}

// Traced through the rule: 12.35 becomes about 12.3501 in single precision, times 10 is 123.501,
// cut to 123, inside the setpoint's limits of -500 (the display range's low end) to 1499 (the
// other setpoint less one). In the last case type 22 with both setpoints 0 gives limits 0 to -1; 0
// is not below 0 but is above -1, so -1 is stored.
TEST(EntryRule, TheDocumentedCases) {
    struct Case {
        const char* what;
        ParamTable before;
        int row;
        double typed;
        int checkedRow;
        int32_t stored;
        bool coarse;
    };
    const ParamTable cu = values(0, 0, -500, 2000, 0, 1500);
    // Coarsening: 1234.5 scales to 12345, at or above 10000, so it becomes 12340; -150.5 scales to
    // -1505, below -1000, and integer division toward zero makes it -1500.
    const Case cases[] = {
        {"cut toward zero after the nudge", cu, kUs1, 12.35, kUs1, 123, false},
        {"the same below zero", cu, kUs1, -12.35, kUs1, -123, false},
        {"50.09 keeps its tenth only", cu, kUs1, 50.09, kUs1, 500, false},
        {"the current code held to 20 mA", cu, kCode, 25, kCode, 2000, false},
        {"the line resistance held to 100 Ohm", cu, kLine, 150, kLine, 10000, false},
        {"a display limit of 1000 or more keeps no decimal", values(14, 1, 0, 25000, 5000, 20000), kDph, 1234.5, kDph,
         12340, true},
        {"a scaled limit below -100 keeps no decimal", values(0, 3, -500, 2000, 200, 800), kIol, -150.5, kIol, -1500,
         true},
        {"a setpoint above the other is held a tenth below it", cu, kUs1, 180, kUs1, 1499, false},
        {"coarsening after the limit can meet the other setpoint", values(14, 1, 0, 25000, 10000, 20000), kUs2, 1000.5,
         kUs2, 10000, true},
        {"mode 0 puts the full range back", cu, kDpl, 10, kDpl, -500, false},
        {"mode 1 ignores the scaled range", values(0, 1, -500, 2000, 0, 1500), kIol, 42, kIol, 0, false},
        {"a hysteresis within the reference range's width", cu, kGs1, 500, kGs1, 2500, false},
        {"an exponent beyond 32 bits is held to the limit", cu, kUs2, 1e30, kUs2, 2000, false},
        {"crossed limits: at the lower one, the upper one wins", values(22, 1, 0, 1, 0, 0), kUs1, 0, kUs1, -1, false},
    };
    // Only the checked row and the coarse flag are compared; the range and setpoint rows a commit
    // may rewrite are not checked here.
    for (const Case& c : cases) {
        ParamTable table = c.before;
        const Committed committed = commitNumber(table, c.row, c.typed);
        EXPECT_EQ(valueOf(table, c.checkedRow), c.stored) << c.what;
        EXPECT_EQ(committed.coarse, c.coarse) << c.what;
    }
}

// The setpoints sit at one and four fifths of the reference range: type 9 in mode 1 gives the
// display range -500 to 11000, a fifth of 11500 is 2300, so 1800 and 8700.
TEST(EntryRule, TheRangeModesDefaultsAndTheSetpointsAtOneAndFourFifths) {
    struct Case {
        int32_t type, mode;
        int32_t dpl, dph, iol, ioh, us1, us2;
    };
    const Case cases[] = {
        {14, 0, 0, 25000, 0, 1000, 5000, 20000},   // the full input range
        {9, 1, -500, 11000, 0, 1000, 1800, 8700},  // the full input range too
        {20, 2, 40, 200, 0, 1000, 200, 800},       // the scaled default range
        {22, 3, 100, 900, 0, 1000, 200, 800},      // the display range left as it was
    };
    for (const Case& c : cases) {
        ParamTable table = values(c.type, c.mode, 100, 900, 0, 0);
        // The scaled range is set to -7 and 7 so modes 2 and 3 are seen to reset it to 0 and 1000;
        // modes 0 and 1 leave it, so it is checked only from mode 2.
        table.at(kIol).value = -7;
        table.at(kIoh).value = 7;
        EXPECT_TRUE(loadRangeModeDefaults(table, c.mode));
        EXPECT_EQ(valueOf(table, kDpl), c.dpl) << c.type << " mode " << c.mode;
        EXPECT_EQ(valueOf(table, kDph), c.dph) << c.type << " mode " << c.mode;
        if (c.mode >= 2) {
            EXPECT_EQ(valueOf(table, kIol), c.iol);
            EXPECT_EQ(valueOf(table, kIoh), c.ioh);
        }
        EXPECT_EQ(valueOf(table, kUs1), c.us1) << c.type << " mode " << c.mode;
        EXPECT_EQ(valueOf(table, kUs2), c.us2) << c.type << " mode " << c.mode;
        // setpointsFrom sets the first hysteresis to 1 in every mode.
        EXPECT_EQ(valueOf(table, kGs1), 1);
    }
}

}  // namespace
}  // namespace k54::model
