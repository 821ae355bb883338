// set --dry-run and --strict against the simulated instrument: a dry run says what the set would say and
// sends no write; --strict refuses a set whose values would not be stored as asked, before any write.
#include <nlohmann/json.hpp>

#include "tests/k54ctl/CtlRig.h"

namespace k54::ctl::test {
namespace {

using SetPreview = CtlTest;

// These lists cover a value held to a limit, list items by text, a comma as the decimal sign, a
// range mode's resets, and one key given twice.
const std::vector<std::vector<std::string>> kAssignmentLists{
    {"US_1=100.06", "US_2=5000"},
    {"C_HS=Входной заданный", "DpHi=250,5", "C_HS=0", "DpLo=10"},
    {"US_1=64", "rL1=Прямая"},
    {"US_1=85", "GS_1=0.5", "US_1=85"},
};

// The same lines as the set itself, then the dry run's own; nothing written, and the set then does it.
TEST_F(SetPreview, ADryRunSaysWhatTheSetWouldSayAndWritesNothing) {
    for (const auto& assignments : kAssignmentLists) {
        SCOPED_TRACE(assignments.front());
        // A reset before each list makes the dry run and the real set start from the same
        // instrument state.
        sim.control("reset");
        std::vector<std::string> args{"set"};
        args.insert(args.end(), assignments.begin(), assignments.end());
        std::vector<std::string> dry = args;
        dry.push_back("--dry-run");
        // Set before the dry run, so writesFrom sees only that run's writes, which must be none.
        const std::size_t mark = traceMark();
        const Result preview = onLine(dry);
        EXPECT_EQ(preview.status, 0) << preview.err;
        EXPECT_TRUE(writesFrom(mark).empty());
        // The real set runs on the state the dry run left untouched, so its output is the
        // expectation. ASSERT stops here, since without it there is nothing to compare against.
        const Result done = onLine(args);
        ASSERT_EQ(done.status, 0) << done.err;
        std::string expected = done.out;
        // What the set says of an assignment that writes nothing.
        const std::string said = "(unchanged: nothing written)", previewed = "(unchanged: nothing to write)";
        // Every occurrence is replaced. Searching from the start again is enough, because the
        // replacement text does not contain the searched one.
        for (auto at = expected.find(said); at != std::string::npos; at = expected.find(said))
            expected.replace(at, said.size(), previewed);
        EXPECT_EQ(preview.out, expected + "nothing written (--dry-run)\n");
    }
}

TEST_F(SetPreview, StrictRefusesAValueNotStoredAsAskedBeforeAnyWrite) {
    struct Case {
        std::vector<std::string> assignments;
        int status;
        std::string said;
    };
    const std::vector<Case> cases{
        {{"US_1=85", "C_HS=1"}, 0, ""},
        {{"US_1=100.06"}, 2, "US_1=100.06 would not be stored as asked: US_1 = 100.0 Ом"},
        {{"US_1=85", "US_2=5000"}, 2, "US_2=5000 would not be stored as asked: US_2 = 320.0 Ом (5000 is outside"},
        {{"C_HS=1", "DpHi=250.5"},
         2,
         "DpHi=250.5 would not be stored as asked: DpHi = 250.5 Ом; held into the "
         "range: US_2 = 250.5 Ом"},
        {{"C_HS=0", "DpLo=10"}, 2, "DpLo=10 would not be stored as asked: DpLo = 0.0 Ом (C_HS 0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.assignments.back());
        sim.control("reset");
        std::vector<std::string> args{"set", "--strict"};
        args.insert(args.end(), c.assignments.begin(), c.assignments.end());
        const std::size_t mark = traceMark();
        const Result result = onLine(args);
        EXPECT_EQ(result.status, c.status) << result.err;
        if (c.status == 0) {
            EXPECT_FALSE(writesFrom(mark).empty());
            // A passing case has no refusal message to check.
            continue;
        }
        EXPECT_TRUE(holds(result.err, "k54ctl: --strict: " + c.said));
        EXPECT_TRUE(holds(result.err, "k54ctl: nothing written\n"));
        // --strict refuses before the first write, even when an earlier assignment in the list
        // would have stored as asked.
        EXPECT_TRUE(writesFrom(mark).empty());
    }
}

TEST_F(SetPreview, TheJsonResultSaysWhatWasAskedAndWhatIsStored) {
    const Result result = onLine({"set", "US_1=100.06", "US_2=5000", "rL1=0", "--json"});
    ASSERT_EQ(result.status, 0) << result.err;
    const auto parsed = nlohmann::json::parse(result.out);
    // One entry per assignment, in command-line order.
    ASSERT_EQ(parsed["parameters"].size(), 3u);
    const auto& us1 = parsed["parameters"][0];
    EXPECT_EQ(us1["key"], "US_1");
    EXPECT_EQ(us1["outcome"], "written");
    EXPECT_EQ(us1["asked"], "100.06");
    EXPECT_EQ(us1["value"]["value"], 100.0);
    // 100.06 is stored as 100.0, so as_asked is false. US_2's 5000 is held to 320.0.
    EXPECT_EQ(us1["as_asked"], false);
    EXPECT_EQ(parsed["parameters"][1]["value"]["value"], 320.0);
    // rL1=0 matches what is stored, so nothing is written, yet it still counts as stored as asked.
    EXPECT_EQ(parsed["parameters"][2]["outcome"], "unchanged");
    EXPECT_EQ(parsed["parameters"][2]["as_asked"], true);

    const Result dry = onLine({"set", "US_1=85", "--json", "--dry-run"});
    const auto previewed = nlohmann::json::parse(dry.out);
    // In a dry run, each outcome is what the set would do, and the object says it is a dry run.
    EXPECT_EQ(previewed["dry_run"], true);
    EXPECT_EQ(previewed["parameters"][0]["outcome"], "would-write");
    EXPECT_EQ(previewed["parameters"][0]["as_asked"], true);
}

}  // namespace
}  // namespace k54::ctl::test
