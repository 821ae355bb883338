/*
 * Works out what a typed number becomes in a parameter row and what storing it sets off.
 * valueLimits combines the input type's range, the neighbouring rows (low below high, setpoints
 * within the reference range) and the row's own table limits. limitEntry scales the number into
 * register units, holds it to those limits and to 32 bits, and cuts wide rows to tens. storeEntry
 * then applies the range mode, and returns the rows to write together with which resets the window
 * must show.
 */
#include "config/rules/EntryRules.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "config/rules/RangeRules.h"

namespace k54 {
namespace {

// The 32-bit bounds are kept as int64_t, so neighbour limits such as Dph - 1 and the clamps cannot
// overflow.
constexpr int64_t kNoLimitLow = std::numeric_limits<int32_t>::min();
constexpr int64_t kNoLimitHigh = std::numeric_limits<int32_t>::max();
// Only these rows take a typed value; list rows and others are refused by isValueEntryRow.
constexpr int kValueEntryRows[] = {row::rLn, row::Dpl, row::Dph, row::Iol, row::Ioh,
                                   row::Icd, row::Us1, row::Gs1, row::Us2, row::Gs2};

int64_t valueOf(const ParamTable& rows, int index) {
    return rows.at(static_cast<std::size_t>(index)).value;
}

// The range the setpoints refer to: the scaled range in modes 2 and 3, else the display range.
RawLimits referenceRange(const ParamTable& rows) {
    if (refersToScaledRange(rows.at(row::Rng).value)) return {valueOf(rows, row::Iol), valueOf(rows, row::Ioh)};
    return {valueOf(rows, row::Dpl), valueOf(rows, row::Dph)};
}

// Scales the entered number to register units, cut toward zero and limited to 32 bits (a number
// beyond them, an infinity among them, to the nearer bound; not-a-number, which no text parses to, to 0).
int64_t toRaw(float entry, int32_t scale) {
    // The scale times the entry is cut toward zero: scale 100 and entry 12.3401 give 1234.01,
    // which becomes 1234.
    const long double scaled = std::trunc(static_cast<long double>(scale) * static_cast<long double>(entry));
    if (std::isnan(scaled)) return 0;
    return static_cast<int64_t>(std::clamp<long double>(scaled, kNoLimitLow, kNoLimitHigh));
}

void append(std::vector<int>& to, const std::vector<int>& rows) {
    to.insert(to.end(), rows.begin(), rows.end());
}

}  // namespace

bool isValueEntryRow(int rowIndex) {
    return std::ranges::find(kValueEntryRows, rowIndex) != std::end(kValueEntryRows);
}

RawLimits valueLimits(const ParamTable& rows, int rowIndex) {
    const auto typeRange = inputRangeTenths(rows.at(row::Mod).value);
    const RawLimits reference = referenceRange(rows);
    switch (rowIndex) {
        case row::Dpl:
            // The low display limit runs from the input type's low end (or the 32-bit minimum for
            // a type outside the table) up to one below the high one: with Dph 1000 it goes up to
            // 999.
            return {typeRange ? typeRange->low : kNoLimitLow, valueOf(rows, row::Dph) - 1};
        case row::Dph:
            return {valueOf(rows, row::Dpl) + 1, typeRange ? typeRange->high : kNoLimitHigh};
        case row::Iol:
            // The scaled low limit is fixed at -9999 at the bottom and stays below Ioh; the scaled
            // high limit stays above Iol and tops out at 99999.
            return {-9999, valueOf(rows, row::Ioh) - 1};
        case row::Ioh:
            return {valueOf(rows, row::Iol) + 1, 99999};
        case row::Icd:
            return {0, 2000};
        case row::Us1:
            // Setpoint 1 stays at least one below setpoint 2, and both stay inside the reference
            // range.
            return {reference.low, valueOf(rows, row::Us2) - 1};
        case row::Us2:
            return {valueOf(rows, row::Us1) + 1, reference.high};
        case row::Gs1:
        case row::Gs2:
            // A hysteresis may span at most the reference range's width: with a range of -500 to
            // 1500 it may be 0 to 2000.
            return {0, reference.high - reference.low};
        default:
            break;
    }
    const ParamRow& r = rows.at(static_cast<std::size_t>(rowIndex));
    // For the line resistance row, the table limits are multiplied by 100 before use.
    const int64_t factor = r.paramCode == kLineResistanceCode ? 100 : 1;
    return {int64_t{r.lowLimit} * factor, int64_t{r.highLimit} * factor};
}

float nudgedEntry(double number) {
    const auto value = static_cast<float>(number);
    // Adds 0.0001 away from zero before scaling: 2.3f is 2.29999995, and times 100 it would cut to
    // 229; after the nudge it gives 230.
    return value >= 0 ? value + 0.0001f : value - 0.0001f;
}

LimitedEntry limitEntry(const ParamTable& rows, int rowIndex, float entry) {
    const ParamRow& r = rows.at(static_cast<std::size_t>(rowIndex));
    const RawLimits limits = valueLimits(rows, rowIndex);
    const int64_t scaled = toRaw(entry, r.scale);
    int64_t raw = scaled;
    // Limits from neighbour rows or the table may lie beyond 32 bits, so the value is clamped
    // again after holding it to them.
    if (raw < limits.low)
        raw = limits.low;
    else if (raw > limits.high)
        raw = limits.high;
    raw = std::clamp<int64_t>(raw, kNoLimitLow, kNoLimitHigh);
    // held is true whenever the limits or the 32-bit clamp changed the scaled number.
    const bool held = raw != scaled;
    const bool coarse = r.wide && (raw >= 10000 || raw < -1000);
    // Integer division cuts toward zero: 12345 becomes 12340 and -1234 becomes -1230.
    if (coarse) raw = raw / 10 * 10;
    return {static_cast<int32_t>(raw), coarse, held};
}

ChangePlan storeEntry(ParamTable& rows, int rowIndex, int32_t raw) {
    ChangePlan plan;
    const int32_t mode = rows.at(row::Rng).value;
    ParamRow& entered = rows.at(static_cast<std::size_t>(rowIndex));
    if (rowIndex == row::Dpl || rowIndex == row::Dph) {
        // In the set modes the typed display limit is stored; in the full modes it is not stored,
        // and the display range is reset to kInputFull's range instead.
        if (mode == kInputSet || mode == kScaledSet) entered.value = raw;
        if (mode == kInputFull || mode == kScaledFull) {
            append(plan.writes, resetDisplayRange(rows, kInputFull));
            plan.rangeShown = true;
        }
        // In the input modes, any display range entry also resets the setpoints against kInputSet.
        if (mode == kInputFull || mode == kInputSet) plan.setpointsShown = resetSetpoints(rows, kInputSet);
    } else if (rowIndex == row::Iol || rowIndex == row::Ioh) {
        // The scaled range rows take the value only in the scaled modes; in the other modes the
        // row keeps its value but is still written.
        if (mode == kScaledFull || mode == kScaledSet) {
            entered.value = raw;
            plan.setpointsShown = resetSetpoints(rows, kScaledSet);
        }
    } else {
        entered.value = raw;
    }
    // The entered row always goes last, after any display range rows reset above, including when
    // its value was not changed.
    plan.writes.push_back(rowIndex);
    return plan;
}

}  // namespace k54
