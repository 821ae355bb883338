// --json: every command's result for programs, against the simulated instrument. Each line of standard
// output must parse on its own, carry the format, version and command, and the last be the result
// with the exit status; a table of cases checks each command's own fields.
#include <nlohmann/json.hpp>

#include <algorithm>
#include <functional>
#include <sstream>

#include "config/files/ConfigFile.h"
#include "tests/k54ctl/CtlRig.h"

namespace k54::ctl::test {
namespace {

using nlohmann::json;

// Every line of the output as JSON; a line that does not parse fails the test.
std::vector<json> jsonLines(const std::string& out) {
    std::vector<json> lines;
    std::istringstream in(out);
    for (std::string line; std::getline(in, line);) {
        // Parsing with exceptions switched off turns a bad line into a discarded value instead of
        // a throw, so every bad line is reported and left out of the result; empty output gives an
        // empty vector, which callers reject before they take its last element.
        const json parsed = json::parse(line, nullptr, false);
        EXPECT_FALSE(parsed.is_discarded()) << "not JSON: " << line;
        if (!parsed.is_discarded()) lines.push_back(parsed);
    }
    return lines;
}

// Builds a register image whose rows all hold their factory values except the listed ones, which
// are set by row index; an index past the table makes at() throw std::out_of_range, and an empty
// list gives a plain factory image.
RegisterImage factoryWith(std::initializer_list<std::pair<int, int32_t>> changes) {
    ParamTable rows = kParamTemplate;
    for (ParamRow& row : rows) row.value = row.factoryValue;
    for (const auto& [r, value] : changes) rows.at(static_cast<std::size_t>(r)).value = value;
    return registerImage(rows, false);
}

// The using-declarations make these CtlTest members public, so the Case lambdas, which receive a
// Json&, can call them.
class Json : public CtlTest {
public:
    using CtlTest::file;
    using CtlTest::portOptions;
    using CtlTest::sim;

    // The command for the instrument at 17, 9600 baud, as onLine gives it.
    std::vector<std::string> line(std::vector<std::string> args, const std::string& address = "17") const {
        // The port options and the instrument's address, baud and time-out go after the command's
        // own arguments, so the command name stays first, where the result loop compares it with
        // each line's "command".
        for (const std::string& option : portOptions()) args.push_back(option);
        for (const std::string option : {"--address", address.c_str(), "--baud", "9600", "--timeout-ms", "200"})
            args.push_back(option);
        return args;
    }

    std::string writeFile(const std::string& name, const RegisterImage& image) {
        // An empty optional from saveConfigurationFile means the save worked; the firmware written
        // matches the simulated instrument's, so only register contents can differ.
        EXPECT_FALSE(saveConfigurationFile(file(name), {"1.90.0013", "2026-03-14T09:30:00", image}).has_value());
        return file(name).string();
    }
};

// One command's row: the name shown by SCOPED_TRACE, a builder that may write files through the
// fixture, the expected exit status, and a check that gets the last line (the result) and all
// lines.
struct Case {
    std::string name;
    std::function<std::vector<std::string>(Json&)> args;  // the command line, --json added
    int status;
    std::function<void(const json& result, const std::vector<json>& lines)> check;
};

// The instrument's place, as every command that reached it reports it.
void expectInstrument(const json& result) {
    // These are the values line() puts on the command line, with COM4 as the simulated port's
    // name.
    EXPECT_EQ(result["instrument"]["port"], "COM4");
    EXPECT_EQ(result["instrument"]["address"], 17);
    EXPECT_EQ(result["instrument"]["baud"], 9600);
    EXPECT_EQ(result["instrument"]["firmware"], "1.90.0013");
}

TEST_F(Json, EveryCommandsResultParsesAndCarriesItsFields) {
    // The cases share one simulated instrument and run in this order: the load case leaves US_1 at
    // 50.0, which the dry-run case then reports as a difference from its factory-valued file, so
    // reordering the cases changes what they see.
    const std::vector<Case> cases{
        {"ports",
         [](Json& t) {
             // ports takes no instrument options, so line() is not used.
             return std::vector<std::string>{"ports", "--ports-dir", t.sim.portsDir().string()};
         },
         0,
         [](const json& r, const auto&) {
             // If COM4 is not listed, device stays empty and the find below fails the test.
             std::string device;  // the machine's own ports may be listed too
             for (const json& port : r["ports"])
                 if (port["port"] == "COM4") device = port["device"];
             EXPECT_NE(device.find("com4"), std::string::npos) << r.dump();
         }},
        {"info", [](Json& t) { return t.line({"info"}); }, 0,
         [](const json& r, const auto&) {
             expectInstrument(r);
             EXPECT_EQ(r["model"], "КЭР-5400-02(03)");
         }},
        {"scan",
         [](Json& t) {
             // Three addresses at one speed are tried, so probes and planned are 3; only 17
             // answers, so found is 1.
             std::vector<std::string> args{"scan", "--address", "16-18", "--baud", "9600"};
             for (const std::string& option : t.portOptions()) args.push_back(option);
             return args;
         },
         0,
         [](const json& r, const std::vector<json>& lines) {
             // One "found" event line for address 17, then the result.
             ASSERT_EQ(lines.size(), 2u);  // the instrument found, then the result
             EXPECT_EQ(lines[0]["type"], "found");
             EXPECT_EQ(lines[0]["address"], 17);
             EXPECT_EQ(lines[0]["baud"], 9600);
             EXPECT_EQ(lines[0]["firmware"], "1.90.0013");
             EXPECT_EQ(lines[0]["outcome"], "instrument");
             EXPECT_EQ(r["found"], 1);
             EXPECT_EQ(r["probes"], 3);
             EXPECT_EQ(r["planned"], 3);
         }},
        {"diff",
         [](Json& t) {
             // The raw 500 written to US_1 is reported below as the value 50.0 against the
             // instrument's 64.0; the address of 3 shows up under left_out, not among the
             // differences.
             return t.line({"diff", t.writeFile("plant.json", factoryWith({{row::Us1, 500}, {row::Adr, 3}}))});
         },
         1,
         [](const json& r, const auto&) {
             expectInstrument(r);
             // Status 1 matches this: the files differ, as with diff(1).
             EXPECT_EQ(r["same"], false);
             EXPECT_EQ(r["with_address"], false);
             // Only US_1 counts as a difference, because with_address is false and the address and
             // speed are listed apart.
             ASSERT_EQ(r["differences"].size(), 1u);
             const json& d = r["differences"][0];
             EXPECT_EQ(d["key"], "US_1");
             EXPECT_EQ(d["label"], "Уставка 1 (US_1)");
             EXPECT_EQ(d["file"]["value"], 50.0);
             EXPECT_EQ(d["instrument"]["value"], 64.0);
             EXPECT_EQ(d["instrument"]["unit"], "Ом");
             // The instrument holds its own address and speed (17 at 9600 baud); the file's differ.
             ASSERT_EQ(r["left_out"].size(), 2u);
             EXPECT_EQ(r["left_out"][0]["key"], "address");
             EXPECT_EQ(r["left_out"][0]["file"]["value"], 3);
             EXPECT_EQ(r["left_out"][0]["instrument"]["value"], 17);
             EXPECT_EQ(r["left_out"][1]["key"], "speed");
             // The file holds factory values, so its speed also differs from the instrument's
             // 9600.
             EXPECT_EQ(r["left_out"][1]["instrument"]["item"], "9600");
         }},
        {"diff of two files",
         [](Json& t) {
             // With two files no instrument is read, so the result has no "instrument" block, and
             // each difference gives "first" and "second" instead of "file" and "instrument";
             // b.json keeps Rng at its factory value, reported as 0.
             return std::vector<std::string>{"diff", t.writeFile("a.json", factoryWith({{row::Rng, 2}})),
                                             t.writeFile("b.json", factoryWith({}))};
         },
         1,
         [](const json& r, const auto&) {
             EXPECT_FALSE(r.contains("instrument"));
             ASSERT_EQ(r["differences"].size(), 1u);
             EXPECT_EQ(r["differences"][0]["first"]["item"], "Условный полный");
             EXPECT_EQ(r["differences"][0]["second"]["value"], 0);
         }},
        {"save",
         [](Json& t) {
             return t.line({"save", t.file("saved.json").string()});
         },
         0,
         [](const json& r, const auto&) {
             expectInstrument(r);
             EXPECT_TRUE(r["file"].get<std::string>().ends_with("saved.json"));
         }},
        {"load",
         [](Json& t) {
             // The same file as the diff case: US_1 is written, the address and speed are left
             // out, and the backup is made before any write.
             return t.line({"load", t.writeFile("load.json", factoryWith({{row::Us1, 500}, {row::Adr, 3}})),
                            "--backup-dir", t.file("backups").string()});
         },
         0,
         [](const json& r, const auto&) {
             expectInstrument(r);
             // Only parameters that differ appear here, in table order; the ones that already
             // matched go to "unchanged".
             ASSERT_EQ(r["parameters"].size(), 3u);
             EXPECT_EQ(r["parameters"][0]["key"], "US_1");
             EXPECT_EQ(r["parameters"][0]["outcome"], "written");
             EXPECT_EQ(r["parameters"][0]["value"]["value"], 50.0);
             // The file's address and speed differ from the instrument's own (17 at 9600 baud).
             EXPECT_EQ(r["parameters"][1]["key"], "address");
             EXPECT_EQ(r["parameters"][1]["outcome"], "left-out");
             EXPECT_EQ(r["parameters"][2]["key"], "speed");
             EXPECT_EQ(r["parameters"][2]["outcome"], "left-out");
             EXPECT_EQ(r["read_back"], "same");
             EXPECT_TRUE(std::filesystem::exists(r["backup"].get<std::string>()));
             // Every other parameter but the password held the file's value already.
             const std::vector<std::string> unchanged = r["unchanged"];
             // kParamCount - 4 leaves out US_1, address, speed and password; US_2 stands as a
             // sample of what stays in.
             EXPECT_EQ(unchanged.size(), static_cast<std::size_t>(kParamCount - 4));
             for (const char* key : {"US_1", "address", "speed", "password"})
                 EXPECT_EQ(std::ranges::count(unchanged, key), 0) << key;
             EXPECT_EQ(std::ranges::count(unchanged, "US_2"), 1);
         }},
        {"load --dry-run",
         [](Json& t) {
             // The file holds factory values except US_2 = 900, so US_1, still 50.0 from the load
             // case, comes first as a would-write, which is why its key is not checked by index.
             return t.line({"load", t.writeFile("dry.json", factoryWith({{row::Us2, 900}})), "--dry-run"});
         },
         0,
         [](const json& r, const auto&) {
             EXPECT_EQ(r["dry_run"], true);
             // US_2, US_1 = 50.0 the load before left, and the address and speed the file does not share
             // with the instrument.
             ASSERT_EQ(r["parameters"].size(), 4u);
             EXPECT_EQ(r["parameters"][1]["key"], "US_2");
             EXPECT_EQ(r["parameters"][1]["outcome"], "would-write");
             EXPECT_EQ(r["parameters"][2]["key"], "address");
             EXPECT_EQ(r["parameters"][2]["outcome"], "left-out");
             EXPECT_EQ(r["parameters"][3]["key"], "speed");
             EXPECT_EQ(r["parameters"][3]["outcome"], "left-out");
             const std::vector<std::string> unchanged = r["unchanged"];
             // Five keys are left out of "unchanged" this time: US_1 and US_2 would change,
             // address and speed are left out, and password is never listed.
             EXPECT_EQ(unchanged.size(), static_cast<std::size_t>(kParamCount - 5));
             for (const char* key : {"US_1", "US_2", "address", "speed", "password"})
                 EXPECT_EQ(std::ranges::count(unchanged, key), 0) << key;
             // A dry run writes nothing, so it makes no backup.
             EXPECT_FALSE(r.contains("backup"));
         }},
        {"password",
         [](Json& t) {
             return t.line({"password", "4711"});
         },
         0,
         [](const json& r, const auto&) {
             EXPECT_EQ(r["password"]["outcome"], "written");
             EXPECT_EQ(r["password"]["reset"], false);
             // The password must not appear anywhere in the dumped result.
             EXPECT_EQ(r.dump().find("4711"), std::string::npos);
         }},
        {"watch",
         [](Json& t) {
             // Two readings and then the result, hence three lines.
             return t.line({"watch", "--count", "2", "--interval", "10"});
         },
         0,
         [](const json&, const std::vector<json>& lines) {
             ASSERT_EQ(lines.size(), 3u);
             for (const std::size_t i : {0u, 1u}) {
                 EXPECT_EQ(lines[i]["type"], "value");
                 EXPECT_EQ(lines[i]["answered"], true);
                 EXPECT_TRUE(lines[i]["value"].is_number());
                 EXPECT_EQ(lines[i]["unit"], "Ом");
             }
         }},
        {"factory",
         [](Json& t) {
             // --yes lets factory run without asking; every parameter is written, and a backup is
             // made first.
             return t.line({"factory", "--yes", "--backup-dir", t.file("backups").string()});
         },
         0,
         [](const json& r, const auto&) {
             ASSERT_EQ(r["parameters"].size(), static_cast<std::size_t>(kParamCount));
             for (const json& p : r["parameters"]) EXPECT_EQ(p["outcome"], "written") << p.dump();
             EXPECT_TRUE(r.contains("backup"));
         }},
        {"a file that does not read",
         [](Json& t) {
             // The file does not exist; status 2 is diff's code for trouble, and the error text
             // names the file.
             return t.line({"diff", t.file("absent.json").string()});
         },
         2,
         [](const json& r, const auto&) {
             ASSERT_FALSE(r["errors"].empty());
             EXPECT_TRUE(r["errors"][0]["text"].get<std::string>().find("absent.json") != std::string::npos);
         }},
        {"an address nobody has", [](Json& t) { return t.line({"info"}, "5"); }, 1,
         [](const json& r, const auto&) {
             // No device answers at 5, so the command stops at the first request with one "line"
             // error and status 1.
             ASSERT_EQ(r["errors"].size(), 1u);
             EXPECT_EQ(r["errors"][0]["code"], "line");
             EXPECT_EQ(r["errors"][0]["status"], 1);
             EXPECT_TRUE(r["errors"][0]["text"].get<std::string>().find("no reply") != std::string::npos);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::string> args = c.args(*this);
        // --json goes last; the command name stays args.front() for the check of every line.
        args.push_back("--json");
        const Result result = run(args);
        EXPECT_EQ(result.status, c.status) << result.err;
        const std::vector<json> lines = jsonLines(result.out);
        // An empty output would make lines.back() undefined, so the case stops here.
        ASSERT_FALSE(lines.empty()) << result.out;
        for (const json& line : lines) {
            // Every line, event or result, carries the same format, version and command fields.
            EXPECT_EQ(line["format"], "k54ctl-result");
            EXPECT_EQ(line["version"], 1);
            EXPECT_EQ(line["command"], args.front());
        }
        const json& last = lines.back();
        // Only the last line is the result, and its status must match the exit status.
        EXPECT_EQ(last["type"], "result");
        EXPECT_EQ(last["status"], c.status);
        c.check(last, lines);
    }
}

// set's result: each assignment's outcome (written, unchanged, held: written but not as asked, sent
// without a reply, not written), what was asked and what the instrument holds, in the cases that lead to
// each: --strict refusing, --dry-run, a write lost on the line, the address written last.
struct SetCase {
    std::string name;
    std::vector<std::string> args;
    // An empty string makes the loop send "clear", so a fault from an earlier case does not carry
    // over.
    std::string fault;  // the instrument's fault for this case ("" none)
    int status;
    // Compared with whether writesFrom(mark) is empty, so it counts only writes made by this
    // case's run.
    bool writes;  // whether anything reached the instrument as a write
    // key -> outcome, asked, the value's number in "value" (nullopt: not checked), as_asked (nullopt: absent)
    struct Entry {
        std::string key, outcome, asked;
        std::optional<double> value;
        std::optional<bool> asAsked;
        // Left out of most rows, it defaults to nullopt, which asks that "would_be" be absent.
        std::optional<double> wouldBe = std::nullopt;
    };
    // Listed in the order of the result's "parameters" array, which the loop compares index by
    // index.
    std::vector<Entry> entries;  // in the result's order
};

TEST_F(Json, SetSaysEachAssignmentsOutcome) {
    // These cases also run in order on one instrument: the passing --strict case writes UF=2, so
    // later cases find UF unchanged at 2; the final case writes address=20, so it has to stay
    // last, since the instrument answers at 17 only until then.
    const std::vector<SetCase> cases{
        {"--strict refuses: nothing written, each with what it would have stored",
         {"set", "--strict", "US_2=5000", "UF=2", "address=20"},
         "",
         2,
         false,
         {{"US_2", "not-written", "5000", std::nullopt, false, 320.0},
          {"UF", "not-written", "2", 3, true, 2},
          {"address", "not-written", "20", std::nullopt, true, 20}}},
        {"--strict that passes: each assignment once, as written",
         {"set", "--strict", "UF=2"},
         "",
         0,
         true,
         {{"UF", "written", "2", 2, true}}},
        {"--dry-run: held, unchanged and the address that would be written last",
         {"set", "--dry-run", "US_2=5000", "UF=2", "address=20"},
         "",
         0,
         false,
         {{"US_2", "would-write", "5000", 320.0, false},
          {"UF", "unchanged", "2", 2, true},
          {"address", "would-write", "20", 20, true}}},
        {"a write lost on the line: sent without a reply, the rest not written",
         {"set", "US_1=50", "UF=3", "address=20"},
         "fault drop-every=3",  // the firmware, the configuration, then US_1's write is lost
         1,
         true,
         {{"US_1", "sent-no-reply", "50", 64.0, std::nullopt},
          {"UF", "not-written", "3", 2, std::nullopt},
          {"address", "not-written", "20", std::nullopt, std::nullopt}}},
        {"held into the limit, then the address last",
         {"set", "US_2=5000", "UF=2", "address=20"},
         "",
         0,
         true,
         {{"US_2", "written", "5000", 320.0, false},
          {"UF", "unchanged", "2", 2, true},
          {"address", "written", "20", 20, true}}},
    };
    for (const SetCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case first clears or sets the fault, so the drop-every fault ends before the last
        // case.
        sim.control(c.fault.empty() ? "clear" : c.fault);
        // The trace mark lets writesFrom report only the writes made by this case's run.
        const std::size_t mark = traceMark();
        std::vector<std::string> args = line(c.args);
        args.push_back("--json");
        const Result result = run(args);
        EXPECT_EQ(result.status, c.status) << result.err;
        EXPECT_EQ(!writesFrom(mark).empty(), c.writes);
        const std::vector<json> lines = jsonLines(result.out);
        // set sends no event lines, so the result is the only line.
        ASSERT_EQ(lines.size(), 1u) << result.out;
        const json& r = lines.front();
        EXPECT_EQ(r["status"], c.status);
        ASSERT_EQ(r["parameters"].size(), c.entries.size()) << r.dump();
        for (std::size_t i = 0; i < c.entries.size(); ++i) {
            const json& p = r["parameters"][i];
            const SetCase::Entry& e = c.entries[i];
            SCOPED_TRACE(p.dump());
            EXPECT_EQ(p["key"], e.key);
            EXPECT_EQ(p["outcome"], e.outcome);
            EXPECT_EQ(p["asked"], e.asked);
            // A value of nullopt leaves "value" unchecked; for a write lost on the line, "value"
            // is what the instrument still holds, 64.0 for US_1.
            if (e.value) {
                EXPECT_EQ(p["value"]["value"], *e.value);
            }
            // A nullopt asAsked requires that the key be absent, as in the lost-write case, where
            // nothing is known of what was stored.
            if (e.asAsked) {
                EXPECT_EQ(p["as_asked"], *e.asAsked);
            } else {
                EXPECT_FALSE(p.contains("as_asked"));
            }
            // "would_be" shows up only when --strict refuses, giving what each assignment would
            // have stored, such as 320.0 for US_2=5000.
            if (e.wouldBe) {
                EXPECT_EQ(p["would_be"]["value"], *e.wouldBe);
            } else {
                EXPECT_FALSE(p.contains("would_be"));
            }
        }
    }
}

}  // namespace
}  // namespace k54::ctl::test
