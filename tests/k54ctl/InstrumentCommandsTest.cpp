// factory, password and watch against the simulated instrument: confirmation, backup, the wire, the
// output and the CSV recording, and a line that drops a poll.
#include <algorithm>
#include <fstream>
#include <regex>
#include <sstream>

#include "config/files/ConfigFile.h"
#include "tests/k54ctl/CtlRig.h"

namespace k54::ctl::test {
namespace {

// Reads the file as text, one entry per line, with the newlines stripped.
std::vector<std::string> fileLines(const std::filesystem::path& path) {
    std::ifstream in(path);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

using InstrumentCommands = CtlTest;

TEST_F(InstrumentCommands, FactoryWithoutYesOffATerminalIsRefusedBeforeTheLineIsTouched) {
    // Standard input is not a terminal by default, so without --yes there is no way to confirm.
    // The command is refused with status 2 before any request is sent.
    const Result result = onLine({"factory", "--backup-dir", file("backups").string()});
    EXPECT_EQ(result.status, 2);
    EXPECT_TRUE(holds(result.err, "give --yes"));
    EXPECT_TRUE(sim.requestsFrom().empty());
}

TEST_F(InstrumentCommands, FactoryAsksOnATerminalAndANoWritesNothing) {
    // On a terminal the question is put on standard error. The answer "n" gives status 1, with no
    // write and no backup folder.
    inIsTerminal = true;
    answers = {"n"};
    const Result result = onLine({"factory", "--backup-dir", file("backups").string()});
    EXPECT_EQ(result.status, 1);
    EXPECT_TRUE(holds(result.err, "Write the factory configuration to the instrument at address 17?"));
    EXPECT_TRUE(holds(result.err, "nothing written"));
    EXPECT_TRUE(writesFrom().empty());
    EXPECT_FALSE(std::filesystem::exists(file("backups")));
}

// Every row in register order, but the address, speed and protocol last (as set and load write them):
// an instrument that takes a new address or speed at once has all the rest written first.
TEST_F(InstrumentCommands, FactoryBacksUpWritesEveryRowWithTheAddressAndSpeedLastAndReadsBack) {
    // The instrument starts away from the factory image, and the backup has to keep register 32 at
    // 850.
    sim.control("set 31 0");
    sim.control("set 32 850");
    const std::size_t mark = traceMark();
    const Result result = onLine({"factory", "--yes", "--backup-dir", file("backups").string()});
    EXPECT_EQ(result.status, 0) << result.err;
    const auto backups = k54::test::filesIn(file("backups"));
    ASSERT_EQ(backups.size(), 1u);
    EXPECT_EQ(loadConfigurationFile(backups.front()).configuration->registers.at(32), 850);
    EXPECT_EQ(result.out, "backup: " + backups.front().string() +
                              "\nthe factory configuration is written\nthe instrument answers at address 1, 19200 baud "
                              "(its factory setting) once it takes it\nread back: the instrument holds the factory "
                              "configuration\n");
    const auto writes = writesFrom(mark);
    // There is one write request per parameter row, including the rows written two registers at a
    // time with function 16.
    ASSERT_EQ(writes.size(), static_cast<std::size_t>(kParamCount));
    EXPECT_EQ(writes.front(), "11 06 00 00 00 16");
    // The row written last in register order covers registers 37 and 38. After it come the single
    // writes to registers 21, 22 and 24.
    EXPECT_EQ(writes.at(writes.size() - 4), "11 10 00 25 00 02 04 00 00 00 01");  // the last row
    EXPECT_EQ(std::vector(writes.end() - 3, writes.end()),
              (std::vector<std::string>{"11 06 00 15 00 01", "11 06 00 16 00 03", "11 06 00 18 00 00"}));
    // The read-back is one read of registers 0 through 38 (0x27 registers).
    EXPECT_EQ(sim.requestsFrom(mark).back(), "11 03 00 00 00 27");
}

TEST_F(InstrumentCommands, FactoryOnASilentLineStopsAtTheFirstUnansweredWrite) {
    // Only one write is answered: dAt. The next one, scheme, is sent and then stopped at, so the
    // writes total two.
    sim.control("fault drop-every=5");  // version, the backup's two reads, the first write, then silence
    const Result result = onLine({"factory", "--yes", "--backup-dir", file("backups").string()});
    EXPECT_EQ(result.status, 1);
    EXPECT_TRUE(holds(result.err, "writing scheme: no reply (time-out)"));
    EXPECT_TRUE(holds(result.err, "written: dAt; sent, no reply: scheme (may or may not be applied); not written: "));
    EXPECT_TRUE(holds(result.err, "the configuration before the factory write is in " + file("backups").string()));
    EXPECT_EQ(writesFrom().size(), 2u);
}

TEST_F(InstrumentCommands, PasswordIsWrittenAsTheWindowWritesItOrReset) {
    // Four digits give register 23 the value 0x2A, which is 42. --reset writes 0, and the answer
    // "17" from standard input writes 0x11.
    const Result set = onLine({"password", "0042"});
    EXPECT_EQ(set.status, 0);
    EXPECT_EQ(set.out, "the service password is set\n");  // never shown
    const Result reset = onLine({"password", "--reset"});
    EXPECT_EQ(reset.out, "the service password is reset (0000)\n");
    answers = {"17"};  // from standard input, kept off the command line
    EXPECT_EQ(onLine({"password"}).status, 0);
    EXPECT_EQ(writesFrom(), (std::vector<std::string>{"11 06 00 17 00 2A", "11 06 00 17 00 00", "11 06 00 17 00 11"}));
    // Each of these is refused with status 2: five digits, a letter, no answer left to read, and a
    // value together with --reset. The count of three writes shows that none of them reached the
    // line.
    for (const auto& args : std::vector<std::vector<std::string>>{
             {"password", "12345"}, {"password", "12a"}, {"password"}, {"password", "1234", "--reset"}}) {
        EXPECT_EQ(onLine(args).status, 2) << args.back();
    }
    EXPECT_EQ(writesFrom().size(), 3u);
}

TEST_F(InstrumentCommands, TheTrafficLogNeverHoldsThePassword) {
    sim.control("set 23 1234");  // 04 D2
    const auto log = file("traffic.log");
    ASSERT_EQ(onLine({"read", "--traffic-log", log.string()}).status, 0);
    ASSERT_EQ(onLine({"password", "4321", "--traffic-log", log.string()}).status, 0);  // 10 E1
    const auto lines = fileLines(log);
    ASSERT_EQ(lines.size(), 8u);  // each command: the version read, then its own request
    EXPECT_TRUE(holds(lines.at(3), " ** ** ")) << lines.at(3);
    EXPECT_TRUE(lines.at(3).ends_with(" ** ** -- answered")) << lines.at(3);
    EXPECT_TRUE(lines.at(6).ends_with(" tx 11 06 00 17 ** ** ** **")) << lines.at(6);
    EXPECT_TRUE(lines.at(7).ends_with(" rx 11 06 00 17 ** ** ** ** -- answered")) << lines.at(7);
    for (const std::string& line : lines) {
        EXPECT_FALSE(line.find("04 D2") != std::string::npos) << line;
        EXPECT_FALSE(line.find("10 E1") != std::string::npos) << line;
    }
}

// A garbled reply on a bad line hides the password as a whole one does: junk after it, an echoing
// adapter. (Junk before a reply fails the firmware check first; SecretBytesTest covers it.)
TEST_F(InstrumentCommands, TheTrafficLogHidesThePasswordInGarbledRepliesToo) {
    sim.control("set 23 1234");  // 04 D2
    // Each fault gets a log of its own. The commands' statuses go unchecked, because a garbled
    // reply may fail them.
    for (const std::string fault : {"trailing", "echo"}) {
        sim.control("fault " + fault);
        const auto log = file("traffic-" + fault + ".log");
        onLine({"read", "--traffic-log", log.string()});
        onLine({"password", "4321", "--traffic-log", log.string()});  // 10 E1
        const auto lines = fileLines(log);
        EXPECT_GE(lines.size(), 6u) << fault;
        for (const std::string& line : lines) {
            EXPECT_FALSE(holds(line, " 04 D2")) << fault;
            EXPECT_FALSE(holds(line, " 10 E1")) << fault;
        }
        // There must be at least one rx line showing the masked bytes, which proves that masking
        // happened and not merely that the bytes went missing.
        EXPECT_TRUE(std::ranges::any_of(lines, [](const std::string& line) {
            return holds(line, " rx ") && holds(line, " ** ");
        })) << fault;
    }
}

TEST_F(InstrumentCommands, WatchPrintsAndRecordsEachPollConvertedAsTheWindowShowsIt) {
    sim.control("set 60 2");
    sim.control("set 61 28928");  // 160.000 Ohm
    const Result result = onLine({"watch", "--count", "3", "--interval", "20", "--csv", file("values.csv").string()});
    EXPECT_EQ(result.status, 0) << result.err;
    // Each line is a local time with milliseconds and a UTC offset, followed by the value with
    // three decimals.
    const std::regex line(R"(\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d\.\d{3}[+-]\d\d:\d\d  160\.000 Ом)");
    std::istringstream out(result.out);
    int lines = 0;
    for (std::string text; std::getline(out, text); ++lines) EXPECT_TRUE(std::regex_match(text, line)) << text;
    EXPECT_EQ(lines, 3);
    const auto csv = fileLines(file("values.csv"));
    // The CSV holds a header and one row per poll. Each poll reads registers 60 and 61 in one
    // request.
    ASSERT_EQ(csv.size(), 4u);
    EXPECT_EQ(csv.front(), "Время,Значение,Единица");
    EXPECT_TRUE(csv.back().ends_with(",160.000,Ом"));
    EXPECT_EQ(std::ranges::count(sim.requestsFrom(), std::string("11 03 00 3C 00 02")), 3);
    EXPECT_FALSE(holds(result.err, "replaced"));
    // A recording that is there already is replaced, and said so.
    const Result again = onLine({"watch", "--count", "1", "--csv", file("values.csv").string()});
    EXPECT_EQ(again.status, 0) << again.err;
    EXPECT_TRUE(
        holds(again.err, "k54ctl: note: " + file("values.csv").string() + " is there already: it is replaced\n"));
    // Replacing the file leaves only the header and the single new poll.
    EXPECT_EQ(fileLines(file("values.csv")).size(), 2u);
}

TEST_F(InstrumentCommands, WatchConvertsIntoTheScaledRangeWithItsPrecision) {
    sim.control("set 5 2");  // the scaled range 0.0 ... 100.0 over 0 ... 320 Ohm
    sim.control("set 4 1");  // one decimal
    sim.control("set 60 2");
    sim.control("set 61 28928");  // 160 Ohm: the middle
    const Result result = onLine({"watch", "--count", "1"});
    // 160 Ohm is the middle of 0 ... 320, so it shows as 50.0 with the one decimal set in register
    // 4.
    EXPECT_TRUE(holds(result.out, "  50.0 Ом\n"));
}

TEST_F(InstrumentCommands, WatchStopsAtAPollWithoutAnswerAsTheWindowsPollingDoes) {
    sim.control("fault drop-every=4");  // version, configuration, a poll, then a dropped poll
    const Result result = onLine({"watch", "--interval", "20", "--csv", file("values.csv").string()});
    EXPECT_EQ(result.status, 1);
    EXPECT_TRUE(holds(result.out, "  no answer\n"));
    EXPECT_TRUE(holds(result.err, "reading the measured value: no reply (time-out)"));
    const auto csv = fileLines(file("values.csv"));
    // The header, the one answered poll and a row for the dropped poll, which has an empty unit.
    ASSERT_EQ(csv.size(), 3u);
    EXPECT_TRUE(csv.back().ends_with(",Прибор не отвечает,"));
}

TEST_F(InstrumentCommands, ACsvFileThatCannotBeMadeIsAFileErrorBeforeTheLineIsTouched) {
    // The CSV file is made before anything is sent, so a path in a missing folder is a file error
    // with no request on the line.
    const Result result = onLine({"watch", "--count", "1", "--csv", (file("no-folder") / "v.csv").string()});
    EXPECT_EQ(result.status, 2);
    EXPECT_TRUE(sim.requestsFrom().empty());
}

}  // namespace
}  // namespace k54::ctl::test
