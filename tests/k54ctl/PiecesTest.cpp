// k54ctl's pieces that need no line: the scan's order and timing, the read limits, KEY=VALUE, the text
// of a table, a progress bar and of the diagnoses, and the command line's usage errors.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <sstream>

#include "config/params/ParamTable.h"
#include "k54ctl/Assignment.h"
#include "k54ctl/CommandLine.h"
#include "k54ctl/Diagnosis.h"
#include "k54ctl/ProgressBar.h"
#include "k54ctl/ReadLimits.h"
#include "k54ctl/ScanPlan.h"
#include "k54ctl/TextTable.h"

namespace k54::ctl {
namespace {

using namespace std::chrono_literals;
// Copies the scan's own speed order into a vector, so scanPlan gets every speed in that order and
// the test below can index the plan against kScanSpeedOrder.
const std::vector<uint32_t> kAllSpeeds(kScanSpeedOrder.begin(), kScanSpeedOrder.end());

// Traced here: 247 addresses at 7 speeds give 1729 probes. The first 7 are address 1 at each speed
// in kScanSpeedOrder, so that order starts at 19200. Then addresses 2 to 247 run speed by speed:
// indexes 7 to 252 are those 246 addresses at 19200, index 253 starts 9600 with address 2, and the
// plan ends at 2400. The set proves that no address and speed pair repeats.
TEST(ScanPlan, FactorySettingThenAddressOneAtEverySpeedThenEveryAddressSpeedBySpeed) {
    const std::vector<Probe> plan = scanPlan({1, 247}, kAllSpeeds);
    ASSERT_EQ(plan.size(), 247u * 7u);
    EXPECT_EQ(plan.front(), (Probe{1, 19200}));
    for (std::size_t i = 0; i < kScanSpeedOrder.size(); ++i) EXPECT_EQ(plan[i], (Probe{1, kScanSpeedOrder[i]}));
    EXPECT_EQ(plan[7], (Probe{2, 19200}));
    EXPECT_EQ(plan[7 + 245], (Probe{247, 19200}));
    EXPECT_EQ(plan[7 + 246], (Probe{2, 9600}));
    EXPECT_EQ(plan.back(), (Probe{247, 2400}));
    std::set<std::pair<int, uint32_t>> each;
    for (const Probe& p : plan) each.insert({p.address, p.baud});
    EXPECT_EQ(each.size(), plan.size());
}

// With a range that starts above 1, as 16-17, there is no address-one pass, and the plan is just
// the speeds in the given order. With 1-2 and speeds 9600,19200, address 1 comes first at each
// asked speed, with 19200 moved ahead of 9600, and the same order is used for address 2.
TEST(ScanPlan, KeepsTheGivenSpeedsOrderWithTheFactorySpeedFirstAndSkipsWhatIsNotAsked) {
    EXPECT_EQ(scanPlan({16, 17}, {2400, 9600}), (std::vector<Probe>{{16, 2400}, {17, 2400}, {16, 9600}, {17, 9600}}));
    EXPECT_EQ(scanPlan({1, 2}, {9600, 19200}), (std::vector<Probe>{{1, 19200}, {1, 9600}, {2, 19200}, {2, 9600}}));
    EXPECT_EQ(scanPlan({5, 5}, {19200}), (std::vector<Probe>{{5, 19200}}));
}

// The accepted bounds are 1 and 254: 200-254 passes, while 0-5 and 1-255 are refused. Reversed
// ends, missing ends, a third part, letters and a trailing space are refused too.
TEST(AddressRange, IsAOrAToBWithinTheAddresses) {
    struct Case {
        const char* text;
        std::optional<std::pair<int, int>> range;
    };
    const Case cases[] = {{"1-247", {{1, 247}}},
                          {"17", {{17, 17}}},
                          {"200-254", {{200, 254}}},
                          {"0-5", {}},
                          {"5-3", {}},
                          {"1-255", {}},
                          {"", {}},
                          {"a-b", {}},
                          {"1-", {}},
                          {"-5", {}},
                          {"1-2-3", {}},
                          {"7 ", {}}};
    // Presence is checked with ASSERT first, so *c.range is only read when both sides hold a
    // range.
    for (const Case& c : cases) {
        const auto range = parseAddressRange(c.text);
        ASSERT_EQ(range.has_value(), c.range.has_value()) << c.text;
        if (range) {
            EXPECT_EQ(std::make_pair(range->first, range->last), *c.range) << c.text;
        }
    }
}

// Each character costs 11 bits and the result is rounded up to a whole microsecond. 8 characters
// at 19200 is 88/19200 s = 4583.3 µs, which gives 4584, as does 1 character at 2400. The scan's
// first-byte limit is the 8-byte request's wire time plus the answer window, rounded up to a
// millisecond: 4.6 + 50 gives 55 ms at 19200, and 36.7 + 50 gives 87 ms at 2400.
TEST(LineTiming, ElevenBitsACharacterAndTheScansWindowFromTheRequestsEnd) {
    EXPECT_EQ(wireTime(8, 19200), 4584us);
    EXPECT_EQ(wireTime(1, 2400), 4584us);
    const ReadTimeouts scan = scanTimeouts(19200, 50ms);
    EXPECT_EQ(scan.firstByte, 55ms);  // 4.6 ms of request, 50 ms of answer window, rounded up
    EXPECT_EQ(scan.perByte, 2ms);
    EXPECT_GE(scan.constant, 105ms);  // a reply that began late still has its own time and the window
    EXPECT_EQ(scanTimeouts(2400, 50ms).firstByte, 87ms);
    // Without a timeout at 19200, the limits are the default-built ReadTimeouts. A 300 ms timeout
    // at 2400 gives 100 ms, 6 ms and 300 ms.
    EXPECT_EQ(commandTimeouts(19200, std::nullopt), ReadTimeouts{});  // the described limits
    EXPECT_EQ(commandTimeouts(2400, 300), (ReadTimeouts{100ms, 6ms, 300ms}));
}

// A decimal comma is read like a point, and an exponent is taken. DpHi is a key for row Dph. A
// list value is taken either by its item text or by its raw number: speed=9600 gives raw 2, while
// speed=6 is raw 6. ndt counts its items from 1, so 5 stays 5 and 0 is refused.
TEST(Assignment, TakesTheValueAsTheWindowOrAFileWouldAndRefusesTheRest) {
    const auto taken = [](const char* text) { return std::get<Assignment>(parseAssignment(text)); };
    EXPECT_EQ(taken("US_1=12,5").number, 12.5);
    EXPECT_EQ(taken("US_1=1e2").number, 100.0);
    EXPECT_EQ(taken("DpHi=-50").row, row::Dph);
    EXPECT_EQ(taken("C_HS=Входной заданный").raw, 1);
    EXPECT_EQ(taken("C_HS=2").raw, 2);
    EXPECT_EQ(taken("speed=9600").raw, 2);  // the item's text
    EXPECT_EQ(taken("speed=6").raw, 6);
    EXPECT_EQ(taken("ndt=5").raw, 5);  // a list counted from 1
    EXPECT_EQ(taken("address=254").raw, 254);
    struct Refusal {
        const char* text;
        const char* says;
    };
    // Keys are matched case by case, so us_1 is unknown. The password key is refused with a
    // pointer to the password command. An out-of-range list value names every item, and addresses
    // are held to whole numbers in 1 ... 254.
    const Refusal refusals[] = {
        {"US_1", "no KEY=VALUE"},
        {"=5", "no KEY=VALUE"},
        {"us_1=5", "unknown key 'us_1'"},
        {"password=1234", "k54ctl password"},
        {"US_1=abc", "not a number"},
        {"US_1=", "not a number"},
        {"C_HS=7", "its items are 0 «Входной полный», 1 «Входной заданный»"},
        {"C_HS=Полный", "no such item"},
        {"ndt=0", "no such item"},
        {"address=0", "1 ... 254"},
        {"address=255", "1 ... 254"},
        {"address=1.5", "not a whole number"},
    };
    // Each refusal must come back as the string alternative, and that message must contain the
    // given fragment.
    for (const Refusal& r : refusals) {
        const auto parsed = parseAssignment(r.text);
        ASSERT_TRUE(std::holds_alternative<std::string>(parsed)) << r.text;
        EXPECT_NE(std::get<std::string>(parsed).find(r.says), std::string::npos) << std::get<std::string>(parsed);
    }
}

// Each column is padded to its widest cell, counted in characters, plus two spaces:
// line_resistance is 15 characters, so the first column is 17 wide. The Cyrillic cells are longer
// in UTF-8 bytes than in characters, so padding by bytes would misalign them. The last cell of a
// row gets no padding, and a shorter row simply ends early.
TEST(TextTable, AlignsColumnsByCharactersNotBytes) {
    TextTable table;
    table.addRow({"dAt", "Тип датчика (dAt)", "22"});
    table.addRow({"line_resistance", "Компенсирующее сопротивление", "0.00", "Ом"});
    std::ostringstream out;
    table.write(out);
    EXPECT_EQ(out.str(),
              "dAt              Тип датчика (dAt)             22\n"
              "line_resistance  Компенсирующее сопротивление  0.00  Ом\n");
}

// The bar is 30 characters wide and its filled part rounds down. 5 of 20 is 25%, and 7.5 becomes 7
// '#'; 1 of 2 fills 15. The percent is right-aligned in three places, and an empty detail leaves
// nothing after the percent.
TEST(ProgressBar, IsDrawnOnlyOnATerminalAndErasedBeforeOtherOutput) {
    EXPECT_EQ(progressLine("scan", 5, 20, "9600 baud, address 5"),
              "scan [#######.......................]  25%  9600 baud, address 5");
    EXPECT_EQ(progressLine("load", 3, 3, ""), "load [##############################] 100%");
    // Only the console marked as a terminal draws. Each draw starts with a carriage return, and
    // clear overwrites the bar with spaces of its full length, then returns to the line's start,
    // so the next output begins on a blank line.
    std::ostringstream pipe, terminal, err;
    Console toPipe(pipe, err), toTerminal(terminal, err);
    toTerminal.outIsTerminal = true;
    for (Console* console : {&toPipe, &toTerminal}) {
        ProgressBar bar(*console, "load");
        bar.show(1, 2);
        bar.clear();
        console->out << "written\n";
    }
    EXPECT_EQ(pipe.str(), "written\n");
    const std::string bar = "load [###############...............]  50%";
    EXPECT_EQ(terminal.str(), "\r" + bar + "\r" + std::string(bar.size(), ' ') + "\rwritten\n");
}

TEST(Diagnosis, SaysWhatFailedAndWhatToCheck) {
    // Builds an open failure for /dev/ttyUSB0 and renders it as seen under the port name COM33 at
    // 19200.
    const auto opening = [](OpenFailureReason reason, std::optional<int64_t> holder = {}, std::string name = {}) {
        OpenFailure failure;
        failure.reason = reason;
        failure.device = "/dev/ttyUSB0";
        failure.holder = holder;
        failure.holderName = std::move(name);
        return openFailureText(failure, "COM33", 19200);
    };
    // The text leads with the port name and then the device in parentheses. A permission failure
    // points at the dialout group. A holder with a pid is named with its program, while without a
    // pid the text falls back to another program.
    EXPECT_EQ(opening(OpenFailureReason::noPermission).rfind("cannot open COM33 (/dev/ttyUSB0): permission denied", 0),
              0u);
    EXPECT_NE(opening(OpenFailureReason::noPermission).find("dialout"), std::string::npos);
    EXPECT_NE(opening(OpenFailureReason::heldByProcess, 1234, "minicom").find("process 1234 (minicom) holds it"),
              std::string::npos);
    EXPECT_NE(opening(OpenFailureReason::heldByProcess).find("another program holds it"), std::string::npos);
    EXPECT_NE(opening(OpenFailureReason::busy).find("another program has it open"), std::string::npos);
    EXPECT_NE(opening(OpenFailureReason::noSuchDevice).find("plugged in"), std::string::npos);
    EXPECT_NE(opening(OpenFailureReason::noSuchPort).find("k54ctl ports"), std::string::npos);

    // An exchange failure is told as the action first, then the outcome, address, speed and port.
    // A silent line points at scan and the wiring, exception 2 is named by its Modbus meaning, a
    // bad CRC is called garbled, and a stranger's reply points to a shared address.
    const LinePlace place{"COM4", 9600, 17};
    ExchangeReport silent;
    silent.outcome = Outcome::noReply;
    const std::string noReply = exchangeFailureText("reading the configuration", silent, place);
    EXPECT_EQ(noReply.rfind("reading the configuration: no reply (time-out) from address 17 at 9600 baud on COM4.", 0),
              0u);
    EXPECT_NE(noReply.find("k54ctl scan"), std::string::npos);
    EXPECT_NE(noReply.find("wiring"), std::string::npos);
    ExchangeReport refused;
    refused.outcome = Outcome::exception;
    refused.exceptionCode = 2;
    EXPECT_NE(exchangeFailureText("writing US_1", refused, place).find("exception 2 (illegal data address)"),
              std::string::npos);
    ExchangeReport garbled;
    garbled.outcome = Outcome::badCrc;
    EXPECT_NE(exchangeFailureText("x", garbled, place).find("garbled"), std::string::npos);
    ExchangeReport stranger;
    stranger.outcome = Outcome::stranger;
    EXPECT_NE(exchangeFailureText("x", stranger, place).find("share the address"), std::string::npos);
}

struct CommandRun {
    int status;
    std::string out, err;
};

// Runs the command line in this process with string streams, so status, standard output and
// standard error are all captured with no child process.
CommandRun runCommandLine(const std::vector<std::string>& args) {
    std::ostringstream out, err;
    Console console(out, err);
    const int status = runK54ctl(args, console);
    return {status, out.str(), err.str()};
}

// Usage errors are 2 with nothing on standard output, and every line of the message is the program's:
// CLI11's own words too get "k54ctl: ", the command they concern and where its options are told.
TEST(CommandLine, UsageErrorsSayWhatIsWrongAsTheProgramsOwnMessages) {
    const std::string commands =
        "; the commands are: ports, scan, info, read, save, load, diff, set, factory, password, watch, commission\n";
    const std::string speeds = "2400, 4800, 9600, 19200, 38400, 57600, 115200";
    const std::string readHelp = " (k54ctl read --help lists the options)\n";
    const std::vector<std::pair<std::vector<std::string>, std::string>> cases{
        {{"frobnicate", "--port", "COM4"}, "k54ctl: unknown command 'frobnicate'" + commands},
        {{}, "k54ctl: no command given" + commands},
        {{"--port", "COM4", "read"}, "k54ctl: the command comes first, before '--port'" + commands},
        {{"read", "--baud", "7"},
         "k54ctl: read: --baud: '7' is not a speed of the instrument; the speeds are " + speeds + readHelp},
        {{"read", "--baud", "19200.0"},
         "k54ctl: read: --baud: '19200.0' is not a speed of the instrument; the speeds are " + speeds + readHelp},
        {{"scan", "--port", "COM4", "--baud", ""},
         "k54ctl: scan: --baud: no speed given; the speeds are " + speeds +
             " (k54ctl scan --help lists the options)\n"},
        {{"scan", "--port", "COM4", "--baud", ","},
         "k54ctl: scan: --baud needs a value after it (k54ctl scan --help lists the options)\n"},
        {{"read", "--address", "300"}, "k54ctl: read: --address: 300 is outside 1 ... 254" + readHelp},
        {{"read", "--retries", "abc"},
         "k54ctl: read: --retries: 'abc' is not a whole number; it takes 0 ... 100" + readHelp},
        {{"read", "--port"}, "k54ctl: read: --port needs a value after it" + readHelp},
        {{"save"}, "k54ctl: save: file is required (k54ctl save --help lists the options)\n"},
        {{"read", "extra"}, "k54ctl: read: 'extra' is neither an option nor an argument of read" + readHelp},
        {{"read", "one", "two"}, "k54ctl: read: 'one two' is neither an option nor an argument of read" + readHelp},
        {{"read", "help"}, "k54ctl: read: help comes before the command: k54ctl help read" + readHelp},
    };
    // Every usage error exits with status 2 and writes nothing to standard output. Standard error
    // must equal the message exactly, so any extra or reworded text fails.
    for (const auto& [args, message] : cases) {
        const CommandRun run = runCommandLine(args);
        EXPECT_EQ(run.status, 2) << message;
        EXPECT_EQ(run.out, "") << message;
        EXPECT_EQ(run.err, message);
    }
    // Help and version exit 0 and write only to standard output.
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"--help"}, {"diff", "--help"}, {"--version"}}) {
        const CommandRun run = runCommandLine(args);
        EXPECT_EQ(run.status, 0) << args.front();
        EXPECT_NE(run.out, "") << args.front();
        EXPECT_EQ(run.err, "") << args.front();
    }
}

// The top help lists each command on one line; its own help gives the whole description.
TEST(CommandLine, TheTopHelpListsEachCommandOnOneLine) {
    const CommandRun top = runCommandLine({"--help"});
    ASSERT_EQ(top.status, 0);
    // The 13 skipped characters are "Subcommands:\n", so the listing starts at the first command
    // line and ends at the first empty line.
    const auto list = top.out.find("Subcommands:\n");
    ASSERT_NE(list, std::string::npos) << top.out;
    std::istringstream lines(top.out.substr(list + 13));
    std::vector<std::string> listed;
    for (std::string line; std::getline(lines, line) && !line.empty();) listed.push_back(line);
    const std::vector<std::string> commands{"ports", "scan", "info",    "read",     "save",  "load",
                                            "diff",  "set",  "factory", "password", "watch", "commission"};
    ASSERT_EQ(listed.size(), commands.size()) << top.out;
    // Each listed line is two spaces, then the command name, then a space, in the same order as
    // the commands vector.
    for (std::size_t i = 0; i < commands.size(); ++i)
        EXPECT_TRUE(listed[i].starts_with("  " + commands[i] + " ")) << listed[i];
    for (const auto& [command, words] : std::vector<std::pair<std::string, std::string>>{
             {"scan", "then every\naddress"}, {"load", "The password is never written"}, {"set", "speed go last"}}) {
        // Both the "cmd --help" form and the "help cmd" form must print the full description. The
        // scan fragment spans a line break, so that text's wrapping is pinned too.
        for (const CommandRun& own : {runCommandLine({command, "--help"}), runCommandLine({"help", command})})
            EXPECT_NE(own.out.find(words), std::string::npos) << command << ":\n" << own.out;
    }
}

}  // namespace
}  // namespace k54::ctl
