// The rules of value entry on the parameter table alone: limits, the entered number's register value,
// and what each range mode stores, resets and writes.
#include <gtest/gtest.h>
#include <rapidcheck/gtest.h>

#include <cmath>

#include "config/rules/EntryRules.h"
#include "config/rules/RangeRules.h"

namespace k54 {
namespace {

// Each test gets a fresh fixture, so values set in one test never carry into another.
class EntryRules : public ::testing::Test {
protected:
    // Every test edits this copy of kParamTemplate, never the template itself.
    ParamTable rows = kParamTemplate;
    // Returns a reference, so a test can assign a row's value in place.
    int32_t& value(int index) { return rows.at(static_cast<std::size_t>(index)).value; }
    // Pairs apply in order, so a later pair for the same index overrides an earlier one.
    void setRows(std::initializer_list<std::pair<int, int32_t>> values) {
        for (const auto& [index, v] : values) value(index) = v;
    }
};

// With Dpl 4000 and Dph 9000, Dpl's high is 8999 and Dph's low is 4001, so low stays strictly
// under high. Us1 at 5000 and Us2 at 6000 give Us1 a high of 5999 and Us2 a low of 5001. The
// setpoints' outer ends are Dpl's 4000 and Dph's 9000. Gs1 and Gs2 keep 0...5000.
TEST_F(EntryRules, LimitsFollowTheInputTypeTheModeAndTheOtherRows) {
    setRows({{row::Mod, 13},
             {row::Rng, kInputSet},
             {row::Dpl, 4000},
             {row::Dph, 9000},
             {row::Iol, -500},
             {row::Ioh, 500},
             {row::Us1, 5000},
             {row::Us2, 6000}});
    struct Case {
        int row;
        // The bounds are int64_t so the INT32_MIN and INT32_MAX cases compare without narrowing.
        int64_t low, high;
    };
    const Case inputSet[] = {{row::rLn, 0, 10000},   {row::Dpl, 3000, 8999},  {row::Dph, 4001, 18000},
                             {row::Iol, -9999, 499}, {row::Ioh, -499, 99999}, {row::Icd, 0, 2000},
                             {row::Us1, 4000, 5999}, {row::Us2, 5001, 9000},  {row::Gs1, 0, 5000},
                             {row::Gs2, 0, 5000}};
    for (const Case& c : inputSet) {
        const RawLimits limits = valueLimits(rows, c.row);
        EXPECT_EQ(limits.low, c.low) << c.row;
        EXPECT_EQ(limits.high, c.high) << c.row;
    }
    // Under kScaledFull, Us1's low follows Iol (-500), Us2's high follows Ioh (500), and Gs2's
    // high becomes 1000 where it was 5000.
    value(row::Rng) = kScaledFull;  // the setpoints now refer to the scaled range
    EXPECT_EQ(valueLimits(rows, row::Us1).low, -500);
    EXPECT_EQ(valueLimits(rows, row::Us2).high, 500);
    EXPECT_EQ(valueLimits(rows, row::Gs2).high, 1000);
    value(row::Mod) = 300;  // no table range: the display range is bounded only by 32 bits
    EXPECT_EQ(valueLimits(rows, row::Dpl).low, INT32_MIN);
    EXPECT_EQ(valueLimits(rows, row::Dph).high, INT32_MAX);
}

TEST_F(EntryRules, TheNumberIsCutThenHeldThenCoarsened) {
    setRows(
        {{row::Mod, 14}, {row::Rng, kInputSet}, {row::Dpl, 0}, {row::Dph, 25000}, {row::Us1, 0}, {row::Us2, 20000}});
    struct Case {
        int row;
        double typed;
        int32_t raw;
        bool coarse, held;
    };
    const Case cases[] = {
        {row::Us1, 12.35, 123, false, false},   {row::Us1, -12.35, 0, false, true},  // below the display range's low
        {row::Dph, 1234.5, 12340, true, false}, {row::Icd, 25, 2000, false, true},  {row::rLn, 150, 10000, false, true},
        {row::Us1, 50.09, 500, false, false},   {row::Dpl, -1e30, 0, false, true},  {row::Dph, 1e30, 25000, true, true},
        {row::Us2, 2560.05, 25000, true, true},  // held to the display range's high, then coarse
        {row::Us2, 1000.5, 10000, true, false},  // 10005, coarsened
    };
    for (const Case& c : cases) {
        // The typed number goes through nudgedEntry before limitEntry, in the same order a real
        // entry would use.
        const LimitedEntry entry = limitEntry(rows, c.row, nudgedEntry(c.typed));
        EXPECT_EQ(entry.raw, c.raw) << c.row << " " << c.typed;
        EXPECT_EQ(entry.coarse, c.coarse) << c.row << " " << c.typed;
        EXPECT_EQ(entry.held, c.held) << c.row << " " << c.typed;
    }
}

// In these cases, Dpl and Dph are stored only in the two set modes. In full modes they are reset
// and both written. Iol and Ioh are stored only in the scaled modes.
TEST_F(EntryRules, EachModeStoresResetsAndSendsAsItAllows) {
    struct Case {
        int row;
        int32_t mode;
        bool stored;
        std::vector<int> writes;
        bool rangeShown, setpointsShown;
    };
    const Case cases[] = {
        {row::Dpl, kInputFull, false, {row::Dph, row::Dpl, row::Dpl}, true, true},
        {row::Dpl, kInputSet, true, {row::Dpl}, false, true},
        {row::Dph, kScaledFull, false, {row::Dph, row::Dpl, row::Dph}, true, false},
        {row::Dph, kScaledSet, true, {row::Dph}, false, false},
        {row::Iol, kInputFull, false, {row::Iol}, false, false},
        {row::Ioh, kInputSet, false, {row::Ioh}, false, false},
        {row::Iol, kScaledFull, true, {row::Iol}, false, true},
        {row::Ioh, kScaledSet, true, {row::Ioh}, false, true},
        {row::Us1, kInputFull, true, {row::Us1}, false, false},
        {row::Icd, kScaledSet, true, {row::Icd}, false, false},
    };
    for (const Case& c : cases) {
        // Each case restarts from the template, so a value stored by one case cannot satisfy the
        // next case's check.
        rows = kParamTemplate;
        setRows({{row::Mod, 22}, {row::Rng, c.mode}, {row::Dpl, 100}, {row::Dph, 3000}});
        const int32_t entered = 55;
        const ChangePlan plan = storeEntry(rows, c.row, entered);
        // Whether the entry was stored is judged by whether the row holds 55 afterwards.
        EXPECT_EQ(value(c.row) == entered, c.stored) << c.row << " mode " << c.mode;
        EXPECT_EQ(plan.writes, c.writes) << c.row << " mode " << c.mode;
        EXPECT_EQ(plan.rangeShown, c.rangeShown) << c.row << " mode " << c.mode;
        EXPECT_EQ(plan.setpointsShown, c.setpointsShown) << c.row << " mode " << c.mode;
        // storeEntry never asks for a read back in any of these cases.
        EXPECT_FALSE(plan.readBack);
    }
}

// Exactly ten rows take value entry, and each is an Edit row. Adr and Psw, and an index of -1, are
// refused.
TEST(EntryRows, AreTheTenNumericParameters) {
    int count = 0;
    for (int i = 0; i < kParamCount; ++i) {
        if (!isValueEntryRow(i)) continue;
        ++count;
        EXPECT_EQ(kParamTemplate.at(static_cast<std::size_t>(i)).kind, ParamKind::Edit) << i;
    }
    EXPECT_EQ(count, 10);
    EXPECT_FALSE(isValueEntryRow(row::Adr));
    EXPECT_FALSE(isValueEntryRow(row::Psw));
    EXPECT_FALSE(isValueEntryRow(-1));
}

// Whatever is typed and whatever the other rows hold, the stored value lies within the row's limits,
// except that a large wide value then drops its tenth, toward zero, which may take it up to 9 units
// past the limit on zero's side.
RC_GTEST_PROP(EntryRulesProperty, TheValueIsHeldToItsLimits, (int32_t mode, double typed)) {
    RC_PRE(!std::isnan(typed));  // the number parser never gives one
    ParamTable rows = kParamTemplate;
    // rapidcheck's inRange excludes its upper end, so the input type runs from -2 to 24, taking in
    // types with no table range.
    rows.at(row::Mod).value = *rc::gen::inRange(-2, 25);
    // Masking with 3 maps any int32_t, negatives included, onto the four modes 0...3.
    rows.at(row::Rng).value = mode & 3;
    // The range and setpoint rows get values far outside usual limits, so crossed limits are
    // possible and filtered out below.
    for (const int r : {row::Dpl, row::Dph, row::Iol, row::Ioh, row::Us1, row::Us2})
        rows.at(static_cast<std::size_t>(r)).value = *rc::gen::inRange(-200000, 200000);
    const int entryRow = *rc::gen::elementOf(std::vector<int>{row::rLn, row::Dpl, row::Dph, row::Iol, row::Ioh,
                                                              row::Icd, row::Us1, row::Gs1, row::Us2, row::Gs2});
    const RawLimits limits = valueLimits(rows, entryRow);
    // Crossed limits, such as Dpl above Dph, leave no valid value, so such cases are discarded.
    RC_PRE(limits.low <= limits.high);
    const LimitedEntry entry = limitEntry(rows, entryRow, nudgedEntry(typed));
    if (entry.coarse) {
        RC_ASSERT(entry.raw % 10 == 0);
        RC_ASSERT(entry.raw >= limits.low - 9 && entry.raw <= limits.high + 9);
        // Dropping the tenth toward zero can pass the high only when the high is negative. For
        // example, -1005 held to a high of -1005 becomes -1000.
        if (entry.raw > limits.high) RC_ASSERT(entry.raw <= 0);
        if (entry.raw < limits.low) RC_ASSERT(entry.raw >= 0);
    } else {
        RC_ASSERT(entry.raw >= limits.low);
        RC_ASSERT(entry.raw <= limits.high);
    }
}

}  // namespace
}  // namespace k54
