// commission against one simulated line of ten instruments at three speeds: every row loaded and proved,
// the report's rows, a silent instrument with and without --keep-going, and plans refused whole before
// anything is sent.
#include <nlohmann/json.hpp>

#include <fstream>
#include <sstream>

#include "config/files/ConfigFile.h"
#include "k54ctl/CsvFields.h"
#include "tests/k54ctl/CtlRig.h"

namespace k54::ctl::test {
namespace {

// One simulated instrument: the address it answers at and the line speed it listens at.
struct Unit {
    int address;
    int baud;
};

// Ten instruments at three speeds on one line.
const std::vector<Unit> kUnits{{1, 9600},  {2, 9600},  {3, 9600},   {4, 19200},  {5, 19200},
                               {6, 19200}, {7, 19200}, {8, 115200}, {9, 115200}, {10, 115200}};

// Gives the simulator one "--address N@baud" pair per unit, e.g. "--address 4@19200", so the
// single simulated line answers all ten addresses, each only at its own speed.
std::vector<std::string> simArgs() {
    std::vector<std::string> args;
    for (const Unit& u : kUnits) {
        args.emplace_back("--address");
        args.push_back(std::to_string(u.address) + "@" + std::to_string(u.baud));
    }
    return args;
}

// Reads the whole file as raw bytes into a string; a file that cannot be opened reads as empty.
std::string fileText(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Starts from every row's factory value and then overrides rows by index, e.g. {row::Us1, 500}.
// The index goes through at(), so an index outside the table throws instead of writing past it.
RegisterImage factoryWith(std::initializer_list<std::pair<int, int32_t>> changes) {
    ParamTable rows = kParamTemplate;
    for (ParamRow& row : rows) row.value = row.factoryValue;
    for (const auto& [r, value] : changes) rows.at(static_cast<std::size_t>(r)).value = value;
    return registerImage(rows, false);
}

// Splits each line with csvFields. A line it cannot parse becomes an empty row rather than being
// dropped, so row k of the result is still line k of the file.
std::vector<std::vector<std::string>> csvRows(const std::filesystem::path& path) {
    std::istringstream in(fileText(path));
    std::vector<std::vector<std::string>> rows;
    for (std::string line; std::getline(in, line);)
        rows.push_back(csvFields(line).value_or(std::vector<std::string>{}));
    return rows;
}

// Each test gets a simulator holding the ten units of kUnits, plus two configuration files under
// site/configs that the plans refer to by relative path.
class Commission : public CtlTest {
protected:
    Commission() : CtlTest(simArgs()) {
        std::filesystem::create_directories(file("site/configs"));
        // A clone of one unit (with another unit's address in it, which commissioning leaves alone), and a
        // second configuration.
        save("site/configs/pump.json", factoryWith({{row::Us1, 500}, {row::Us2, 900}, {row::Adr, 99}}));
        // The second configuration changes Rng and Brn and leaves the address alone.
        save("site/configs/tank.json", factoryWith({{row::Rng, 1}, {row::Brn, 0}}));
    }

    // saveConfigurationFile returns an error only on failure, so a file that cannot be saved stops
    // the test here. The firmware "1.90.0013" is what the passing rows later report.
    void save(const std::string& name, const RegisterImage& image) {
        ASSERT_FALSE(saveConfigurationFile(file(name), {"1.90.0013", "2026-03-14T09:30:00", image}).has_value());
    }

    // The plan of every unit, the even ones pumps; `address` of row `silentRow` replaced by 200 (nobody).
    std::string planText(int silentRow = 0) const {
        // Columns are in header order. Even indices get pump.json, so units 1, 3, 5, 7 and 9 are
        // pumps.
        std::string text = "port,address,baud,file,tag\n";
        for (std::size_t i = 0; i < kUnits.size(); ++i) {
            // silentRow is 1-based and 0 matches no row. For example, planText(4) gives index 3
            // the address 200 while keeping that row's 19200 baud, so nobody answers it.
            const int address = static_cast<int>(i) + 1 == silentRow ? 200 : kUnits[i].address;
            text += "COM4," + std::to_string(address) + "," + std::to_string(kUnits[i].baud) + "," +
                    (i % 2 == 0 ? "configs/pump.json" : "configs/tank.json") + ",unit " + std::to_string(i + 1) + "\n";
        }
        return text;
    }

    // The temporary stream is flushed and closed at the end of the statement, so the plan is
    // complete before commission runs. The returned path is the one the refusal messages quote.
    std::string writePlan(const std::string& text) {
        std::ofstream(file("site/plan.csv")) << text;
        return file("site/plan.csv").string();
    }

    // A short 200 ms time-out keeps the silent-row tests quick. Extra options go after the fixed
    // ones.
    Result commission(std::vector<std::string> options = {}) {
        std::vector<std::string> args{"commission",   file("site/plan.csv").string(),
                                      "--ports-dir",  sim.portsDir().string(),
                                      "--timeout-ms", "200",
                                      "--backup-dir", file("backups").string()};
        args.insert(args.end(), options.begin(), options.end());
        return run(args);
    }

    // The outcome column of the CSV report, a row an instrument.
    std::vector<std::string> outcomes() const {
        // Row 0 of the report is its header and is skipped. Column 7 holds each instrument's
        // outcome.
        std::vector<std::string> found;
        const auto rows = csvRows(file("site/plan-report.csv"));
        for (std::size_t i = 1; i < rows.size(); ++i) found.push_back(rows[i].at(7));
        return found;
    }
};

TEST_F(Commission, TenInstrumentsAtThreeSpeedsAreLoadedAndProved) {
    writePlan(planText());
    const Result result = commission();
    ASSERT_EQ(result.status, 0) << result.err << result.out;
    // Unit 1 is a pump. Only US_1 and US_2 are listed as written, because the Adr of 99 stored in
    // pump.json is not loaded.
    EXPECT_TRUE(holds(result.out,
                      "[1/10] unit 1: COM4 address 1 at 9600 baud: passed (firmware 1.90.0013, written: "
                      "US_1, US_2)\n"));
    EXPECT_TRUE(holds(result.out, "10 instruments: 10 passed, 0 failed, 0 not run\n"));
    EXPECT_EQ(outcomes(), std::vector<std::string>(10, "passed"));

    const auto report = nlohmann::json::parse(fileText(file("site/plan-report.json")));
    EXPECT_EQ(report["format"], "k54ctl-commission-report");
    EXPECT_EQ(report["passed"], 10);
    ASSERT_EQ(report["rows"].size(), 10u);
    // Index 3 is unit 4, the first unit at 19200 baud.
    EXPECT_EQ(report["rows"][3]["tag"], "unit 4");
    EXPECT_EQ(report["rows"][3]["baud"], 19200);
    EXPECT_EQ(report["rows"][3]["firmware"], "1.90.0013");
    EXPECT_TRUE(std::filesystem::exists(report["rows"][3]["backup"].get<std::string>()));

    // Each instrument then compares the same with its file, at its own address.
    for (std::size_t i = 0; i < kUnits.size(); ++i) {
        // A diff that exits with status 0 shows that the instrument now holds what its file holds.
        const std::string config = file(i % 2 == 0 ? "site/configs/pump.json" : "site/configs/tank.json").string();
        std::vector<std::string> args{"diff",         config,
                                      "--address",    std::to_string(kUnits[i].address),
                                      "--baud",       std::to_string(kUnits[i].baud),
                                      "--timeout-ms", "200"};
        for (const std::string& option : portOptions()) args.push_back(option);
        EXPECT_EQ(run(args).status, 0) << "unit " << i + 1;
    }
}

// The tenth instrument behind a device server (a second simulated line served over TCP, raw RTU):
// reached over socket:// as a plan row like the others, loaded, proved, and then diffs 0 there too.
TEST_F(Commission, ARowOverANetworkPortIsCommissionedLikeTheOthers) {
    // A second simulator serves unit 10 at 115200 baud on a port the system picks, because it asks
    // for port 0.
    const k54::test::SimInstrument server(
        {"--no-pacing", "--baud", "115200", "--address", "10", "--listen", "127.0.0.1:0"}, 5);
    const std::string socket = server.listeningAt();
    ASSERT_TRUE(socket.starts_with("socket://127.0.0.1:")) << socket;
    std::string plan = planText();
    // Only unit 10's row starts with "COM4,10,". Replacing its first four characters swaps COM4
    // for the socket URL and leaves address, baud, file and tag as they were.
    plan.replace(plan.rfind("COM4,10,"), 4, socket);
    writePlan(plan);
    const Result result = commission({"--json"});
    ASSERT_EQ(result.status, 0) << result.err << result.out;
    EXPECT_EQ(outcomes(), std::vector<std::string>(10, "passed"));
    const auto rows = csvRows(file("site/plan-report.csv"));
    // The report has a header plus ten rows, and column 2 is the port. That places unit 10 on the
    // socket and unit 9 still on COM4.
    ASSERT_EQ(rows.size(), 11u);
    EXPECT_EQ(rows[10].at(2), socket);
    EXPECT_EQ(rows[9].at(2), "COM4");
    EXPECT_TRUE(holds(result.out, "\"port\":\"" + socket + "\""));
    // The load reached the served instrument, and none of its requests went to the serial line's.
    bool served = false;
    // Requests are traced as hex bytes, so characters 3 to 4 are the function code. Code "06"
    // means a register write reached the served instrument.
    for (const std::string& request : server.requestsFrom()) served = served || request.substr(3, 2) == "06";
    EXPECT_TRUE(served);
    // Address 10 is traced as "0A". No request to it may appear on the serial simulator.
    for (const std::string& request : sim.requestsFrom()) EXPECT_FALSE(request.starts_with("0A ")) << request;

    for (std::size_t i = 0; i < kUnits.size(); ++i) {
        const std::string config = file(i % 2 == 0 ? "site/configs/pump.json" : "site/configs/tank.json").string();
        std::vector<std::string> args{"diff",         config,
                                      "--address",    std::to_string(kUnits[i].address),
                                      "--baud",       std::to_string(kUnits[i].baud),
                                      "--timeout-ms", "200"};
        // Only the last unit is diffed over the socket. All the others go through the serial
        // line's options.
        if (i + 1 == kUnits.size()) {
            for (const char* option : {"--port", socket.c_str()}) args.emplace_back(option);
        } else {
            for (const std::string& option : portOptions()) args.push_back(option);
        }
        EXPECT_EQ(run(args).status, 0) << "unit " << i + 1;
    }
}

// --retries on a line that loses requests: every row passes, and each row's report counts the requests
// sent again for its own instrument, the served one (whose line loses nothing) none.
TEST_F(Commission, EachReportRowCarriesTheRequestsSentAgainForItsInstrument) {
    const k54::test::SimInstrument server(
        {"--no-pacing", "--baud", "115200", "--address", "10", "--listen", "127.0.0.1:0"}, 5);
    writePlan("port,address,baud,file,tag\nCOM4,1,9600,configs/pump.json,a\nCOM4,4,19200,configs/tank.json,b\n" +
              server.listeningAt() + ",10,115200,configs/pump.json,c\n");
    // The serial simulator drops some requests, and its trace marks each one "rep none (dropped)".
    // The served line has no such fault.
    sim.control("fault drop-every=3");
    // Only trace lines written after this mark are counted, so the count covers this run alone.
    const std::size_t mark = traceMark();
    const Result result = commission({"--retries", "1"});
    ASSERT_EQ(result.status, 0) << result.err << result.out;
    long dropped = 0;
    const auto lines = sim.traceLines();
    for (std::size_t i = mark; i < lines.size(); ++i) dropped += lines[i] == "rep none (dropped)" ? 1 : 0;
    ASSERT_GE(dropped, 2);

    const auto report = nlohmann::json::parse(fileText(file("site/plan-report.json")));
    ASSERT_EQ(report["rows"].size(), 3u);
    const int first = report["rows"][0]["retries"], second = report["rows"][1]["retries"];
    EXPECT_GE(first, 1);
    EXPECT_GE(second, 1);
    // Every drop on the serial line must be charged to the two serial rows and to no other row.
    // The served row therefore shows 0.
    EXPECT_EQ(first + second, dropped);
    EXPECT_EQ(report["rows"][2]["retries"], 0);
    const auto rows = csvRows(file("site/plan-report.csv"));
    ASSERT_EQ(rows.size(), 4u);
    // The retries count is the last column of the CSV report.
    EXPECT_EQ(rows[0].back(), "retries");
    EXPECT_EQ(rows[1].back(), std::to_string(first));
    EXPECT_EQ(rows[3].back(), "0");
    EXPECT_TRUE(holds(result.out, ", " + std::to_string(first) + " sent again)"));
}

TEST_F(Commission, ASilentInstrumentFailsThePlanAndKeepGoingPassesTheOthers) {
    writePlan(planText(4));
    const Result stopped = commission();
    // Status 1 means the plan ran and some row failed. A refused plan exits with 2 instead.
    EXPECT_EQ(stopped.status, 1);
    // Without --keep-going, the run stops at the failed row 4 and marks every later row not-run.
    const std::vector<std::string> expected{"passed",  "passed",  "passed",  "failed",  "not-run",
                                            "not-run", "not-run", "not-run", "not-run", "not-run"};
    EXPECT_EQ(outcomes(), expected);
    EXPECT_TRUE(holds(stopped.out,
                      "[4/10] unit 4: COM4 address 200 at 19200 baud: failed at connect: reading the "
                      "firmware version: no reply (time-out)"));
    EXPECT_TRUE(holds(stopped.err, "rows 5 to 10 were not run"));
    EXPECT_TRUE(holds(stopped.err, "1 of 10 failed: row 4 (unit 4) at connect"));
    const auto rows = csvRows(file("site/plan-report.csv"));
    EXPECT_EQ(rows.at(4).at(1), "unit 4");
    // Column 12 of the CSV carries the failure's detail, including the address that did not
    // answer.
    EXPECT_TRUE(holds(rows.at(4).at(12), "no reply (time-out) from address 200"));

    // The second run writes over the first run's report, so outcomes() reads only this run.
    const Result keptGoing = commission({"--keep-going"});
    EXPECT_EQ(keptGoing.status, 1);
    std::vector<std::string> nine(10, "passed");
    nine.at(3) = "failed";
    EXPECT_EQ(outcomes(), nine);
    EXPECT_TRUE(holds(keptGoing.out, "10 instruments: 9 passed, 1 failed, 0 not run\n"));
}

// A plan with any bad row is refused whole: nothing sent, no report, the row and column named.
TEST_F(Commission, ABadPlanIsRefusedWholeBeforeAnythingIsSent) {
    // The 13 characters replaced are exactly "\"value\": 50.0". The expected message names US_1
    // for the file that results.
    std::string problem = fileText(file("site/configs/pump.json"));
    problem.replace(problem.find("\"value\": 50.0"), 13, "\"value\": 9e9");
    std::ofstream(file("site/configs/bad.json")) << problem;
    const std::string good = "COM4,1,9600,configs/pump.json,a\n";
    const std::string header = "port,address,baud,file,tag\n";
    const std::vector<std::pair<std::string, std::string>> cases{
        {header + good + "COM4,2,9601,configs/pump.json,b\n", "row 2 (line 3), column baud: '9601' is no speed"},
        {header + good + "COM4,0,9600,configs/pump.json,b\n", "row 2 (line 3), column address: '0' is no address"},
        {header + good + "COM4,x,9600,configs/pump.json,b\n", "row 2 (line 3), column address: 'x'"},
        {header + good + "COM999,2,9600,configs/pump.json,b\n", "row 2 (line 3), column port: "},
        {header + good + "COM4,2,9600,configs/none.json,b\n", "row 2 (line 3), column file: configs/none.json: "},
        {header + good + "COM4,2,9600,configs/bad.json,b\n", "row 2 (line 3), column file: configs/bad.json: US_1"},
        {header + good + "COM4,2,9600\n", "row 2 (line 3): 3 fields, the header has 5"},
        {header + good + "\n4,1,9600,configs/pump.json,b\n", "row 2 (line 4), column address: 1 on COM4 is row 1's"},
        {header + "COM4,\"1,9600,configs/pump.json,a\n", "row 1 (line 2): a quoted field is not closed"},
        {"port,address,speed,file\n" + good, "line 1: column 'speed' is not one of"},
        {"port,address,file\n", "line 1: the header has no column 'baud'"},
        {header, "it has no instrument"},
        {"", "it is empty"},
    };
    // Every case rewrites the same plan path. No report may appear, because a refused plan ends
    // before rows are run.
    for (const auto& [text, named] : cases) {
        SCOPED_TRACE(text);
        const std::string plan = writePlan(text);
        const Result result = commission();
        EXPECT_EQ(result.status, 2);
        EXPECT_TRUE(holds(result.err, "k54ctl: " + plan + ": " + named));
        EXPECT_TRUE(holds(result.err, "the plan is refused, nothing sent"));
        EXPECT_FALSE(std::filesystem::exists(file("site/plan-report.csv")));
    }
    // Across all thirteen refusals, not one request may reach the line.
    EXPECT_TRUE(sim.requestsFrom().empty());
}

// A tag with commas and quotes, and a port given as its number, reach the report as they were given.
TEST_F(Commission, TheReportKeepsTagsWhole) {
    // The header is in a different column order, and the port is given as just its number. The
    // quoted tag holds commas and doubled quotes, which must come back as a single quote each.
    writePlan("tag,file,baud,address,port\n\"pump \"\"A\"\", east, 1\",configs/pump.json,9600,1,4\n");
    // --report sets the report's base name, giving out.csv. With --json, the output is one JSON
    // line per row followed by a summary line.
    const Result result = commission({"--report", file("out").string(), "--json"});
    EXPECT_EQ(result.status, 0) << result.err;
    const auto rows = csvRows(file("out.csv"));
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[1].at(1), "pump \"A\", east, 1");
    EXPECT_EQ(rows[1].at(2), "COM4");
    std::istringstream lines(result.out);
    std::string row, last;
    std::getline(lines, row);
    // With a single row, the second output line is the summary.
    std::getline(lines, last);
    EXPECT_EQ(nlohmann::json::parse(row)["tag"], "pump \"A\", east, 1");
    EXPECT_EQ(nlohmann::json::parse(last)["passed"], 1);
}

}  // namespace
}  // namespace k54::ctl::test
