// k54ctl as a process, where the process boundary matters: its exit status, what goes to standard output
// and what to standard error, what it does on a terminal (a progress bar, a question) and off one, and
// Ctrl-C ending a watch cleanly.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <memory>
#include <thread>

#include "k54/Version.h"
#include "serial/posix/DeviceLock.h"
#include "tests/k54ctl/TerminalRun.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/ScratchDir.h"
#include "tests/support/SimInstrument.h"

#ifndef K54CTL_PATH
#error "K54CTL_PATH must name the k54ctl program"
#endif

namespace k54::ctl::test {
namespace {

using namespace std::chrono_literals;
using k54::test::ProgramResult;

constexpr auto kDeadline = 20s;

class Process : public ::testing::Test {
protected:
    // k54ctl speaks the system's language; these tests read its English whatever the locale they run in.
    Process() { ::setenv("LC_ALL", "C.UTF-8", 1); }

    std::vector<std::string> line(std::vector<std::string> args) const {
        args.insert(args.end(), {"--ports-dir", sim.portsDir().string(), "--port", "COM4", "--address", "17", "--baud",
                                 "9600", "--timeout-ms", "200"});
        return args;
    }
    ProgramResult ctl(const std::vector<std::string>& args) const {
        return k54::test::runProgram(K54CTL_PATH, args, kDeadline);
    }

    k54::test::SimInstrument sim{{"--no-pacing", "--address", "17@9600"}, 4};
    k54::test::ScratchDir files{"k54ctl-process-"};
};

TEST_F(Process, ExitStatusZeroOneTwoWithOutputAndDiagnosticsApart) {
    const ProgramResult version = ctl({"--version"});
    EXPECT_EQ(version.exitStatus, 0);
    EXPECT_EQ(version.out, std::string("k54ctl ") + kProgramVersion + "\n");
    EXPECT_EQ(version.err, "");

    const ProgramResult read = ctl(line({"read"}));
    EXPECT_EQ(read.exitStatus, 0);
    EXPECT_NE(read.out.find("US_1 "), std::string::npos);
    EXPECT_EQ(read.err, "");

    sim.control("fault silent");
    const ProgramResult silent = ctl(line({"read"}));
    EXPECT_EQ(silent.exitStatus, 1);
    EXPECT_EQ(silent.out, "");
    EXPECT_NE(silent.err.find("no reply (time-out)"), std::string::npos);

    const ProgramResult usage = ctl(line({"read", "--baud", "7"}));
    EXPECT_EQ(usage.exitStatus, 2);
    EXPECT_EQ(usage.out, "");
    EXPECT_NE(usage.err.find("--baud"), std::string::npos);
}

// The language follows the system's (LC_ALL, LC_MESSAGES, LANG: Russian for a Russian one); --lang
// overrides it. The text for people changes; the exit status and --json's fields and texts do not.
TEST_F(Process, ErrorsComeInTheSystemsLanguageUnlessLangSaysOtherwise) {
    struct Case {
        const char* locale;
        std::vector<std::string> args;
        int status;
        std::string said;
    };
    const std::string unknownRu = "k54ctl: неизвестная команда «frobnicate»; команды: ports, scan, info";
    const std::string unknownEn = "k54ctl: unknown command 'frobnicate'; the commands are: ports, scan, info";
    const std::vector<std::string> silent{
        "info",   "--ports-dir", sim.portsDir().string(), "--port", "COM4", "--address", "5",
        "--baud", "9600",        "--timeout-ms",          "200"};
    const std::vector<Case> cases{
        {"ru_RU.UTF-8", {"frobnicate"}, 2, unknownRu},
        {"C.UTF-8", {"frobnicate"}, 2, unknownEn},
        {"ru_RU.UTF-8", {"frobnicate", "--lang", "en"}, 2, unknownEn},
        {"en_US.UTF-8", {"--lang=ru", "frobnicate"}, 2, unknownRu},
        {"ru_RU.UTF-8", silent, 1,
         "k54ctl: чтение версии микропрограммы: нет ответа (истекло время ожидания) от адреса 5 на скорости 9600 бод "
         "на COM4. Проверьте"},
        {"C.UTF-8", silent, 1,
         "k54ctl: reading the firmware version: no reply (time-out) from address 5 at 9600 baud on COM4. Check"},
        {"ru_RU.UTF-8", {"info", "--lang", "de"}, 2, "k54ctl: --lang: «de» — не язык k54ctl: ru или en"},
    };
    for (const Case& c : cases) {
        std::vector<std::string> args{"-u",       "LC_ALL", "-u", "LC_MESSAGES", std::string("LANG=") + c.locale,
                                      K54CTL_PATH};
        args.insert(args.end(), c.args.begin(), c.args.end());
        SCOPED_TRACE(c.locale + (" " + c.args.front()));
        const ProgramResult result = k54::test::runProgram("/usr/bin/env", args, kDeadline);
        EXPECT_EQ(result.exitStatus, c.status);
        EXPECT_NE(result.err.find(c.said), std::string::npos) << result.err;
    }

    // --json: standard output stays JSON with the English text; standard error is Russian.
    const ProgramResult json = k54::test::runProgram(
        "/usr/bin/env",
        {"-u", "LC_ALL", "LANG=ru_RU.UTF-8", K54CTL_PATH, "info", "--json", "--address", "5", "--ports-dir",
         sim.portsDir().string(), "--port", "COM4", "--baud", "9600", "--timeout-ms", "200"},
        kDeadline);
    EXPECT_EQ(json.exitStatus, 1);
    EXPECT_NE(json.out.find("\"text\":\"reading the firmware version: no reply (time-out)"), std::string::npos)
        << json.out;
    EXPECT_NE(json.err.find("k54ctl: чтение версии микропрограммы: нет ответа"), std::string::npos) << json.err;
}

TEST_F(Process, AProgressBarOnlyOnATerminal) {
    const std::vector<std::string> scan{
        "scan",   "--ports-dir", sim.portsDir().string(), "--port", "COM4", "--address", "16-17",
        "--baud", "9600",        "--answer-ms",           "200"};  // a late simulated answer is no miss
    const ProgramResult piped = ctl(scan);
    EXPECT_EQ(piped.exitStatus, 0);
    EXPECT_EQ(piped.out, "address 17, 9600 baud: firmware 1.90.0013\n");

    TerminalRun terminal(K54CTL_PATH, scan);
    ASSERT_EQ(terminal.waitExit(kDeadline), 0) << terminal.shown();
    EXPECT_NE(terminal.shown().find("\rscan ["), std::string::npos) << terminal.shown();
    EXPECT_NE(terminal.shown().find("      \raddress 17, 9600 baud: firmware 1.90.0013\r\n"), std::string::npos);
}

TEST_F(Process, OnATerminalTheFactoryWriteAsksFirst) {
    TerminalRun terminal(K54CTL_PATH, line({"factory", "--backup-dir", (files.path() / "backups").string()}));
    ASSERT_TRUE(terminal.waitFor("[y/N] ", kDeadline)) << terminal.shown();
    terminal.type("y");
    ASSERT_EQ(terminal.waitExit(kDeadline), 0) << terminal.shown();
    EXPECT_NE(terminal.shown().find("read back: the instrument holds the factory configuration"), std::string::npos);
    EXPECT_EQ(k54::test::filesIn(files.path() / "backups").size(), 1u);
}

TEST_F(Process, CtrlCEndsAWatchCleanlyAndLeavesThePortFree) {
    TerminalRun terminal(K54CTL_PATH, line({"watch", "--interval", "50"}));
    ASSERT_TRUE(terminal.waitFor(" Ом\r\n", kDeadline)) << terminal.shown();
    ASSERT_TRUE(std::filesystem::exists(defaultLockFolder() / lockFileName(sim.devicePath())));
    terminal.sendSignal(SIGINT);
    EXPECT_EQ(terminal.waitExit(kDeadline), 130) << terminal.shown();  // as a shell reports Ctrl-C
    EXPECT_FALSE(std::filesystem::exists(defaultLockFolder() / lockFileName(sim.devicePath())));
    EXPECT_EQ(ctl(line({"info"})).exitStatus, 0);
}

// k54ctl with its arguments as a shell command line.
std::string shellCommand(const std::vector<std::string>& args) {
    std::string command = "'" + std::string(K54CTL_PATH) + "'";
    for (const std::string& arg : args) command += " '" + arg + "'";
    return command;
}

// k54ctl started by a shell with the redirections given (">&-", "<&- >&- 2>&-"), its standard error
// otherwise in `errors`.
std::unique_ptr<k54::test::ChildProcess> startRedirected(const std::vector<std::string>& args,
                                                         const std::string& redirections, const std::string& errors) {
    return std::make_unique<k54::test::ChildProcess>(
        "/bin/sh", std::vector<std::string>{"-c", "exec " + shellCommand(args) + " " + redirections}, errors);
}

// k54ctl started by a shell with its standard output in `output` (a file, /dev/full).
std::unique_ptr<k54::test::ChildProcess> startInShell(const std::vector<std::string>& args, const std::string& output,
                                                      const std::string& errors) {
    return startRedirected(args, ">" + output, errors);
}

std::string textOf(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

bool isWrite(const std::string& request) {
    return request.substr(3, 2) == "06" || request.substr(3, 2) == "10";
}

// A signal in the middle of a load: the write in progress ends, nothing more is sent, the report says
// what was written and where the backup is (its line in a file, not lost in a buffer), the lock is gone
// and the port has the speed it had; the exit status is 128 + the signal.
TEST_F(Process, ASignalInTheMiddleOfALoadEndsItWithItsReport) {
    const auto saved = files.path() / "plant.json";
    ASSERT_EQ(ctl(line({"save", saved.string()})).exitStatus, 0);
    for (const auto& [signal, status] : {std::pair{SIGINT, 130}, {SIGTERM, 143}, {SIGHUP, 129}}) {
        sim.control("reset");
        ASSERT_EQ(ctl(line({"set", "CutE=0", "US_1=100", "ndt=5", "rL1=1", "Icod=5"})).exitStatus, 0);
        const int device = ::open(sim.devicePath().c_str(), O_RDWR | O_NOCTTY);
        ASSERT_GE(device, 0);
        termios before{};
        ::tcgetattr(device, &before);
        ::cfsetspeed(&before, B2400);
        ::tcsetattr(device, TCSANOW, &before);
        sim.control("fault late=300");
        const std::size_t mark = sim.traceLines().size();
        const auto out = files.path() / ("out-" + std::to_string(signal));
        const auto err = files.path() / ("err-" + std::to_string(signal));
        auto load = startInShell(
            {"load", saved.string(), "--backup-dir", (files.path() / "backups").string(), "--ports-dir",
             sim.portsDir().string(), "--port", "COM4", "--address", "17", "--baud", "9600", "--timeout-ms", "2000"},
            out.string(), err.string());
        ASSERT_TRUE(sim.waitForTrace(
            [&](const k54::test::TraceLines&) { return std::ranges::any_of(sim.requestsFrom(mark), isWrite); },
            kDeadline));
        load->sendSignal(signal);
        EXPECT_EQ(load->waitExit(kDeadline), status);
        std::vector<std::string> writes;
        std::ranges::copy_if(sim.requestsFrom(mark), std::back_inserter(writes), isWrite);
        EXPECT_EQ(writes.size(), 1u);  // the one in progress, no more
        EXPECT_TRUE(textOf(out).starts_with("backup: ")) << textOf(out);
        const std::string report = textOf(err);
        EXPECT_NE(report.find("k54ctl: the load stopped at a signal, after the request in progress\n"
                              "k54ctl: written: CutE; not written: ndt, Icod, rL1, US_1\n"),
                  std::string::npos)
            << report;
        EXPECT_NE(report.find("load it to undo"), std::string::npos) << report;
        EXPECT_NE(report.find("k54ctl: ended by SIG"), std::string::npos) << report;
        EXPECT_FALSE(std::filesystem::exists(defaultLockFolder() / lockFileName(sim.devicePath())));
        termios after{};
        ::tcgetattr(device, &after);
        EXPECT_EQ(::cfgetospeed(&after), B2400);
        ::close(device);
        sim.control("clear");
    }
}

bool lockRemains(const k54::test::SimInstrument& sim) {
    return std::filesystem::exists(defaultLockFolder() / lockFileName(sim.devicePath()));
}

// A Ctrl-C in the middle of a set on a slow line: the write in progress ends, nothing more is sent (not
// the address and speed held back for the end either), the report says what was written and what was
// not done, the lock is gone; 130.
TEST_F(Process, CtrlCInTheMiddleOfASetEndsItWithItsReport) {
    struct Case {
        std::vector<std::string> assignments;
        std::string stored, report;
    };
    const std::vector<Case> cases{
        {{"CutE=0", "ndt=5", "rL1=1", "Icod=5"},
         "CutE = 0",
         "k54ctl: the set stopped at a signal, after the request in progress; written: CutE\n"
         "k54ctl: not done: ndt=5 rL1=1 Icod=5\n"
         "k54ctl: ended by SIGINT (Ctrl-C)\n"},
        {{"address=20", "CutE=0"},
         "CutE = 0",
         "k54ctl: the set stopped at a signal, after the request in progress; written: CutE\n"
         "k54ctl: not done: address=20\n"
         "k54ctl: ended by SIGINT (Ctrl-C)\n"},
    };
    for (const Case& c : cases) {
        sim.control("reset");
        sim.control("fault late=300");
        const std::size_t mark = sim.traceLines().size();
        const auto out = files.path() / "out", err = files.path() / "err";
        std::vector<std::string> args{"set"};
        args.insert(args.end(), c.assignments.begin(), c.assignments.end());
        args.insert(args.end(), {"--ports-dir", sim.portsDir().string(), "--port", "COM4", "--address", "17", "--baud",
                                 "9600", "--timeout-ms", "2000"});
        auto set = startInShell(args, out.string(), err.string());
        ASSERT_TRUE(sim.waitForTrace(
            [&](const k54::test::TraceLines&) { return std::ranges::any_of(sim.requestsFrom(mark), isWrite); },
            kDeadline));
        set->sendSignal(SIGINT);
        EXPECT_EQ(set->waitExit(kDeadline), 130);
        std::vector<std::string> writes;
        std::ranges::copy_if(sim.requestsFrom(mark), std::back_inserter(writes), isWrite);
        EXPECT_EQ(writes, std::vector<std::string>{"11 06 00 03 00 00"});  // CutE, the one in progress
        EXPECT_TRUE(textOf(out).starts_with(c.stored)) << textOf(out);
        EXPECT_EQ(textOf(err), c.report);
        EXPECT_FALSE(lockRemains(sim));
        sim.control("clear");
    }
}

// A Ctrl-C in the middle of a scan: the probe in progress ends, the scan says how far it came; 130.
TEST_F(Process, CtrlCInTheMiddleOfAScanSaysHowFarItCame) {
    const std::size_t mark = sim.traceLines().size();
    const auto out = files.path() / "out", err = files.path() / "err";
    auto scan = startInShell({"scan", "--ports-dir", sim.portsDir().string(), "--port", "COM4", "--baud", "9600",
                              "--address", "100-247", "--answer-ms", "200"},
                             out.string(), err.string());
    ASSERT_TRUE(
        sim.waitForTrace([&](const k54::test::TraceLines&) { return !sim.requestsFrom(mark).empty(); }, kDeadline));
    scan->sendSignal(SIGINT);
    EXPECT_EQ(scan->waitExit(kDeadline), 130);
    const std::string report = textOf(err);
    std::size_t made = 0, planned = 0;
    ASSERT_EQ(std::sscanf(report.c_str(), "k54ctl: scan interrupted after %zu of %zu probes", &made, &planned), 2)
        << report;
    EXPECT_EQ(planned, 148u);  // addresses 100 - 247 at 9600 baud
    EXPECT_GE(made, 1u);
    EXPECT_LT(made, planned);
    EXPECT_EQ(sim.requestsFrom(mark).size(), made);  // no probe after the one in progress
    EXPECT_NE(report.find("; 0 devices found\nk54ctl: ended by SIGINT (Ctrl-C)\n"), std::string::npos) << report;
    EXPECT_EQ(textOf(out), "");
    EXPECT_FALSE(lockRemains(sim));
}

// "-" as a pipe uses it: save's file alone on standard output, read by load and diff from standard input.
TEST_F(Process, SaveIntoAPipeAndLoadOrDiffFromIt) {
    const auto err = files.path() / "err";
    const auto pipeline = [&](const std::vector<std::string>& reader) {
        k54::test::ChildProcess shell(
            "/bin/sh", {"-c", shellCommand(line({"save", "-"})) + " | " + shellCommand(line(reader))}, err.string());
        const std::string out = shell.readRest(kDeadline);
        return std::pair{shell.waitExit(kDeadline), out};
    };
    EXPECT_EQ(pipeline({"diff", "-"}),
              std::pair(std::optional(0), std::string("no differences: the instrument holds the configuration of "
                                                      "standard input\n")));
    EXPECT_NE(textOf(err).find("saved the configuration of address 17 (firmware 1.90.0013) to standard output\n"),
              std::string::npos);

    const auto saved = files.path() / "plant.json";
    ASSERT_EQ(ctl(line({"save", saved.string()})).exitStatus, 0);
    ASSERT_EQ(ctl(line({"set", "US_1=100"})).exitStatus, 0);
    k54::test::ChildProcess load(
        "/bin/sh",
        {"-c", shellCommand(line({"load", "-", "--backup-dir", (files.path() / "backups").string()})) + " <" +
                   saved.string()},
        err.string());
    const std::string out = load.readRest(kDeadline);
    EXPECT_EQ(load.waitExit(kDeadline), 0) << textOf(err);
    EXPECT_NE(out.find("written and read back: US_1\n"), std::string::npos) << out;
    EXPECT_EQ(ctl(line({"diff", saved.string()})).exitStatus, 0);
}

TEST_F(Process, OutputThatCannotBeWrittenIsAFileError) {
    for (const std::vector<std::string>& args : {line({"read"}), line({"read", "--json"}), line({"save", "-"}),
                                                 line({"read", "--traffic-log", "/dev/full"})}) {
        const std::string output = args.back() == "/dev/full" ? "/dev/null" : "/dev/full";
        const auto err = files.path() / "err";
        auto run = startInShell(args, output, err.string());
        EXPECT_EQ(run->waitExit(kDeadline), 2) << args.at(1);
        EXPECT_NE(textOf(err).find("k54ctl: cannot write "), std::string::npos) << textOf(err);
    }
}

// Ctrl-C during a plan: the instrument in progress is finished (loaded, read back, proved), the rows
// after it are not run, and the report and the summary say so; 130.
TEST_F(Process, CtrlCEndsACommissionAfterTheInstrumentInProgress) {
    // Replies written whole (no pacing): a paced reply's bytes can stall past the gap limit on a loaded machine.
    k54::test::SimInstrument site{{"--no-pacing", "--address", "1@9600", "--address", "2@9600", "--address", "3@9600"},
                                  5};
    const auto folder = files.path() / "site";
    std::filesystem::create_directories(folder);
    ASSERT_EQ(ctl({"save", (folder / "unit.json").string(), "--ports-dir", site.portsDir().string(), "--port", "COM5",
                   "--address", "1", "--baud", "9600"})
                  .exitStatus,
              0);
    std::string config = textOf(folder / "unit.json");
    const std::string us1 = "\"US_1\": {\"value\": 64.0";
    ASSERT_NE(config.find(us1), std::string::npos);
    config.replace(config.find(us1), us1.size(), "\"US_1\": {\"value\": 50.0");
    std::ofstream(folder / "unit.json") << config;
    std::ofstream(folder / "plan.csv") << "port,address,baud,file,tag\n"
                                          "COM5,1,9600,unit.json,first\nCOM5,2,9600,unit.json,second\n"
                                          "COM5,3,9600,unit.json,third\n";
    site.control("fault late=300");
    const std::size_t mark = site.traceLines().size();
    const auto out = files.path() / "out", err = files.path() / "err";
    auto commission =
        startInShell({"commission", (folder / "plan.csv").string(), "--ports-dir", site.portsDir().string(),
                      "--backup-dir", (files.path() / "backups").string(), "--timeout-ms", "2000"},
                     out.string(), err.string());
    ASSERT_TRUE(site.waitForTrace(
        [&](const k54::test::TraceLines&) { return std::ranges::any_of(site.requestsFrom(mark), isWrite); },
        kDeadline));
    commission->sendSignal(SIGINT);
    EXPECT_EQ(commission->waitExit(kDeadline), 130);
    const std::vector<std::string> requests = site.requestsFrom(mark);
    EXPECT_TRUE(std::ranges::all_of(requests, [](const std::string& r) { return r.starts_with("01 "); }));
    EXPECT_EQ(requests.back(), "01 03 00 00 00 27");  // the proof's read, the last request sent
    const std::string shown = textOf(out), said = textOf(err);
    EXPECT_NE(shown.find("[1/3] first: COM5 address 1 at 9600 baud: passed"), std::string::npos) << shown;
    EXPECT_NE(shown.find("3 instruments: 1 passed, 0 failed, 2 not run\n"), std::string::npos) << shown;
    EXPECT_NE(said.find("the plan stopped at a signal after row 1 of 3: rows 2 to 3 were not run"), std::string::npos)
        << said;
    EXPECT_NE(said.find("k54ctl: ended by SIGINT (Ctrl-C)\n"), std::string::npos) << said;
    const std::string report = textOf(folder / "plan-report.csv");
    EXPECT_NE(report.find("\n1,first,COM5,1,9600,unit.json,1.90.0013,passed,"), std::string::npos) << report;
    EXPECT_NE(report.find("\n3,third,COM5,3,9600,unit.json,,not-run,"), std::string::npos) << report;
}

const std::string kFirmwareRead = "11 03 00 29 00 02";

// The port's line speed, as another program would see it on the device.
speed_t deviceSpeed(const std::string& device) {
    const int fd = ::open(device.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK);
    termios settings{};
    ::tcgetattr(fd, &settings);
    ::close(fd);
    return ::cfgetospeed(&settings);
}

void setDeviceSpeed(const std::string& device, speed_t speed) {
    const int fd = ::open(device.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK);
    termios settings{};
    ::tcgetattr(fd, &settings);
    ::cfsetspeed(&settings, speed);
    ::tcsetattr(fd, TCSANOW, &settings);
    ::close(fd);
}

// The options of the instrument on the line, with a reply's time limit that outlasts a late answer.
std::vector<std::string> patientLine(const k54::test::SimInstrument& sim, std::vector<std::string> args) {
    args.insert(args.end(), {"--ports-dir", sim.portsDir().string(), "--port", "COM4", "--address", "17", "--baud",
                             "9600", "--timeout-ms", "30000"});
    return args;
}

// Whether the process has a signal delivered to it still pending.
bool signalPending(pid_t pid) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    for (std::string field; status >> field;) {
        std::string mask;
        status >> mask;
        if ((field == "SigPnd:" || field == "ShdPnd:") && mask.find_first_not_of('0') != std::string::npos) return true;
    }
    return false;
}

// Started with standard input, output or error closed, k54ctl does not give the port their numbers:
// nothing it prints goes onto the line. Output that has nowhere to go is said as lost: 2 when nothing was
// changed, 3 when the instrument was changed as asked.
TEST_F(Process, ClosedStandardStreamsNeverReachTheLine) {
    struct Case {
        std::vector<std::string> command;
        std::string redirections;
        int status;
    };
    const std::vector<Case> cases{
        {{"read"}, ">&-", 2},           {{"read"}, "<&- >&- 2>&-", 2}, {{"set", "US_1=5"}, ">&-", 3},
        {{"set", "US_1=5"}, "2>&-", 0}, {{"info"}, "<&-", 0},
    };
    const auto err = files.path() / "err";
    for (const Case& c : cases) {
        sim.control("reset");
        std::size_t mark = sim.traceLines().size();
        ASSERT_EQ(ctl(line(c.command)).exitStatus, 0);
        std::vector<std::string> expected = sim.requestsFrom(mark);
        expected.push_back(kFirmwareRead);  // the info run after it
        sim.control("reset");
        mark = sim.traceLines().size();
        std::filesystem::remove(err);
        auto run = startRedirected(line(c.command), c.redirections, err.string());
        EXPECT_EQ(run->waitExit(kDeadline), c.status) << c.redirections << " " << textOf(err);
        // What it printed onto the line would come before the next program's request, and spoil it.
        EXPECT_EQ(ctl(line({"info"})).exitStatus, 0);
        EXPECT_EQ(sim.requestsFrom(mark), expected) << c.redirections;
        if (c.status != 0 && c.redirections.find("2>&-") == std::string::npos) {
            EXPECT_NE(textOf(err).find("k54ctl: standard output was closed: what the command produced is lost"),
                      std::string::npos)
                << textOf(err);
        }
    }
    auto watch = startRedirected(line({"watch", "--interval", "50"}), "<&- >&- 2>&-", err.string());
    const std::size_t mark = sim.traceLines().size();
    ASSERT_TRUE(sim.waitForTrace(
        [&](const k54::test::TraceLines&) {
            return std::ranges::count(sim.requestsFrom(mark), "11 03 00 3C 00 02") > 1;
        },
        kDeadline));
    EXPECT_EQ(k54::test::standardDescriptorsOf(watch->pid(), kDeadline),
              std::optional(std::vector<std::string>(3, "/dev/null")));
    watch->sendSignal(SIGTERM);
    EXPECT_EQ(watch->waitExit(kDeadline), 143);
}

// A pipe's reader that goes away (`| head -3`) ends a watch as a signal does: the report on standard
// error, the lock removed, the port's speed put back; 141, as a shell reports SIGPIPE.
TEST_F(Process, APipeClosedByItsReaderEndsAWatchCleanly) {
    setDeviceSpeed(sim.devicePath(), B2400);
    const auto err = files.path() / "err", status = files.path() / "status";
    k54::test::ChildProcess shell("/bin/sh",
                                  {"-c", "(" + shellCommand(line({"watch", "--interval", "50"})) + " 2>'" +
                                             err.string() + "'; echo $? >'" + status.string() + "') | head -3"},
                                  (files.path() / "shell-err").string());
    const std::string shown = shell.readRest(kDeadline);
    ASSERT_EQ(shell.waitExit(kDeadline), 0);  // a pipeline ends when all its programs have
    EXPECT_EQ(std::ranges::count(shown, '\n'), 3) << shown;
    EXPECT_EQ(textOf(status), "141\n");
    EXPECT_EQ(textOf(err), "k54ctl: ended by SIGPIPE (the reader of its output went away)\n");
    EXPECT_FALSE(lockRemains(sim));
    EXPECT_EQ(deviceSpeed(sim.devicePath()), B2400);
}

// A stop signal while the firmware check waits for a slow instrument: its answer is waited for, then
// nothing more is sent, whatever the command was to do next.
TEST_F(Process, AfterASignalNothingMoreIsSent) {
    const std::vector<std::vector<std::string>> commands{
        {"password", "4321"}, {"read"}, {"set", "US_1=5"}, {"factory", "--yes", "--backup-dir", files.path().string()}};
    const auto out = files.path() / "out", err = files.path() / "err";
    for (const auto& command : commands) {
        sim.control("fault late=1000");
        const std::size_t mark = sim.traceLines().size();
        auto run = startInShell(patientLine(sim, command), out.string(), err.string());
        ASSERT_TRUE(
            sim.waitForTrace([&](const k54::test::TraceLines&) { return !sim.requestsFrom(mark).empty(); }, kDeadline));
        run->sendSignal(SIGINT);
        EXPECT_EQ(run->waitExit(kDeadline), 130) << command.front();
        sim.control("clear");
        ASSERT_EQ(ctl(line({"info"})).exitStatus, 0);
        EXPECT_EQ(sim.requestsFrom(mark), (std::vector<std::string>{kFirmwareRead, kFirmwareRead})) << command.front();
        EXPECT_EQ(textOf(out), "") << command.front();
        EXPECT_EQ(textOf(err),
                  "k54ctl: stopped at a signal after the firmware check: nothing more sent\n"
                  "k54ctl: ended by SIGINT (Ctrl-C)\n")
            << command.front();
    }
}

// A second Ctrl-C gives up the wait for a reply at once.
TEST_F(Process, ASecondCtrlCGivesUpTheWaitAtOnce) {
    sim.control("fault late=20000");
    const auto out = files.path() / "out", err = files.path() / "err";
    const std::size_t mark = sim.traceLines().size();
    auto read = startInShell(patientLine(sim, {"read"}), out.string(), err.string());
    ASSERT_TRUE(
        sim.waitForTrace([&](const k54::test::TraceLines&) { return !sim.requestsFrom(mark).empty(); }, kDeadline));
    const auto start = std::chrono::steady_clock::now();
    read->sendSignal(SIGINT);
    while (signalPending(read->pid()) && std::chrono::steady_clock::now() - start < kDeadline)
        std::this_thread::sleep_for(1ms);
    read->sendSignal(SIGINT);
    EXPECT_EQ(read->waitExit(kDeadline), 130);
    EXPECT_LT(std::chrono::steady_clock::now() - start, 10s);  // the late answer comes after 20 s
    EXPECT_EQ(textOf(err),
              "k54ctl: reading the firmware version: sent; the wait for its reply was given up at a second signal\n"
              "k54ctl: ended by SIGINT (Ctrl-C)\n");
    EXPECT_FALSE(lockRemains(sim));
}

// The instrument's line gone in the middle of a scan (k54sim ended: the device hangs up): the scan ends
// there with an error naming how far it came and what it found, not with a success made of failed probes.
TEST_F(Process, AScanWhosePortDiedEndsWithAnError) {
    const auto out = files.path() / "out", err = files.path() / "err";
    const std::size_t mark = sim.traceLines().size();
    auto scan = startInShell({"scan", "--ports-dir", sim.portsDir().string(), "--port", "COM4", "--baud", "9600",
                              "--address", "17-247", "--answer-ms", "200"},
                             out.string(), err.string());
    ASSERT_TRUE(
        sim.waitForTrace([&](const k54::test::TraceLines&) { return sim.requestsFrom(mark).size() >= 3; }, kDeadline));
    ASSERT_EQ(sim.stop(), 0);
    EXPECT_EQ(scan->waitExit(kDeadline), 1);
    EXPECT_EQ(textOf(out), "address 17, 9600 baud: firmware 1.90.0013\n");
    const std::string report = textOf(err);
    std::size_t made = 0, planned = 0;
    ASSERT_EQ(std::sscanf(report.c_str(), "k54ctl: scan stopped after %zu of %zu probes", &made, &planned), 2)
        << report;
    EXPECT_EQ(planned, 231u);
    EXPECT_LT(made, planned);
    EXPECT_NE(report.find(": the port COM4 failed ("), std::string::npos) << report;
    EXPECT_NE(report.find("; 1 device found before\n"), std::string::npos) << report;
}

// A file that is a pipe, a FIFO or standard input by its name is read as it comes, as a file is.
TEST_F(Process, FilesThatArePipesAreRead) {
    const auto saved = files.path() / "plant.json", fifo = files.path() / "plant.fifo";
    ASSERT_EQ(ctl(line({"save", saved.string()})).exitStatus, 0);
    const std::string diff = shellCommand(line({"diff"}));
    for (const std::string& command :
         {diff + " <(cat '" + saved.string() + "')", "cat '" + saved.string() + "' | " + diff + " /dev/stdin",
          "mkfifo '" + fifo.string() + "' && { cat '" + saved.string() + "' >'" + fifo.string() + "' & " + diff + " '" +
              fifo.string() + "'; }"}) {
        const auto err = files.path() / "err";
        k54::test::ChildProcess shell("/bin/bash", {"-c", command}, err.string());
        const std::string out = shell.readRest(kDeadline);
        EXPECT_EQ(shell.waitExit(kDeadline), 0) << command << "\n" << textOf(err);
        EXPECT_TRUE(out.starts_with("no differences")) << out;
    }
}

// A load whose output cannot be written is still done: the backup's path goes to standard error too, and
// the exit status (3) tells "done, output lost" from a failure that sent nothing (2).
TEST_F(Process, ALoadDoneWithItsOutputLostSaysTheBackupAndEndsWithThree) {
    const auto saved = files.path() / "plant.json", err = files.path() / "err";
    ASSERT_EQ(ctl(line({"save", saved.string()})).exitStatus, 0);
    ASSERT_EQ(ctl(line({"set", "US_1=100"})).exitStatus, 0);
    auto load = startInShell(line({"load", saved.string(), "--backup-dir", (files.path() / "backups").string()}),
                             "/dev/full", err.string());
    EXPECT_EQ(load->waitExit(kDeadline), 3);
    const auto backups = k54::test::filesIn(files.path() / "backups");
    ASSERT_EQ(backups.size(), 1u);
    EXPECT_EQ(textOf(err), "k54ctl: backup: " + backups.front().string() +
                               "\nk54ctl: cannot write the standard output: what the command produced is lost (the "
                               "instrument was changed as asked)\n");
    EXPECT_EQ(ctl(line({"diff", saved.string()})).exitStatus, 0);
}

}  // namespace
}  // namespace k54::ctl::test
