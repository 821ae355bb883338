// What scripts lean on: K54_PORT, K54_BAUD and K54_ADDRESS standing for the options the command line
// does not give, and k54ctl help COMMAND.
#include "tests/k54ctl/CtlRig.h"

namespace k54::ctl::test {
namespace {

using ScriptDefaults = CtlTest;

TEST_F(ScriptDefaults, TheEnvironmentGivesThePortSpeedAndAddressAndTheCommandLineWins) {
    struct Case {
        std::string name;
        std::map<std::string, std::string> variables;
        std::vector<std::string> args;
        int status;
        std::string said;  // on standard output, or on standard error when the status is not 0
    };
    // Passed as --ports-dir, so that K54_PORT names such as COM4 resolve against the simulator's
    // ports.
    const std::string ports = sim.portsDir().string();
    const std::vector<Case> cases{
        {"all three",
         {{"K54_PORT", "COM4"}, {"K54_BAUD", "9600"}, {"K54_ADDRESS", "17"}},
         {},
         0,
         "address   17\nspeed     9600 baud\n"},
        {"the port as its number",
         {{"K54_PORT", "4"}, {"K54_BAUD", "9600"}, {"K54_ADDRESS", "17"}},
         {},
         0,
         "port      COM4 ("},
        {"--address wins",
         {{"K54_PORT", "COM4"}, {"K54_BAUD", "9600"}, {"K54_ADDRESS", "17"}},
         {"--address", "5"},
         1,
         "no reply (time-out) from address 5 at 9600 baud on COM4"},
        {"--baud wins",
         {{"K54_PORT", "COM4"}, {"K54_BAUD", "9600"}, {"K54_ADDRESS", "17"}},
         {"--baud", "19200"},
         1,
         "from address 17 at 19200 baud"},
        {"--device wins over K54_PORT",
         {{"K54_PORT", "COM9"}, {"K54_BAUD", "9600"}, {"K54_ADDRESS", "17"}},
         {"--device", sim.linkPath().string()},
         0,
         "address   17\n"},
        {"a bad speed", {{"K54_PORT", "COM4"}, {"K54_BAUD", "9601"}}, {}, 2, "k54ctl: K54_BAUD='9601' is no speed"},
        {"a bad address",
         {{"K54_PORT", "COM4"}, {"K54_ADDRESS", "0x11"}},
         {},
         2,
         "k54ctl: K54_ADDRESS='0x11' is no address"},
        {"a bad port", {{"K54_PORT", "COM0"}}, {}, 2, "k54ctl: --port 'COM0' is no port"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The whole environment is replaced for each case, so a variable from an earlier case
        // cannot fill in for a missing one.
        environment = c.variables;
        // The 200 ms time-out keeps the cases that expect no reply (address 5, 19200 baud) short.
        std::vector<std::string> args{"info", "--ports-dir", ports, "--timeout-ms", "200"};
        args.insert(args.end(), c.args.begin(), c.args.end());
        const Result result = run(args);
        EXPECT_EQ(result.status, c.status) << result.err;
        // The expected text is matched as a substring, on standard output for success and standard
        // error otherwise.
        EXPECT_TRUE(holds(c.status == 0 ? result.out : result.err, c.said));
    }
    // scan's --address and --baud are what it tries: the variables do not narrow it.
    environment = {{"K54_PORT", "COM4"}, {"K54_BAUD", "19200"}, {"K54_ADDRESS", "3"}};
    // Had K54_ADDRESS 3 or K54_BAUD 19200 narrowed the scan, it would not find the instrument at
    // 17 and 9600 baud.
    const Result scan = run({"scan", "--ports-dir", ports, "--address", "17", "--baud", "9600"});
    EXPECT_EQ(scan.status, 0) << scan.err;
    EXPECT_EQ(scan.out, "address 17, 9600 baud: firmware 1.90.0013\n");
}

TEST_F(ScriptDefaults, HelpCommandIsTheCommandsHelp) {
    EXPECT_EQ(run({"help"}).out, run({"--help"}).out);
    // For each command, "help X" must print exactly what "X --help" prints.
    for (const std::string command : {"diff", "commission", "set"}) {
        const Result help = run({"help", command});
        EXPECT_EQ(help.status, 0);
        EXPECT_EQ(help.out, run({command, "--help"}).out);
        EXPECT_TRUE(holds(help.out, "Usage: k54ctl " + command));
    }
    const Result unknown = run({"help", "frobnicate"});
    EXPECT_EQ(unknown.status, 2);
    EXPECT_TRUE(holds(unknown.err, "k54ctl: unknown command 'frobnicate'; the commands are: ports, "));
    // help takes at most one command name, so two names are a usage error.
    EXPECT_EQ(run({"help", "diff", "set"}).status, 2);
}

// The exit statuses a script can meet, listed where a user looks for them.
TEST_F(ScriptDefaults, HelpListsEveryExitStatus) {
    // The list appears in the general help, and each command's help, such as info's, names the
    // signals behind the last three statuses.
    const std::string help = run({"--help"}).out;
    for (const std::string status : {"  0  done", "  1  the instrument", "  2  a usage error", "129, 130, 143"})
        EXPECT_TRUE(holds(help, status));
    EXPECT_TRUE(holds(run({"info", "--help"}).out, "129, 130, 143 ended by SIGHUP, SIGINT (Ctrl-C), SIGTERM"));
}

}  // namespace
}  // namespace k54::ctl::test
