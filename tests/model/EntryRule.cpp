#include "tests/model/EntryRule.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <stdexcept>

namespace k54::model {
namespace {

// Rows by their place in the parameter table.
constexpr int kMod = 0, kLineResistance = 2, kRng = 5, kDpl = 6, kDph = 7, kIol = 8, kIoh = 9;
constexpr int kCurrentCode = 15, kUs1 = 27, kGs1 = 28, kUs2 = 29, kGs2 = 30;

// The input types' measuring ranges, in whole units, as the instrument's documentation lists them.
struct Range {
    int32_t low, high;
};
constexpr std::array<Range, 23> kTypeRanges{{
    {-50, 200}, {-50, 200},  {-50, 200}, {-50, 200},  {-50, 200}, {-50, 200},  {-50, 600}, {-50, 600},
    {-50, 600}, {-50, 1100}, {-50, 600}, {-50, 1300}, {0, 1700},  {300, 1800}, {0, 2500},  {0, 20},
    {0, 50},    {0, 100},    {0, 1000},  {0, 20},     {4, 20},    {0, 5},      {0, 320},
}};

struct Scaling {
    int scale;
    bool wide;
};
Scaling scalingOf(int row) {
    switch (row) {
        case kLineResistance:
        case kCurrentCode:
            return {100, false};
        case kDpl:
        case kDph:
        case kIol:
        case kIoh:
        case kUs1:
        case kGs1:
        case kUs2:
        case kGs2:
            return {10, true};
        default:
            throw std::logic_error("not a numeric row: " + std::to_string(row));
    }
}

int32_t& at(ParamTable& values, int row) {
    return values.at(static_cast<std::size_t>(row)).value;
}

Range typeRangeTenths(const ParamTable& values) {
    const Range whole = kTypeRanges.at(static_cast<std::size_t>(values.at(kMod).value));
    return {whole.low * 10, whole.high * 10};
}

// The range the setpoints refer to: the scaled range in modes 2 and 3, the display range otherwise.
Range referenceRange(const ParamTable& values) {
    if (values.at(kRng).value == 2 || values.at(kRng).value == 3) return {values.at(kIol).value, values.at(kIoh).value};
    return {values.at(kDpl).value, values.at(kDph).value};
}

// Inclusive raw limits of each numeric row.
std::pair<int64_t, int64_t> limitsOf(const ParamTable& values, int row) {
    const auto v = [&values](int r) { return int64_t{values.at(static_cast<std::size_t>(r)).value}; };
    const Range reference = referenceRange(values);
    switch (row) {
        case kLineResistance:
            return {0, 10000};
        case kCurrentCode:
            return {0, 2000};
        case kDpl:
            return {typeRangeTenths(values).low, v(kDph) - 1};
        case kDph:
            return {v(kDpl) + 1, typeRangeTenths(values).high};
        case kIol:
            return {-9999, v(kIoh) - 1};
        case kIoh:
            return {v(kIol) + 1, 99999};
        case kUs1:
            return {reference.low, v(kUs2) - 1};
        case kUs2:
            return {v(kUs1) + 1, reference.high};
        case kGs1:
        case kGs2:
            return {0, int64_t{reference.high} - reference.low};
        default:
            throw std::logic_error("not a numeric row: " + std::to_string(row));
    }
}

void setpointsFrom(ParamTable& values, Range reference) {
    const int32_t step = (reference.high - reference.low) / 5;
    at(values, kUs1) = reference.low + step;
    at(values, kGs1) = 1;
    at(values, kUs2) = reference.low + 4 * step;
    at(values, kGs2) = 1;
}

void fullDisplayRange(ParamTable& values) {
    at(values, kDph) = typeRangeTenths(values).high;
    at(values, kDpl) = typeRangeTenths(values).low;
}

void defaultScaledRange(ParamTable& values) {
    at(values, kIoh) = 1000;
    at(values, kIol) = 0;
}

}  // namespace

Committed commitNumber(ParamTable& values, int row, double number) {
    const Scaling scaling = scalingOf(row);
    // The number in single precision, a ten-thousandth away from zero, scaled and cut toward zero.
    float entry = static_cast<float>(number);
    entry = entry >= 0 ? entry + 0.0001F : entry - 0.0001F;
    const long double scaled = std::trunc(static_cast<long double>(scaling.scale) * entry);
    // Held to the row's limits, the lower one first: where the limits cross (a setpoint whose reference
    // range has shrunk to nothing) a number at or above the lower one takes the upper. A number beyond what
    // 64 bits hold is held the same way.
    const auto [low, high] = limitsOf(values, row);
    int64_t raw = 0;
    if (scaled < static_cast<long double>(low))
        raw = low;
    else if (scaled > static_cast<long double>(high))
        raw = high;
    else
        raw = static_cast<int64_t>(scaled);
    Committed outcome;
    // A wide number of 1000.0 or more, or below -100.0, keeps no decimal (after the limits).
    if (scaling.wide && (raw >= 10000 || raw < -1000)) {
        raw = raw / 10 * 10;
        outcome.coarse = true;
    }
    const int32_t mode = values.at(kRng).value;
    const bool displayRange = row == kDpl || row == kDph;
    const bool scaledRange = row == kIol || row == kIoh;
    if (displayRange) {
        // Modes 1 and 3 let the operator set the display range; 0 and 2 put the full range back.
        if (mode == 1 || mode == 3) {
            at(values, row) = static_cast<int32_t>(raw);
        } else {
            fullDisplayRange(values);
            outcome.rangeShown = true;
        }
        if (mode == 0 || mode == 1) {
            setpointsFrom(values, {values.at(kDpl).value, values.at(kDph).value});
            outcome.setpointsShown = true;
        }
    } else if (scaledRange) {
        // Only the scaled modes store the scaled range, and it is the setpoints' reference then.
        if (mode == 2 || mode == 3) {
            at(values, row) = static_cast<int32_t>(raw);
            setpointsFrom(values, {values.at(kIol).value, values.at(kIoh).value});
            outcome.setpointsShown = true;
        }
    } else {
        at(values, row) = static_cast<int32_t>(raw);
    }
    return outcome;
}

bool loadRangeModeDefaults(ParamTable& values, int32_t mode) {
    if (mode != 3) fullDisplayRange(values);
    if (mode == 2 || mode == 3) defaultScaledRange(values);
    setpointsFrom(values, referenceRange(values));
    return true;
}

}  // namespace k54::model
