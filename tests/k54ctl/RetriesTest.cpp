// --retries against an instrument that drops every second request: without retries a command fails
// on the first request lost; with one retry it succeeds, and says how many requests it sent again, as
// many as the instrument dropped.
#include <nlohmann/json.hpp>

#include <algorithm>

#include "tests/k54ctl/CtlRig.h"

namespace k54::ctl::test {
namespace {

using nlohmann::json;

// Adds two helpers to the fixture: one counts the requests the simulator dropped after a trace
// mark, the other takes the JSON result object out of a command's output.
class Retries : public CtlTest {
protected:
    // The requests the instrument dropped from the trace's line `mark` on.
    long droppedFrom(std::size_t mark) const {
        const auto lines = sim.traceLines();
        // std::min keeps begin() + mark inside the trace, so a mark past its end counts nothing
        // and returns 0. Only lines that are exactly "rep none (dropped)" count.
        return std::count_if(lines.begin() + static_cast<std::ptrdiff_t>(std::min(mark, lines.size())), lines.end(),
                             [](const std::string& line) { return line == "rep none (dropped)"; });
    }

    // The command's result object (the last line of its --json output).
    static json resultOf(const Result& result) {
        // The search starts at size() - 2, so it passes over the output's closing newline and
        // finds the newline that ends the line before. For "{…}\n{\"retries\":1}\n", end is the
        // first '\n' and the substring is the last line. One-line output gives npos, and the whole
        // output is parsed.
        const auto end = result.out.find_last_of('\n', result.out.size() - 2);
        return json::parse(result.out.substr(end == std::string::npos ? 0 : end + 1));
    }
};

TEST_F(Retries, ACommandThatLosesARequestSucceedsOnlyWithRetriesAndSaysHowMany) {
    struct Case {
        std::vector<std::string> args;
    };
    // The test expects each command to fail when every second request is lost, so each of these
    // must send at least two requests.
    const std::vector<Case> cases{
        {{"save", file("saved.json").string()}},
        {{"diff", file("saved.json").string()}},
        {{"set", "US_1=50"}},
        {{"load", file("saved.json").string(), "--backup-dir", file("backups").string()}},
        {{"factory", "--yes", "--backup-dir", file("backups").string()}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args.front());
        sim.control("fault drop-every=2");  // the count starts again: the second request is lost
        const Result lost = onLine(c.args);
        EXPECT_EQ(lost.status, c.args.front() == "diff" ? 2 : 1) << lost.err;  // diff: trouble, as diff(1)
        // Without --retries, a lost request is not sent again, so the error mentions no resend.
        EXPECT_TRUE(holds(lost.err, "no reply"));
        EXPECT_FALSE(holds(lost.err, "sent again"));

        // The fault is set again so that the retried run meets the same drop count as the run that
        // failed.
        sim.control("fault drop-every=2");
        const std::size_t mark = traceMark();
        std::vector<std::string> args = c.args;
        // --json makes the last output line the result object that resultOf reads.
        for (const char* option : {"--retries", "1", "--json"}) args.emplace_back(option);
        const Result retried = onLine(args);
        EXPECT_EQ(retried.status, 0) << retried.err;
        const long dropped = droppedFrom(mark);
        // If nothing were dropped, both counts would be 0 and the comparison below would prove
        // nothing.
        EXPECT_GE(dropped, 1);
        const json result = resultOf(retried);
        // With drop-every=2, request 2 is dropped and its resend, request 3, gets through. Request
        // 4 is dropped and request 5 gets through, and so on. So one retry per drop means the
        // reported count equals the drops in the trace.
        EXPECT_EQ(result["retries"], dropped) << result.dump();
        EXPECT_TRUE(holds(retried.err, " sent again after no reply or a garbled one (--retries 1)"));
    }
}

TEST_F(Retries, NoneAreUsedOnAQuietLineAndEveryCommandReportsThem) {
    const Result quiet = onLine({"info", "--retries", "3", "--json"});
    EXPECT_EQ(quiet.status, 0) << quiet.err;
    EXPECT_EQ(resultOf(quiet)["retries"], 0);
    EXPECT_FALSE(holds(quiet.err, "sent again"));
}

// A silent instrument lets every attempt go unanswered. With --retries 0 that is 1 request, and
// with 2 it is 3. The whole allowance is used and reported.
TEST_F(Retries, ASilentInstrumentIsAskedOnceAndThenAsOftenAsAllowed) {
    sim.control("fault silent");
    for (const int retries : {0, 2}) {
        SCOPED_TRACE(retries);
        const std::size_t mark = traceMark();
        const Result silent = onLine({"info", "--retries", std::to_string(retries), "--json"});
        EXPECT_EQ(silent.status, 1);
        EXPECT_EQ(sim.requestsFrom(mark).size(), static_cast<std::size_t>(retries + 1));
        EXPECT_EQ(resultOf(silent)["retries"], retries);
    }
}

TEST_F(Retries, AScanFindsAnInstrumentThatDropsEverySecondRequestOnlyWithRetries) {
    // Address 16-17 at a single speed makes two probes. Each call sets the fault again, so both
    // scans start the drop count afresh.
    auto scan = [this](std::vector<std::string> extra) {
        std::vector<std::string> args{"scan", "--address", "16-17", "--baud", "9600", "--answer-ms", "50"};
        for (const std::string& option : portOptions()) args.push_back(option);
        args.insert(args.end(), extra.begin(), extra.end());
        sim.control("fault drop-every=2");
        return run(args);
    };
    const Result lost = scan({});
    EXPECT_EQ(lost.status, 1) << lost.err;
    EXPECT_TRUE(holds(lost.err, "nothing answered"));

    // With one retry the instrument's unanswered probe is sent again and answered, so it is found
    // and reported.
    const Result found = scan({"--retries", "1", "--json"});
    EXPECT_EQ(found.status, 0) << found.err;
    EXPECT_TRUE(holds(found.out, "\"type\":\"found\""));
    EXPECT_TRUE(holds(found.out, "\"address\":17"));
    EXPECT_GE(resultOf(found)["retries"], 1);
}

TEST_F(Retries, ANegativeOrHugeCountIsAUsageError) {
    // "-1" is below the range, "101" above it, and "x" is no number. Each is refused with status 2
    // before any request reaches the line.
    for (const char* count : {"-1", "101", "x"}) {
        SCOPED_TRACE(count);
        const std::size_t mark = traceMark();
        const Result refused = onLine({"info", "--retries", count});
        EXPECT_EQ(refused.status, 2);
        EXPECT_TRUE(sim.requestsFrom(mark).empty());
    }
}

}  // namespace
}  // namespace k54::ctl::test
