/*
 * Converts the instrument's raw measurement, in thousandths, into the units the range mode shows.
 * The scaled modes map it linearly from the input type's range or from the display range onto the
 * scaled range. The result is then either clamped to 32 bits or refused, and formatted with the
 * display precision, cut rather than rounded. measurementPoll gathers the text, number, unit and
 * band of one poll from these, so its number is always read back from the shown text.
 */
#include "config/rules/MeasurementConversion.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>

#include "base/TextFormat.h"
#include "config/params/InputTypes.h"
#include "config/rules/RangeRules.h"

namespace k54 {
namespace {

struct PrecisionFormat {
    int32_t integerDivisor;
    float floatDivisor;
    const char* format;
};

// Indexed by precision 0 to 3: at precision 1, 12345 thousandths divided by 100 gives 123, then by
// 10.0 gives 12.3, printed with "%7.1f".
constexpr std::array<PrecisionFormat, 4> kPrecisionFormats{{
    {1000, 1.0f, "%6.0f"},
    {100, 10.0f, "%7.1f"},
    {10, 100.0f, "%8.2f"},
    {1, 1000.0f, "%9.3f"},
}};

// Maps raw (thousandths) from [lo, hi] (tenths) onto the scaled range [ioLo, ioHi] (tenths); an empty
// range [lo, lo] gives the scaled range's low value instead of a division by zero. The result as it
// comes, also beyond the 32 bits a value has.
long double mapOntoScaledRange(int32_t raw, int64_t lo, int64_t hi, int64_t ioLo, int64_t ioHi) {
    // An empty range [lo, lo] would divide by zero, so it returns the scaled low value in
    // thousandths, ioLo × 100.
    if (hi == lo) return static_cast<long double>(ioLo * 100);
    // raw 5000 with lo 0 and hi 100 (tenths), and ioLo 0 and ioHi 1000, gives 5000 × 1000 / 100 =
    // 50000 thousandths, that is 50.0.
    const long double scaled =
        std::trunc((raw - lo * 100.0L) * static_cast<long double>(ioHi - ioLo) / static_cast<long double>(hi - lo));
    return scaled + static_cast<long double>(ioLo * 100);
}

int32_t valueOf(const ParamTable& rows, int index) {
    return rows.at(static_cast<std::size_t>(index)).value;
}

int heldPrecision(int precision) {
    // A negative precision gives 0, and one above 3 gives 3.
    return std::clamp(precision, 0, 3);
}

}  // namespace

namespace {

// The value in the units the display settings give, before it is held to 32 bits.
long double convertedExactly(const ParamTable& rows, int32_t raw) {
    const int32_t mode = valueOf(rows, row::Rng);
    const int64_t ioLo = valueOf(rows, row::Iol), ioHi = valueOf(rows, row::Ioh);
    // In the scaled full mode the value is mapped from the input type's range; an input type
    // outside the table leaves the raw value unchanged.
    if (mode == kScaledFull) {
        const auto range = inputRangeTenths(valueOf(rows, row::Mod));
        return range ? mapOntoScaledRange(raw, range->low, range->high, ioLo, ioHi) : raw;
    }
    // In the scaled set mode the value is mapped from the display range Dpl to Dph instead.
    if (mode == kScaledSet)
        return mapOntoScaledRange(raw, valueOf(rows, row::Dpl), valueOf(rows, row::Dph), ioLo, ioHi);
    return raw;
}

}  // namespace

int32_t convertMeasurement(const ParamTable& rows, int32_t raw) {
    // A result beyond 32 bits becomes INT32_MIN or INT32_MAX, unlike convertedMeasurement, which
    // refuses it.
    return static_cast<int32_t>(std::clamp<long double>(convertedExactly(rows, raw), INT32_MIN, INT32_MAX));
}

std::optional<int32_t> convertedMeasurement(const ParamTable& rows, int32_t raw) {
    const long double value = convertedExactly(rows, raw);
    if (value < INT32_MIN || value > INT32_MAX) return std::nullopt;
    return static_cast<int32_t>(value);
}

std::string formatMeasurement(int32_t thousandths, int precision, char decimalSeparator) {
    const PrecisionFormat& f = kPrecisionFormats.at(static_cast<std::size_t>(heldPrecision(precision)));
    // The integer division cuts first: at precision 2, -12345 becomes -1234 and prints as -12.34,
    // not -12.35.
    const float value = static_cast<float>(thousandths / f.integerDivisor) / f.floatDivisor;
    std::string text = formatText(f.format, static_cast<double>(value));
    // The C library writes its locale's decimal point (a comma once the window's toolkit has set a
    // Russian locale); the separator asked for is written whatever that is.
    for (char& c : text)
        if (c == '.' || c == ',') c = decimalSeparator;
    return text;
}

std::string measurementText(const ParamTable& rows, int32_t raw, char decimalSeparator) {
    const auto converted = convertedMeasurement(rows, raw);
    if (!converted) return std::string(kOverflow);
    return formatMeasurement(*converted, measurementDecimals(rows), decimalSeparator);
}

int measurementDecimals(const ParamTable& rows) {
    // Only the low byte of Ufp counts: 0x0102 gives precision 2.
    return heldPrecision(valueOf(rows, row::Ufp) & 0xFF);
}

std::optional<double> measurementNumber(std::string_view text) {
    const auto first = text.find_first_not_of(' ');
    if (first == std::string_view::npos) return std::nullopt;
    // Surrounding blanks are cut off; "   12.3 " gives "12.3".
    std::string number(text.substr(first, text.find_last_not_of(' ') + 1 - first));
    std::replace(number.begin(), number.end(), ',', '.');
    double value = 0;
    const auto [end, error] = std::from_chars(number.data(), number.data() + number.size(), value);
    // Any character left after the number refuses the whole text, so kOverflow gives nothing.
    if (error != std::errc{} || end != number.data() + number.size()) return std::nullopt;
    return value;
}

std::optional<MeasurementBand> measurementBand(const ParamTable& rows) {
    const auto info = inputTypeInfo(valueOf(rows, row::Mod));
    if (!info) return std::nullopt;
    constexpr double kThousandths = 1000.0;
    // The input type's limits, times 1000 into thousandths, are converted as a measurement would
    // be, then divided back into units.
    const double low = convertMeasurement(rows, info->rangeLow * 1000) / kThousandths;
    const double high = convertMeasurement(rows, info->rangeHigh * 1000) / kThousandths;
    // min and max keep low before high even when a scaled range falls from ioLo down to ioHi.
    return MeasurementBand{std::min(low, high), std::max(low, high)};
}

std::string_view measurementUnit(const ParamTable& rows) {
    const auto info = inputTypeInfo(valueOf(rows, row::Mod));
    return info ? info->units : std::string_view{};
}

MeasurementPoll measurementPoll(const ParamTable& rows, std::optional<int32_t> raw,
                                std::chrono::system_clock::time_point time, char decimalSeparator) {
    MeasurementPoll poll;
    poll.time = time;
    // A poll without a reply carries only its time; answered stays false.
    if (!raw) return poll;
    poll.answered = true;
    poll.overflow = !convertedMeasurement(rows, *raw);
    poll.text = measurementText(rows, *raw, decimalSeparator);
    // The number is read back from the shown text, so it has the same decimals; an overflow text
    // gives 0.0.
    poll.value = measurementNumber(poll.text).value_or(0.0);
    poll.decimals = measurementDecimals(rows);
    poll.unit = measurementUnit(rows);
    poll.band = measurementBand(rows);
    return poll;
}

}  // namespace k54
