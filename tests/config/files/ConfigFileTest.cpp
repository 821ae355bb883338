// Configuration files without an instrument: the keys, values read exactly, the round trip over
// generated configurations, every problem a file can have with its message, and the documented example.
#include <gtest/gtest.h>
#include <rapidcheck/gtest.h>

#include <clocale>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <iterator>
#include <sstream>

#include "config/files/ConfigChecks.h"
#include "config/files/ConfigFile.h"
#include "config/files/NewFile.h"
#include "config/files/ParamKeys.h"
#include "config/files/ParamValueText.h"
#include "config/files/StrictJson.h"
#include "config/instrument/Restore.h"
#include "config/params/ListItems.h"
#include "config/rules/EntryRules.h"
#include "config/rules/RangeRules.h"
#include "tests/support/ScratchDir.h"

namespace k54 {
namespace {

// A configuration that value entry could have made: every list on an item, every number within the
// limits value entry applies, each range's ends in order, the setpoints within the range they refer to.
ParamTable generatedValidRows() {
    ParamTable rows = kParamTemplate;
    // Draws from rc::gen::inRange, whose upper end is exclusive, hence high + 1: set(row::Icd, 0,
    // 2000) can give 2000 itself. The `*` on a generator works only inside a rapidcheck property,
    // so this function is called only from one.
    const auto set = [&rows](int r, int32_t low, int32_t high) {  // inclusive
        rows.at(static_cast<std::size_t>(r)).value = *rc::gen::inRange(low, high + 1);
    };
    // Each list row gets an item index from 0 to its item count minus one, turned into the stored
    // value by valueForListIndex. Non-list rows keep their template value until the ranges below
    // overwrite them.
    for (int r = 0; r < kParamCount; ++r) {
        const ParamRow& row = kParamTemplate.at(static_cast<std::size_t>(r));
        if (row.kind != ParamKind::Combo) continue;
        const int items = static_cast<int>(listItems(r).size());
        rows.at(static_cast<std::size_t>(r)).value = valueForListIndex(row, *rc::gen::inRange(0, items));
    }
    // The input range comes from the input type the list loop just drew for Mod, so that loop must
    // run first. Drawing Dpl up to high − 1 and then Dph from Dpl + 1 keeps the low end strictly
    // below the high end; Iol and Ioh follow the same pattern.
    const auto type = *inputRangeTenths(rows.at(row::Mod).value);
    set(row::Dpl, static_cast<int32_t>(type.low), static_cast<int32_t>(type.high) - 1);
    set(row::Dph, rows.at(row::Dpl).value + 1, static_cast<int32_t>(type.high));
    set(row::Iol, -9999, 99998);
    set(row::Ioh, rows.at(row::Iol).value + 1, 99999);
    // The setpoints lie within the pair of ends that the drawn Rng refers to: the scaled Iol ...
    // Ioh or the input Dpl ... Dph. Us1 stops one below the high end and Us2 starts one above Us1,
    // so Us1 < Us2. Gs1 and Gs2 run from 0 to the width; for example, ends 0 and 3200 give 0 ...
    // 3200.
    const bool scaled = refersToScaledRange(rows.at(row::Rng).value);
    const int32_t low = rows.at(scaled ? row::Iol : row::Dpl).value, high = rows.at(scaled ? row::Ioh : row::Dph).value;
    set(row::Us1, low, high - 1);
    set(row::Us2, rows.at(row::Us1).value + 1, high);
    set(row::Gs1, 0, high - low);
    set(row::Gs2, 0, high - low);
    set(row::rLn, 0, 10000);
    set(row::Icd, 0, 2000);
    set(row::Adr, kLowestAddress, kHighestAddress);
    set(row::Psw, -32768, 32767);
    return rows;
}

// The C library's decimal point for as long as it lives, as the window's toolkit sets it from the
// operator's locale (Qt calls setlocale(LC_ALL, "") on start).
class NumericLocale {
public:
    // Copies the current LC_NUMERIC name before changing it, because the pointer that setlocale
    // returns may be overwritten by the next setlocale call.
    explicit NumericLocale(const char* name) : previous_(std::setlocale(LC_NUMERIC, nullptr)) {
        // setlocale returns null and changes nothing when the locale is not installed; set_
        // records that, so the property can fail instead of silently testing under the old locale.
        set_ = std::setlocale(LC_NUMERIC, name) != nullptr;
    }
    // Restoring in the destructor also runs when RC_ASSERT throws on a failed case, so later tests
    // never inherit the comma locale.
    ~NumericLocale() { std::setlocale(LC_NUMERIC, previous_.c_str()); }
    // Copies are deleted so that only one destructor restores the saved name.
    NumericLocale(const NumericLocale&) = delete;
    NumericLocale& operator=(const NumericLocale&) = delete;
    bool set() const { return set_; }

private:
    // The locale name to restore on destruction.
    std::string previous_;
    // Whether the requested locale was accepted.
    bool set_ = false;
};

// Both round-trip properties share this body: generate rows, write them as a file's text, read the
// text back, and compare each part of the configuration.
void checkRoundTrip() {
    const ParamTable rows = generatedValidRows();
    // Only configurations that pass value entry's checks are round-tripped. A generated table that
    // failed them would mean the generator drifted from the limits, not that the file format
    // broke.
    RC_ASSERT(checkParameterValues(rows).empty());
    // The register image built here still carries the password register, which is why the
    // comparison below strips it from the expectation.
    const SavedConfiguration saved{"1.90.0013", "2009-11-18T08:05:29", registerImage(rows, false)};
    const std::string text = configurationFileText(saved);
    const LoadedConfiguration loaded = readConfigurationText(text);
    RC_ASSERT(loaded.problems.empty());
    // No notices means the written texts and register image agree with the parameters, so the
    // reader had nothing to override.
    RC_ASSERT(loaded.notices.empty());
    RC_ASSERT(loaded.configuration.has_value());
    RC_ASSERT(loaded.configuration->registers == withoutPassword(saved.registers));
    RC_ASSERT(loaded.configuration->firmware == saved.firmware);
    RC_ASSERT(loaded.configuration->savedAt == saved.savedAt);
    // The same judgement is available on a saved configuration without going through the text.
    RC_ASSERT(problemsOnLoading(saved).empty());
    // The password is not in the file in any form.
    RC_ASSERT(text.find("password") == std::string::npos);
}

// Each rapidcheck case runs the round trip on freshly generated rows.
RC_GTEST_PROP(ConfigFileProperty, SavingThenLoadingGivesTheSameRegistersButThePassword, ()) {
    checkRoundTrip();
}

// A Russian locale's decimal comma changes neither the file nor its reading (scripts/install-deps
// generates the locale).
RC_GTEST_PROP(ConfigFileProperty, TheRoundTripHoldsUnderADecimalCommaLocale, ()) {
    // Only LC_NUMERIC changes, and only while russian lives, so the next property runs under the
    // previous locale.
    const NumericLocale russian("ru_RU.UTF-8");
    // A machine without the locale fails here rather than passing a round trip that never saw a
    // decimal comma.
    RC_ASSERT(russian.set());
    checkRoundTrip();
}

// Keys and rows must map one to one: if two rows shared a key, rowForKey(keyOfRow(r)) would return
// the other row for one of them.
TEST(ParamKeys, EveryRowHasOneKeyAndEachKeyFindsItsRow) {
    for (int r = 0; r < kParamCount; ++r) {
        EXPECT_EQ(rowForKey(keyOfRow(r)), r) << keyOfRow(r);
        EXPECT_FALSE(kParamKeys.at(static_cast<std::size_t>(r)).label.empty());
    }
    // These mnemonics are file keys exactly as written. Each row's label contains its mnemonic in
    // parentheses; for example, the row found by "dAt" has "(dAt)" in its label.
    for (const char* mnemonic :
         {"dAt",  "UF",   "C_HS", "DpLo", "DpHi", "IoLo", "IoHi", "Ind", "ndt",  "IOdP", "Sqrt", "I_En",
          "Icod", "CutE", "Lt",   "LP",   "LA",   "Ld",   "rL1",  "rL2", "US_1", "GS_1", "US_2", "GS_2"}) {
        const auto r = rowForKey(mnemonic);
        ASSERT_TRUE(r) << mnemonic;
        // The window's label shows the mnemonic.
        EXPECT_NE(kParamKeys.at(static_cast<std::size_t>(*r)).label.find(std::string("(") + mnemonic + ")"),
                  std::string_view::npos);
    }
    // Lookup is case-sensitive: "dat" differs from "dAt" only in case and finds nothing.
    EXPECT_EQ(rowForKey("dat"), std::nullopt);  // keys are exact
    EXPECT_EQ(rowForKey(""), std::nullopt);
}

TEST(ParamKeys, TheUnitFollowsTheInputTypeAndTheRangeTheSetpointsReferTo) {
    ParamTable rows = kParamTemplate;
    // With a thermocouple input and the input range mode, both the range ends and the setpoints
    // carry the temperature unit.
    rows.at(row::Mod).value = 11;  // a thermocouple
    rows.at(row::Rng).value = kInputSet;
    EXPECT_EQ(parameterUnit(rows, row::Dph), "°C");
    EXPECT_EQ(parameterUnit(rows, row::Us1), "°C");
    // Ioh is an end of the scaled range, which has no unit here even under a temperature input.
    EXPECT_EQ(parameterUnit(rows, row::Ioh), "");
    EXPECT_EQ(parameterUnit(rows, row::Icd), "мА");
    EXPECT_EQ(parameterUnit(rows, row::rLn), "Ом");
    // In the scaled mode the setpoints follow the scaled ends, so Us1 loses its unit while Dph, an
    // input range end, keeps °C.
    rows.at(row::Rng).value = kScaledFull;
    EXPECT_EQ(parameterUnit(rows, row::Us1), "");
    EXPECT_EQ(parameterUnit(rows, row::Dph), "°C");
    // A Mod value with no entry in the input-type table yields an empty unit rather than a guess.
    rows.at(row::Mod).value = 40;  // outside the table
    EXPECT_EQ(parameterUnit(rows, row::Dph), "");
}

TEST(ParamValueText, ANumberIsReadExactlyOrRefusedWithItsReason) {
    struct Case {
        int row;
        const char* text;
        std::optional<int32_t> raw;
        std::optional<ValueError> error;
    };
    // The raw value is the number times the row's decimal scale. Us1 has one decimal, so "12.3"
    // gives 123, and "214748364.7" gives 2147483647, the largest int32, while one tenth more is
    // TooLarge. rLn has two decimals ("0.05" gives 5), and Adr has none. An extra significant
    // digit is refused, never rounded. A list row takes the item's number, so Spd's "19200" is not
    // an item.
    const Case cases[] = {
        {row::Us1, "12.3", 123, {}},
        {row::Us1, "12.30", 123, {}},  // a trailing zero is no decimal
        {row::Us1, "1.23e1", 123, {}},
        {row::Us1, "-50", -500, {}},
        {row::Us1, "0.0", 0, {}},
        {row::Us1, "214748364.7", 2147483647, {}},
        {row::Us1, "12.35", {}, ValueError::TooManyDecimals},  // refused, not cut to 12.3
        {row::Us1, "1e-1000", {}, ValueError::TooManyDecimals},
        {row::Us1, "214748364.8", {}, ValueError::TooLarge},
        {row::Us1, "1e1000000000", {}, ValueError::TooLarge},
        {row::rLn, "0.05", 5, {}},
        {row::rLn, "0.005", {}, ValueError::TooManyDecimals},
        {row::Adr, "40000", {}, ValueError::TooLarge},  // one 16-bit register
        {row::Adr, "1.5", {}, ValueError::TooManyDecimals},
        {row::Us1, "abc", {}, ValueError::NotANumber},
        {row::Us1, "", {}, ValueError::NotANumber},
        {row::Us1, "1.2.3", {}, ValueError::NotANumber},
        {row::Us1, "1e", {}, ValueError::NotANumber},
        {row::Ndt, "30", 30, {}},  // counts from 1
        {row::Ndt, "0", {}, ValueError::NoSuchItem},
        {row::Spd, "3", 3, {}},
        {row::Spd, "19200", {}, ValueError::NoSuchItem},  // a number is the item's number
        {row::Mod, "22.0", 22, {}},
    };
    // The error is checked in every case, but the raw value only where one is expected, since a
    // refused reading's raw value is not pinned down here.
    for (const Case& c : cases) {
        const ValueReading reading = readValueText(c.row, c.text);
        EXPECT_EQ(reading.error, c.error) << keyOfRow(c.row) << " " << c.text;
        if (c.raw) {
            EXPECT_EQ(reading.raw, *c.raw) << keyOfRow(c.row) << " " << c.text;
        }
    }
}

TEST(ParamValueText, AListAlsoTakesAnItemsTextAndWholeNumbersAreScaled) {
    // For a list row, text that is not an item's number is matched against the items' texts:
    // "19200" is the text of Spd's item 3.
    EXPECT_EQ(readValueOrItemText(row::Spd, "19200").raw, 3);
    EXPECT_EQ(readValueOrItemText(row::Rl1, "Прямая").raw, 1);
    EXPECT_EQ(readValueOrItemText(row::La, "16").raw, 16);
    // Item texts match exactly: a lower-case first letter no longer finds "Прямая".
    EXPECT_EQ(readValueOrItemText(row::Rl1, "прямая").error, ValueError::NotANumber);
    // readWholeValue scales a whole number by the row's decimals: 320 becomes 3200 for Dph's one
    // decimal, and −3 becomes −300 for rLn's two.
    EXPECT_EQ(readWholeValue(row::Dph, 320).raw, 3200);
    EXPECT_EQ(readWholeValue(row::rLn, -3).raw, -300);
    // INT64_MIN cannot be scaled into a raw value, so it is refused as TooLarge.
    EXPECT_EQ(readWholeValue(row::Dph, INT64_MIN).error, ValueError::TooLarge);
    // engineeringText is the reverse step, printing the row's decimals: raw 5 on rLn is "0.05",
    // while a list row prints its bare number.
    EXPECT_EQ(engineeringText(row::rLn, 5), "0.05");
    EXPECT_EQ(engineeringText(row::Dpl, -500), "-50.0");
    EXPECT_EQ(engineeringText(row::Spd, 3), "3");
}

// The factory configuration's file, as the writer makes it.
std::string factoryFileText() {
    // The firmware and timestamp are fixed, so every call gives the same text for replaced and
    // withEntry to edit by string search.
    return configurationFileText({"1.90.0013", "2009-11-18T08:05:29", registerImage(kParamTemplate, true)});
}

// Only the first occurrence of from is replaced. A missing one throws, so a case whose edit did
// not apply fails instead of testing the unchanged factory file.
std::string replaced(std::string text, const std::string& from, const std::string& to) {
    const auto at = text.find(from);
    if (at == std::string::npos) throw std::logic_error("the file has no " + from);
    return text.replace(at, from.size(), to);
}

// The file with one change made to its document.
std::string edited(const std::function<void(Json&)>& change) {
    // The document is re-dumped with an indent of 2, so number spellings and key order may change.
    // Cases that need exact text, such as repeated keys or 320.05, use replaced or withEntry
    // instead.
    Json document = Json::parse(factoryFileText());
    change(document);
    return document.dump(2);
}

// Replaces a parameter's whole entry, from `"key": ` to the first '}' after it, with entry exactly
// as typed. It therefore only suits entries with no nested object, which the factory text's
// entries are.
std::string withEntry(const std::string& key, const std::string& entry) {
    const std::string text = factoryFileText();
    const auto start = text.find("\"" + key + "\": ");
    const auto end = text.find('}', start);
    return text.substr(0, start) + "\"" + key + "\": " + entry + text.substr(end + 1);
}

TEST(ConfigFile, TheFactoryFileLoadsAsItIs) {
    const LoadedConfiguration loaded = readConfigurationText(factoryFileText());
    EXPECT_TRUE(loaded.problems.empty());
    ASSERT_TRUE(loaded.configuration);
    // The loaded registers equal the image that the factory file was written from.
    EXPECT_EQ(loaded.configuration->registers, registerImage(kParamTemplate, true));
}

TEST(ConfigFile, EveryProblemIsFoundWithItsKeyAndItsMessage) {
    struct Case {
        std::string file;
        ProblemKind kind;
        std::string message;
    };
    const Case cases[] = {
        {replaced(factoryFileText(), "\"version\": 1,", "\"version\": 1"), ProblemKind::NotJson,
         "line 4, column 9: not JSON: syntax error while parsing object - unexpected string literal; expected '}'"},
        {"", ProblemKind::NotJson,
         "line 1, column 1: not JSON: syntax error while parsing value - unexpected end of input; expected '[', "
         "'{', or a literal"},
        // The parser shows what it read last; a byte that is not UTF-8 is shown by its value.
        {"{\"model\": 8\xD0}", ProblemKind::NotJson,
         "line 1, column 12: not JSON: syntax error while parsing object - invalid literal; last read: '8<0xD0>'; "
         "expected '}'"},
        {"[1, 2]", ProblemKind::NotAnObject, "the file: must be a JSON object"},
        {edited([](Json& d) { d["format"] = "other"; }), ProblemKind::UnknownFormat,
         "format: unknown format other, expected \"k54-configuration\""},
        {edited([](Json& d) { d.erase("format"); }), ProblemKind::MissingKey, "format: missing"},
        {edited([](Json& d) { d["version"] = 2; }), ProblemKind::UnknownVersion,
         "version: unknown version 2, expected 1"},
        {edited([](Json& d) { d["version"] = "1"; }), ProblemKind::UnknownVersion,
         "version: unknown version 1, expected 1"},
        {edited([](Json& d) { d["model"] = "КЭР-5400-01"; }), ProblemKind::WrongModel,
         "model: the file is for another instrument: КЭР-5400-01"},
        {edited([](Json& d) { d["comment"] = "site 4"; }), ProblemKind::UnknownKey, "comment: unknown key"},
        {edited([](Json& d) {
             // A parameter key reports by its own name, with no "parameters." prefix, while a key
             // inside an entry reports as entry.key, as in DpHi.limit.
             d["parameters"]["DpMid"] = {{"value", 1}};
         }),
         ProblemKind::UnknownKey, "DpMid: unknown key"},
        {edited([](Json& d) { d["parameters"]["DpHi"]["limit"] = 1; }), ProblemKind::UnknownKey,
         "DpHi.limit: unknown key"},
        // An empty key is named as written, so that the message still says where.
        {edited([](Json& d) {
             // The empty key is quoted in the message so that "\"\": unknown key" still shows
             // which key is meant.
             d["parameters"][""] = {{"value", 1}};
         }),
         ProblemKind::UnknownKey, "\"\": unknown key"},
        {edited([](Json& d) { d["parameters"]["DpHi"][""] = 1; }), ProblemKind::UnknownKey, "DpHi.\"\": unknown key"},
        {edited([](Json& d) {
             // A password entry gets its own kind instead of UnknownKey, so the message says why
             // it cannot be there.
             d["parameters"]["password"] = {{"value", 1234}};
         }),
         ProblemKind::PasswordNotSaved, "password: the service password is never saved or restored"},
        {replaced(factoryFileText(), "\"CutE\":", "\"CutE\": {\"value\": 0},\n    \"CutE\":"),
         ProblemKind::DuplicateKey, "CutE: appears more than once"},
        {edited([](Json& d) { d["parameters"].erase("Ind"); }), ProblemKind::MissingKey, "Ind: missing"},
        {edited([](Json& d) { d.erase("parameters"); }), ProblemKind::MissingKey, "parameters: missing"},
        {edited([](Json& d) { d["parameters"] = Json::array(); }), ProblemKind::NotAnObject,
         "parameters: must be a JSON object"},
        {withEntry("Ind", "0"), ProblemKind::NotAnObject, "Ind: must be a JSON object"},
        {withEntry("Ind", "{\"text\": \"Измерение\"}"), ProblemKind::MissingKey, "Ind.value: missing"},
        {withEntry("DpHi", "{\"value\": \"320\"}"), ProblemKind::NotANumber, "DpHi: \"320\" is not a number"},
        {withEntry("DpHi", "{\"value\": null}"), ProblemKind::NotANumber, "DpHi: null is not a number"},
        {withEntry("DpHi", "{\"value\": 320.05}"), ProblemKind::TooManyDecimals,
         "DpHi: 320.05 has more than 1 decimal"},
        {withEntry("DpHi", "{\"value\": 1e12}"), ProblemKind::TooLarge, "DpHi: 1e12 is too large for the instrument"},
        {withEntry("DpHi", "{\"value\": 18446744073709551616}"), ProblemKind::TooLarge,
         "DpHi: 18446744073709551616 is too large for the instrument"},
        {withEntry("speed", "{\"value\": 19200}"), ProblemKind::NoSuchItem, "speed: the list has no item 19200"},
        // Beyond a parameter's own limits, which no input type or range mode widens: no instrument holds it.
        {withEntry("DpHi", "{\"value\": 2500.1}"), ProblemKind::OutOfLimits,
         "DpHi: 2500.1 is outside -50.0 ... 2500.0"},
        {withEntry("DpLo", "{\"value\": -50.1}"), ProblemKind::OutOfLimits, "DpLo: -50.1 is outside -50.0 ... 2500.0"},
        {withEntry("IoLo", "{\"value\": -1000}"), ProblemKind::OutOfLimits,
         "IoLo: -1000.0 is outside -999.9 ... 9999.9"},
        {withEntry("US_2", "{\"value\": 10000}"), ProblemKind::OutOfLimits,
         "US_2: 10000.0 is outside -999.9 ... 9999.9"},
        {withEntry("GS_1", "{\"value\": 11000}"), ProblemKind::OutOfLimits, "GS_1: 11000.0 is outside 0.0 ... 10999.8"},
        {withEntry("GS_2", "{\"value\": -0.1}"), ProblemKind::OutOfLimits, "GS_2: -0.1 is outside 0.0 ... 10999.8"},
        {withEntry("Icod", "{\"value\": 25}"), ProblemKind::OutOfLimits, "Icod: 25.00 is outside 0.00 ... 20.00"},
        {withEntry("line_resistance", "{\"value\": -0.01}"), ProblemKind::OutOfLimits,
         "line_resistance: -0.01 is outside 0.00 ... 100.00"},
        {withEntry("address", "{\"value\": 0}"), ProblemKind::OutOfLimits, "address: 0 is outside 1 ... 254"},
        {edited([](Json& d) { d["registers"].erase(0); }), ProblemKind::BadRegisterImage,
         "registers: must be 39 whole numbers 0 ... 65535"},
        {edited([](Json& d) { d["registers"][3] = 65536; }), ProblemKind::BadRegisterImage,
         "registers: must be 39 whole numbers 0 ... 65535"},
    };
    // Every case must yield exactly one problem and no configuration. Entries are kept only for
    // OutOfLimits, where all values still read.
    for (const Case& c : cases) {
        const LoadedConfiguration loaded = readConfigurationText(c.file);
        // A second problem here would mean one defect is reported twice or the edit broke more
        // than intended; the file text is printed to find out which.
        ASSERT_EQ(loaded.problems.size(), 1u) << c.message << "\n" << c.file;
        EXPECT_EQ(loaded.problems[0].kind, c.kind) << c.message;
        EXPECT_EQ(describeProblem(loaded.problems[0]), c.message);
        EXPECT_FALSE(loaded.configuration) << c.message;  // one bad entry: nothing to write
        // Values that read but lie outside their own limits are still what the file holds, for a comparison.
        const bool valuesRead = c.kind == ProblemKind::OutOfLimits;
        EXPECT_EQ(loaded.entries.has_value(), valuesRead) << c.message;
    }
}

// Three independent defects are all reported. The expected order puts the value problem first,
// then the unknown key, then the missing key.
TEST(ConfigFile, EveryIndependentProblemIsReportedAtOnce) {
    const LoadedConfiguration loaded = readConfigurationText(edited([](Json& d) {
        d["parameters"]["DpMid"] = 1;
        d["parameters"]["speed"]["value"] = 9;
        d["parameters"].erase("Ld");
    }));
    std::vector<std::string> messages;
    for (const ConfigProblem& p : loaded.problems) messages.push_back(describeProblem(p));
    EXPECT_EQ(messages,
              (std::vector<std::string>{"speed: the list has no item 9", "DpMid: unknown key", "Ld: missing"}));
    EXPECT_FALSE(loaded.configuration);

    const LoadedConfiguration emptyKeys =
        readConfigurationText(replaced(factoryFileText(), "{", "{\"\": 1, \"\": 2, "));
    messages.clear();
    for (const ConfigProblem& p : emptyKeys.problems) messages.push_back(describeProblem(p));
    EXPECT_EQ(messages, (std::vector<std::string>{"\"\": appears more than once", "\"\": unknown key"}));

    // The limits are judged once every value reads, whatever else is wrong.
    const LoadedConfiguration limits = readConfigurationText(edited([](Json& d) {
        d["comment"] = 1;
        d["parameters"]["DpHi"]["value"] = 5000;
        d["parameters"]["Icod"]["value"] = 30;
    }));
    ASSERT_EQ(limits.problems.size(), 3u);
    EXPECT_EQ(limits.problems[1].key, "DpHi");
    EXPECT_EQ(limits.problems[2].key, "Icod");
}

// Value entry holds a number to its limits before it drops the decimal of a large value, so a setpoint or
// range end entered just beyond its partner can end equal to it. The window makes such configurations:
// their files load as they are, without a confirmation; an equal pair that value entry cannot make is a
// broken range, which loading names for the user to confirm.
TEST(ConfigFile, PairsThatValueEntryMakesEqualBreakNoRelation) {
    // mode goes into Rng, held overrides the factory values, and typed is passed through
    // nudgedEntry and limitEntry into the entered row.
    struct Case {
        const char* what;
        int32_t mode;
        std::vector<std::pair<int, int32_t>> held;
        int entered;
        double typed;
        int32_t meets;  // the partner's value, which the entered one ends equal to
    };
    // Us2 typed as 1000.5 against a Us1 of 10000, which is 1000.0, ends at 10000 after value entry
    // limits it and drops the decimal. In the scaled case, Us1 typed as −100.05 ends at −1000,
    // equal to Us2.
    const std::vector<Case> cases{
        {"setpoint 2 at setpoint 1",
         kInputSet,
         {{row::Mod, 14}, {row::Dph, 20000}, {row::Us1, 10000}, {row::Us2, 15000}},
         row::Us2,
         1000.5,
         10000},
        {"a negative setpoint 1 at setpoint 2",
         kScaledSet,
         {{row::Iol, -5000}, {row::Us1, -3000}, {row::Us2, -1000}},
         row::Us1,
         -100.05,
         -1000},
    };
    for (const Case& c : cases) {
        ParamTable rows = kParamTemplate;
        // Every case starts from the factory values, so only held and the entered row differ
        // between cases.
        for (ParamRow& r : rows) r.value = r.factoryValue;
        rows.at(row::Rng).value = c.mode;
        for (const auto& [r, value] : c.held) rows.at(static_cast<std::size_t>(r)).value = value;
        // limitEntry receives the whole table because the partner's value bounds the entered one.
        const LimitedEntry entry = limitEntry(rows, c.entered, nudgedEntry(c.typed));
        // The case must really reach equality; otherwise the load below would test nothing new.
        ASSERT_EQ(entry.raw, c.meets) << c.what;
        rows.at(static_cast<std::size_t>(c.entered)).value = entry.raw;
        const SavedConfiguration saved{"1.90.0013", "2026-03-14T09:30:00", registerImage(rows, false)};
        const LoadedConfiguration loaded = readConfigurationText(configurationFileText(saved));
        EXPECT_TRUE(loaded.problems.empty()) << c.what;
        // Such an equal pair neither refuses the file nor asks for confirmation.
        EXPECT_TRUE(loaded.relationBreaches.empty()) << c.what;
    }
    ParamTable rows = kParamTemplate;
    for (ParamRow& r : rows) r.value = r.factoryValue;
    rows.at(row::Us1).value = rows.at(row::Us2).value;  // 256.0: value entry keeps its decimal, so never equal
    const LoadedConfiguration loaded =
        readConfigurationText(configurationFileText({"1.90.0013", "2026-03-14T09:30:00", registerImage(rows, false)}));
    EXPECT_TRUE(loaded.problems.empty());
    // An equal pair that value entry cannot make is reported as one relation breach, not as a
    // problem, so the configuration still loads.
    ASSERT_EQ(loaded.relationBreaches.size(), 1u);
    EXPECT_EQ(describeProblem(loaded.relationBreaches.front()), "US_1: 256.0 is not below US_2 256.0");
}

// A value that only breaks a relation the window keeps is one an instrument may hold (the window
// itself leaves one there: a new range mode recomputes the setpoints without sending them). The file
// is taken and the breach named, so that the caller asks before writing it.
TEST(ConfigFile, ABrokenRelationIsTakenAndNamedNotRefused) {
    struct Case {
        std::string file;
        std::vector<std::string> breaches;
    };
    // Each case breaks only a relation, so the file loads with no problems and the breaches are
    // listed in order. With C_HS 2 (the scaled range), US_2's lower bound is US_1 64.0 plus one
    // tenth, 64.1, and its upper bound is the scaled end 100.0.
    const Case cases[] = {
        // A factory-fresh instrument after «Диапазон преобразования» became the scaled range: the
        // setpoints stay where the input range put them.
        {edited([](Json& d) { d["parameters"]["C_HS"]["value"] = 2; }), {"US_2: 256.0 is outside 64.1 ... 100.0"}},
        {withEntry("DpHi", "{\"value\": 500.0}"), {"DpHi: 500.0 is outside 0.1 ... 320.0"}},
        {withEntry("US_2", "{\"value\": 400}"), {"US_2: 400.0 is outside 64.1 ... 320.0"}},
        {withEntry("GS_1", "{\"value\": 320.1}"), {"GS_1: 320.1 is outside 0.0 ... 320.0"}},
        {withEntry("DpLo", "{\"value\": 320.0}"), {"DpLo: 320.0 is not below DpHi 320.0"}},
        {withEntry("US_1", "{\"value\": 300.0}"), {"US_1: 300.0 is not below US_2 256.0"}},
        // The range beyond the input type's 0 ... 320: no interval upside down.
        {edited([](Json& d) {
             // With DpLo at 600.0 past the input's 320.0, DpHi's lowest allowed value is 600.1,
             // above its highest 320.0. US_1's lowest is DpLo's 600.0 and its highest is US_2
             // 256.0 minus one tenth, 255.9. Each is reported as "no room" rather than as an
             // interval upside down.
             d["parameters"]["DpLo"]["value"] = 600.0;
             d["parameters"]["DpHi"]["value"] = 700.0;
         }),
         {"DpHi: 700.0 has no room: the other parameters put its lowest value 600.1 above its highest 320.0",
          "US_1: 64.0 has no room: the other parameters put its lowest value 600.0 above its highest 255.9"}},
    };
    for (const Case& c : cases) {
        const LoadedConfiguration loaded = readConfigurationText(c.file);
        EXPECT_TRUE(loaded.problems.empty()) << c.file;
        EXPECT_TRUE(loaded.configuration) << c.file;
        std::vector<std::string> breaches;
        for (const ConfigProblem& b : loaded.relationBreaches) breaches.push_back(describeProblem(b));
        EXPECT_EQ(breaches, c.breaches);
    }
    // The unchanged factory file breaks no relation at all.
    EXPECT_TRUE(readConfigurationText(factoryFileText()).relationBreaches.empty());
}

TEST(ConfigFile, WhereTheImageOrATextSaysOtherwiseTheParametersHoldAndTheUserIsTold) {
    const LoadedConfiguration loaded = readConfigurationText(edited([](Json& d) {
        d["registers"][9] = 3000;                   // DpHi's low word: 300.0
        d["registers"][23] = 1234;                  // the password's register: never read
        d["parameters"]["rL1"]["text"] = "Прямая";  // the number 0 is "Выключено"
    }));
    ASSERT_TRUE(loaded.problems.empty());
    ASSERT_TRUE(loaded.configuration);
    // Even with the image edited, the loaded registers equal the factory image: the image is
    // rebuilt from the parameters, and the password's register is not read.
    EXPECT_EQ(loaded.configuration->registers, registerImage(kParamTemplate, true));
    std::vector<std::string> notices;
    for (const ConfigNotice& n : loaded.notices) notices.push_back(describeNotice(n));
    // Only two notices appear, text first and then image, and none is raised for the password
    // register.
    EXPECT_EQ(notices, (std::vector<std::string>{
                           "rL1: the text \"Прямая\" is not that of the number's item \"Выключено\"; the number holds",
                           "DpHi: the register image holds 300.0, the parameter 320.0; the parameter holds"}));
}

// registers, firmware and saved may all be absent. The firmware then reads as an empty string.
TEST(ConfigFile, AFileWithoutTheImageOrTheInformationFieldsLoads) {
    const LoadedConfiguration loaded = readConfigurationText(edited([](Json& d) {
        d.erase("registers");
        d.erase("firmware");
        d.erase("saved");
    }));
    EXPECT_TRUE(loaded.problems.empty());
    ASSERT_TRUE(loaded.configuration);
    EXPECT_EQ(loaded.configuration->firmware, "");
}

TEST(ConfigFile, FilesAreWrittenAndReadOrTheReasonIsGiven) {
    test::ScratchDir dir("k54-config-file-");
    const SavedConfiguration saved{"1.90.0013", "2009-11-18T08:05:29", registerImage(kParamTemplate, true)};
    // nullopt means the save succeeded.
    EXPECT_EQ(saveConfigurationFile(dir.path() / "site.json", saved), std::nullopt);
    const LoadedConfiguration loaded = loadConfigurationFile(dir.path() / "site.json");
    ASSERT_TRUE(loaded.configuration);
    EXPECT_EQ(loaded.configuration->registers, saved.registers);

    const LoadedConfiguration missing = loadConfigurationFile(dir.path() / "none.json");
    ASSERT_EQ(missing.problems.size(), 1u);
    // A missing file is a CannotRead problem whose message carries the system's error text.
    EXPECT_EQ(describeProblem(missing.problems[0]), "the file: cannot be read: No such file or directory");
    EXPECT_EQ(missing.problems[0].kind, ProblemKind::CannotRead);

    // One byte over kLargestFile is enough for loading to refuse by size alone, with the limit in
    // the detail.
    std::filesystem::resize_file(dir.path() / "site.json", kLargestFile + 1);
    EXPECT_EQ(loadConfigurationFile(dir.path() / "site.json").problems.at(0).detail, "larger than 1048576 bytes");
    // A save into a folder that does not exist returns a reason instead of nullopt.
    EXPECT_NE(saveConfigurationFile(dir.path() / "no-such-folder" / "site.json", saved), std::nullopt);
}

TEST(NewFile, IsWrittenOnlyUnderAFreeNameOrTheReasonIsGiven) {
    test::ScratchDir dir("k54-new-file-");
    const auto textOf = [](const std::filesystem::path& path) {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    };
    // A free name is written and the content arrives as given.
    EXPECT_EQ(writeNewFile(dir.path() / "a.json", "first").outcome, NewFile::Outcome::written);
    EXPECT_EQ(textOf(dir.path() / "a.json"), "first");

    // An existing name is refused, and the first content stays untouched.
    EXPECT_EQ(writeNewFile(dir.path() / "a.json", "second").outcome, NewFile::Outcome::nameTaken);
    EXPECT_EQ(textOf(dir.path() / "a.json"), "first");
    std::filesystem::create_symlink(dir.path() / "nowhere", dir.path() / "dangling.json");
    // A dangling symlink counts as a taken name and is not followed: its target is still not
    // created.
    EXPECT_EQ(writeNewFile(dir.path() / "dangling.json", "x").outcome, NewFile::Outcome::nameTaken);
    EXPECT_FALSE(std::filesystem::exists(dir.path() / "nowhere"));

    const NewFile refused = writeNewFile(dir.path() / "no-such-folder" / "a.json", "x");
    // A failure that is not a taken name is reported as failed, with the system's error text.
    EXPECT_EQ(refused.outcome, NewFile::Outcome::failed);
    EXPECT_EQ(refused.error, "No such file or directory");
}

TEST(StrictJson, NumbersKeepTheirTextAndRepeatedKeysAreNamedWhereverTheyAre) {
    // Duplicates are named by their JSON pointer, /a/1/b, wherever they sit.
    const StrictJson parsed = parseStrictJson(R"({"a": [1, {"b": 2.50, "b": 3}], "c": {"d": -0.1e1}})");
    ASSERT_FALSE(parsed.syntaxError);
    EXPECT_EQ(parsed.duplicateKeys, std::vector<std::string>{"/a/1/b"});
    // Number texts keep their spelling, such as "2.50" and "-0.1e1". The expected map has no entry
    // for the 1 at /a/0, and /a/1/b keeps the first spelling while the document below holds the
    // last value, 3.
    EXPECT_EQ(parsed.numberTexts, (std::map<std::string, std::string>{{"/a/1/b", "2.50"}, {"/c/d", "-0.1e1"}}));
    EXPECT_EQ(parsed.document["a"][1]["b"], 3);  // the last one given
    const StrictJson broken = parseStrictJson("{\n  \"a\": 1,\n  \"b\": tru\n}");
    ASSERT_TRUE(broken.syntaxError);
    // The reported line is where the bad literal tru stands, the third line of the text.
    EXPECT_EQ(broken.syntaxError->line, 3);
}

// The documented example is the writer's own output, so that the two cannot drift apart.
// K54_UPDATE_DOCS=1 writes the writer's output into the document instead.
TEST(ConfigFile, TheDocumentedExampleIsWhatTheWriterWritesAndItLoads) {
    // The example is the first ```json block in the document, up to the next ``` line.
    const std::filesystem::path docPath = std::filesystem::path(K54_DOCS_DIR) / "configuration-file.md";
    std::ifstream in(docPath);
    std::stringstream buffer;
    buffer << in.rdbuf();
    std::string doc = buffer.str();
    const std::string open = "```json\n", close = "```\n";
    const auto start = doc.find(open);
    ASSERT_NE(start, std::string::npos) << docPath;
    auto end = doc.find(close, start + open.size());
    ASSERT_NE(end, std::string::npos);

    ParamTable rows = kParamTemplate;
    for (ParamRow& row : rows) row.value = row.factoryValue;
    rows.at(row::Mod).value = 11;  // thermocouple K, 0 ... 1300 °C
    rows.at(row::Mcj).value = 1;
    rows.at(row::Rng).value = kInputSet;
    rows.at(row::Dpl).value = 0;
    rows.at(row::Dph).value = 12000;
    rows.at(row::Us1).value = 8500;
    rows.at(row::Us2).value = 10500;
    rows.at(row::Gs1).value = 20;
    rows.at(row::Gs2).value = 20;
    rows.at(row::Ufp).value = 1;
    rows.at(row::Rl1).value = 1;
    rows.at(row::Rl2).value = 2;
    rows.at(row::Adr).value = 12;
    const std::string written = configurationFileText({"1.90.0013", "2026-03-14T09:30:00", registerImage(rows, false)});
    // With K54_UPDATE_DOCS set, the block is replaced and the document rewritten, and end moves
    // past the new text so the comparison below checks what was just written.
    if (std::getenv("K54_UPDATE_DOCS")) {
        doc.replace(start + open.size(), end - start - open.size(), written);
        std::ofstream(docPath) << doc;
        end = start + open.size() + written.size();
    }
    EXPECT_EQ(doc.substr(start + open.size(), end - start - open.size()), written)
        << "run with K54_UPDATE_DOCS=1 to write the example anew";
    const LoadedConfiguration loaded = readConfigurationText(written);
    EXPECT_TRUE(loaded.problems.empty());
    EXPECT_TRUE(loaded.notices.empty());
    // Every key must appear in backticks somewhere in the document.
    for (const ParamKey& key : kParamKeys)  // and the document lists every key
        EXPECT_NE(doc.find("`" + std::string(key.key) + "`"), std::string::npos) << key.key;
}

TEST(RestorePlan, TheOtherRowsInRegisterOrderThenProtocolAddressAndSpeedNeverThePassword) {
    const RegisterImage current = registerImage(kParamTemplate, true);
    ParamTable rows = kParamTemplate;
    for (ParamRow& row : rows) row.value = row.factoryValue;
    // Seven rows are bumped in an order unlike the register order, so the plan's order has to come
    // from the rows, not from this list.
    for (const int r : {row::Us2, row::Mod, row::Psw, row::Spd, row::Adr, row::Ptr, row::Dph}) rows.at(r).value += 1;
    const RegisterImage target = registerImage(rows, false);
    // Without the flag the plan holds only the ordinary rows, in register order Mod, Dph, Us2.
    // With it, Ptr, Adr and Spd follow in that order. Psw never appears.
    EXPECT_EQ(restorePlan(current, target, false), (std::vector<int>{row::Mod, row::Dph, row::Us2}));
    EXPECT_EQ(restorePlan(current, target, true),
              (std::vector<int>{row::Mod, row::Dph, row::Us2, row::Ptr, row::Adr, row::Spd}));
    // Identical images need no write at all.
    EXPECT_TRUE(restorePlan(current, current, true).empty());
}

}  // namespace
}  // namespace k54
