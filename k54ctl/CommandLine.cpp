/*
 * Parses the k54ctl command line with CLI11 and runs the chosen command. runK54ctl first takes
 * every --lang out of the arguments. In English it runs Program directly; otherwise it runs
 * Program behind output streams wrapped in TranslatedOutput. Program defines all subcommands once,
 * binding their options to one Choices struct, and checks the command word itself before CLI11
 * parses. It turns CLI11's errors into its own wording, fills the line options from the
 * environment where they were not given, and dispatches by command name. endStatus then makes the
 * exit status from the result.
 */
#include "k54ctl/CommandLine.h"

#include <CLI/CLI.hpp>
#include <algorithm>
#include <charconv>
#include <map>
#include <memory>
#include <sstream>
#include <variant>

#include "k54/Version.h"
#include "k54ctl/Commands.h"
#include "k54ctl/Ending.h"
#include "k54ctl/EnvironmentDefaults.h"
#include "k54ctl/ExitStatus.h"
#include "k54ctl/JsonRun.h"
#include "k54ctl/ReachedInstrument.h"
#include "k54ctl/ScanPlan.h"
#include "k54ctl/StandardStreams.h"
#include "k54ctl/TranslatedOutput.h"
#include "serial/K54com.h"
#include "serial/net/PortsFile.h"

namespace k54::ctl {
namespace {

// The instrument's speeds as one vector, shared by the validator and by every message that lists
// them.
const std::vector<uint32_t> kSpeeds(kBaudRates.begin(), kBaudRates.end());

std::string speedsText() {
    std::string text;
    // Joins the speeds with ", ", as in "2400, 4800, …".
    for (const uint32_t baud : kSpeeds) text += (text.empty() ? "" : ", ") + std::to_string(baud);
    return text;
}

// Whole decimal digits, with a sign in front at most; nothing for anything else or a number out of range.
std::optional<long long> wholeNumber(const std::string& text) {
    long long number = 0;
    const char* end = text.data() + text.size();
    const auto [stop, error] = std::from_chars(text.data(), end, number);
    // from_chars takes a leading '-' but not a '+', stops at any other character, and reports a
    // number too large for long long as an error; every such case gives nothing.
    if (text.empty() || error != std::errc{} || stop != end) return std::nullopt;
    return number;
}

// A whole number low ... high; CLI11 would say "Value abc not in range" of a word too. The message follows
// "--option: ".
CLI::Validator wholeNumberIn(long long low, long long high) {
    const std::string range = std::to_string(low) + " ... " + std::to_string(high);
    // Returns an empty string to accept. With a range of 1 to 254, "300" gives "300 is outside 1
    // ... 254" and "abc" gives "'abc' is not a whole number; it takes 1 ... 254".
    return {[low, high, range](std::string& text) -> std::string {
                const auto number = wholeNumber(text);
                if (!number) return "'" + text + "' is not a whole number; it takes " + range;
                if (*number < low || *number > high) return text + " is outside " + range;
                return {};
            },
            "INT in [" + std::to_string(low) + " - " + std::to_string(high) + "]"};
}

// One of the instrument's speeds.
CLI::Validator instrumentSpeed() {
    std::string members;
    for (const uint32_t baud : kSpeeds) members += (members.empty() ? "" : ",") + std::to_string(baud);
    return {
        [](std::string& text) -> std::string {
            const auto number = wholeNumber(text);
            // "9600" is accepted; "9601" or a word is refused with the full list of speeds.
            const bool known = number && std::ranges::find(kSpeeds, *number) != kSpeeds.end();
            if (known) return {};
            // An empty value, as from "--baud=", gets its own wording instead of quoting an empty
            // string.
            return (text.empty() ? std::string("no speed given") : "'" + text + "' is not a speed of the instrument") +
                   "; the speeds are " + speedsText();
        },
        "{" + members + "}"};
}

// The top help lists each command on one line; the command's own help gives its whole description.
class Formatter : public CLI::Formatter {
public:
    // Keyed by command name; a second call for the same name replaces the summary.
    void summarise(const std::string& command, const std::string& summary) { summaries_[command] = summary; }

    std::string make_subcommand(const CLI::App* sub) const override {
        const auto found = summaries_.find(sub->get_name());
        // Commands without a stored summary keep CLI11's own layout.
        if (found == summaries_.end()) return CLI::Formatter::make_subcommand(sub);
        std::ostringstream out;
        // Writes the name and summary on one line, aligned at the formatter's column width (34, as
        // set in Program).
        CLI::detail::format_help(out, sub->get_display_name(true), found->second, get_column_width());
        return out.str();
    }

private:
    std::map<std::string, std::string> summaries_;
};

constexpr const char* kDescription =
    "k54ctl: the КЭР-5400-02(03) from the command line. Finds instruments on a serial line, reads, saves,\n"
    "restores and compares their configuration, changes parameters by the configurator's rules and\n"
    "watches the measured value. Output goes to standard output, diagnostics to standard error.";

constexpr const char* kFooter =
    "Each command has its own --help (or: k54ctl help COMMAND). The instrument's factory setting is address 1 at\n"
    "19200 baud, 8E1. K54_PORT, K54_BAUD and K54_ADDRESS in the environment stand for --port, --baud and\n"
    "--address where those are not given. --json on every command: its result for programs (docs/k54ctl-json.md).\n"
    "--lang ru|en: the language of the text for people (default: the system's, Russian for a Russian one);\n"
    "the commands, options, keys, --json and CSV are never translated.\n"
    "\n"
    "Exit status:\n"
    "  0  done\n"
    "  1  the instrument or the line failed: no answer, a refusal, old firmware, the port busy or missing\n"
    "  2  a usage error, or a file that cannot be read, is refused or cannot be written (nothing is sent);\n"
    "     also standard output that cannot be written (a full disk, closed) when nothing was changed\n"
    "  3  done, the instrument changed as asked (set, load, factory, password, commission), but standard\n"
    "     output is lost\n"
    "  diff: 0 the same, 1 they differ, 2 trouble, as diff(1)\n"
    "  commission: 0 only when every row of the plan passed\n"
    "  129, 130, 143  ended by SIGHUP (the session closed), SIGINT (Ctrl-C), SIGTERM, after the exchange in\n"
    "     progress (commission: after the instrument in progress)\n"
    "     A second Ctrl-C gives up the wait for the reply at once.\n"
    "  141  ended by SIGPIPE: the reader of its output went away (| head), as at a signal\n"
    "\n"
    "Examples:\n"
    "  k54ctl scan --port COM33                  find the instruments on the line\n"
    "  k54ctl read --port COM33 --address 17 --baud 9600\n"
    "  k54ctl save --port COM33 plant-7.json     then: k54ctl load --port COM33 plant-7.json\n"
    "  k54ctl set --port COM33 US_1=850 GS_1=2   setpoint 1 and its hysteresis\n"
    "  k54ctl watch --port COM33 --count 10 --csv values.csv";

constexpr const char* kShortFooter =
    "Exit status: 0 done; 1 the instrument or the line failed; 2 a usage or file error (nothing sent);\n"
    "3 done, standard output lost; 129, 130, 143 ended by SIGHUP, SIGINT (Ctrl-C), SIGTERM; 141 by SIGPIPE.";

// The port, on every command that uses the line.
void addPortOptions(CLI::App& command, LineOptions& line) {
    command
        .add_option("--port", line.port,
                    "the serial port, COM1 ... COM255 (k54ctl ports lists them), or a network port: "
                    "socket://HOST:PORT, rfc2217://HOST:PORT, tcp://HOST:PORT")
        ->type_name("COMn");
    command.add_option("--device", line.device, "the serial device by its path, instead of --port")->type_name("PATH");
    command.add_option("--ports-dir", line.portsDir, "the folder of virtual port links comN")->type_name("DIR");
    command.add_option("--traffic-log", line.trafficLog, "append every request and reply to FILE")->type_name("FILE");
}

// How often a request without a reply is sent again, on every command that talks to instruments.
void addRetriesOption(CLI::App& command, LineOptions& line) {
    command
        .add_option("--retries", line.retries,
                    "send a request that got no reply (or a garbled one) again, up to N more times")
        ->check(wholeNumberIn(0, 100))
        ->type_name("N")
        ->capture_default_str();
}

// The instrument's address and speed and the reply's time limit, on every command that talks to one.
void addInstrumentOptions(CLI::App& command, LineOptions& line) {
    addPortOptions(command, line);
    command.add_option("--baud", line.baud, "the instrument's speed")
        ->check(instrumentSpeed())
        ->type_name("BAUD")
        ->capture_default_str();
    command.add_option("--address", line.address, "the instrument's address, 1 ... 254")
        ->check(wholeNumberIn(1, 254))
        ->type_name("A")
        ->capture_default_str();
    command
        .add_option("--timeout-ms", line.timeoutMs,
                    "a reply's time limit besides its length on the line (default 5000 + 100 a byte)")
        ->check(wholeNumberIn(1, 600000))
        ->type_name("MS");
    addRetriesOption(command, line);
}

// The single place CLI11 writes every option into. Several commands share fields: all commands
// share json, and all but commission take their port options from line.
struct Choices {
    LineOptions line;
    ScanOptions scan;
    bool json = false;
    std::string file;
    LoadOptions load;
    DiffOptions diff;
    SetOptions set;
    CommissionOptions commission;
    std::vector<std::string> assignments;
    FactoryOptions factory;
    PasswordOptions password;
    WatchOptions watch;
};

class Program {
public:
    // Members are built in order formatter_, app_, c_, so by the time the body runs, the options
    // added by addCommands bind to c_ fields that already exist.
    Program() : app_(kDescription, "k54ctl") {
        app_.set_version_flag("--version", std::string("k54ctl ") + kProgramVersion);
        app_.footer(kFooter);
        // Exactly one command is required; without one, parse throws, although commandProblem
        // catches that case first.
        app_.require_subcommand(1);
        formatter_->column_width(34);
        app_.formatter(formatter_);
        addCommands();
    }

    int run(const std::vector<std::string>& args, Console& console) {
        // k54ctl help [COMMAND]: the same as k54ctl [COMMAND] --help.
        if (!args.empty() && args.front() == "help") {
            if (args.size() > 2) return complain(console, kExitUsage, "help takes one command at most");
            return run(
                args.size() == 1 ? std::vector<std::string>{"--help"} : std::vector<std::string>{args.at(1), "--help"},
                console);
        }
        // Checked before parsing, so a missing or unknown command gets a message that lists the
        // commands.
        if (const auto problem = commandProblem(args)) return complain(console, kExitUsage, *problem);
        // argv points into args, which outlives the parse call.
        std::vector<const char*> argv{"k54ctl"};
        for (const std::string& arg : args) argv.push_back(arg.c_str());
        try {
            app_.parse(static_cast<int>(argv.size()), argv.data());
        } catch (const CLI::ParseError& error) {
            // CLI11 signals --help and --version with a ParseError whose exit code is 0; app_.exit
            // prints their text to the console's streams.
            if (error.get_exit_code() == 0) return app_.exit(error, console.out, console.err);  // --help, --version
            return complain(console, kExitUsage, parseErrorText(error));
        }
        // The environment fills only the options that optionsGiven reports the command has and did
        // not get; a bad value there is a usage error.
        if (const auto problem = takeEnvironment(c_.line, optionsGiven(), console.environment))
            return complain(console, kExitUsage, *problem);
        if (const auto portsFile = portsFileIn(console.environment)) {
            const std::u8string name = portsFile->u8string();
            // The path's UTF-8 bytes are copied one by one into the std::string.
            c_.line.portsFile.assign(name.begin(), name.end());
        }
        // endStatus is told whether the command writes into the instrument, which decides the exit
        // status 3 when standard output is lost.
        return endStatus(dispatch(console), console, changesInstrument());
    }

private:
    std::string commandNames() {
        std::string names;
        // Called with an empty filter, get_subcommands lists every defined command; without
        // arguments it lists only the parsed ones.
        for (const CLI::App* sub : app_.get_subcommands(std::function<bool(CLI::App*)>{}))
            names += (names.empty() ? "" : ", ") + sub->get_name();
        return names;
    }

    // The command comes first; without one, or with one this program does not have, CLI11 would only say
    // that a subcommand is required.
    std::optional<std::string> commandProblem(const std::vector<std::string>& args) {
        if (args.empty()) return "no command given; the commands are: " + commandNames();
        const std::string& first = args.front();
        // These are left to CLI11, which prints the help or the version.
        if (first == "--help" || first == "-h" || first == "--version") return std::nullopt;
        if (first.starts_with('-'))
            return "the command comes first, before '" + first + "'; the commands are: " + commandNames();
        // The name must match exactly; an abbreviation counts as unknown.
        const auto subs = app_.get_subcommands([&first](CLI::App* sub) { return sub->get_name() == first; });
        if (subs.empty()) return "unknown command '" + first + "'; the commands are: " + commandNames();
        return std::nullopt;
    }

    OptionsGiven optionsGiven() const {
        // After a successful parse exactly one command is there, so front() has an element.
        const CLI::App* sub = app_.get_subcommands().front();
        // has: the command defines the option; given: it appeared on the command line.
        const auto has = [sub](const char* name) { return sub->get_option_no_throw(name) != nullptr; };
        const auto given = [sub](const char* name) {
            const CLI::Option* option = sub->get_option_no_throw(name);
            return option != nullptr && option->count() > 0;
        };
        // scan's --address and --baud are what it tries, not the instrument's: no variable stands for them.
        const bool scan = sub->get_name() == "scan";
        // For scan, has is false for --baud and --address, so K54_BAUD and K54_ADDRESS are not
        // applied to it.
        return {has("--port"),
                given("--port") || given("--device"),
                has("--baud") && !scan,
                given("--baud"),
                has("--address") && !scan,
                given("--address")};
    }

    // CLI11's message in this program's words where CLI11 says it otherwise.
    std::vector<std::string> parsedCommandRemaining() const {
        const auto parsed = app_.get_subcommands();
        // The leftovers of the parsed command, or of the whole program when no command was parsed.
        return parsed.empty() ? app_.remaining() : parsed.front()->remaining();
    }

    std::string ownWords(const CLI::ParseError& error, const std::string& command) const {
        const std::string text = error.what();
        for (const char* extras :
             {"The following argument was not expected: ", "The following arguments were not expected: "}) {
            if (!text.starts_with(extras)) continue;
            // CLI11 names them last first.
            std::string words;
            for (const std::string& word : parsedCommandRemaining()) words += (words.empty() ? "" : " ") + word;
            // Falls back to CLI11's own list from its message when no leftovers are recorded.
            if (words.empty()) words = text.substr(std::string(extras).size());
            // "k54ctl read help" gives "help comes before the command: k54ctl help read".
            if (words == "help") return "help comes before the command: k54ctl help " + command;
            return "'" + words + "' is neither an option nor an argument of " + (command.empty() ? "k54ctl" : command);
        }
        // "--port: 1 required COMn missing": the option's value is missing.
        const auto colon = text.find(": ");
        // "--port: 1 required COMn missing" becomes "--port needs a value after it".
        if (std::string(error.get_name()) == "ArgumentMismatch" && colon != std::string::npos &&
            text.find(" required ", colon) != std::string::npos)
            return text.substr(0, colon) + " needs a value after it";
        return text;
    }

    // CLI11's message, with the command it concerns and where its options are told.
    std::string parseErrorText(const CLI::ParseError& error) const {
        const auto parsed = app_.get_subcommands();
        const std::string command = parsed.empty() ? "" : parsed.front()->get_name();
        const std::string help = command.empty() ? "k54ctl --help" : "k54ctl " + command + " --help";
        // For a stray word, this gives "set: 'extra' is neither an option nor an argument of set
        // (k54ctl set --help lists the options)".
        return (command.empty() ? "" : command + ": ") + ownWords(error, command) + " (" + help + " lists the options)";
    }

    CLI::App* command(const char* name, const char* description) {
        CLI::App* sub = app_.add_subcommand(name, description);
        // The description becomes the command's one-line summary in the top help, even when a
        // longer description replaces it later.
        formatter_->summarise(name, description);
        sub->footer(kShortFooter);
        // Every command binds --json to the same c_.json; only read describes it differently.
        sub->add_flag("--json", c_.json,
                      std::string(name) == "read" ? "as a configuration file's JSON instead"
                                                  : "the result as JSON, one object a line (docs/k54ctl-json.md)");
        return sub;
    }

    void addCommands() {
        LineOptions& line = c_.line;
        CLI::App* ports = command("ports", "the serial ports there are, with the device behind each");
        ports->add_option("--ports-dir", line.portsDir, "the folder of virtual port links comN")->type_name("DIR");

        CLI::App* scan = command("scan", "find the instruments on the line: their addresses, speeds, firmware");
        scan->description(
            "Finds the instruments on the line: tries every address at every speed, reading the firmware version.\n"
            "First the factory setting (address 1 at 19200 baud), then address 1 at every other speed, then every\n"
            "address at 19200, 9600, 115200, 38400, 57600, 4800 and 2400 baud, in this order. Over rfc2217:// each\n"
            "speed is set on the device server; over socket:// and tcp:// only the addresses are tried (the device\n"
            "server's line keeps the speed set on it).");
        addPortOptions(*scan, line);
        // scan's --address and --baud fill c_.scan, not the line options, so they give what is
        // tried.
        scan->add_option("--address", c_.scan.addresses, "the addresses to try")
            ->type_name("A-B")
            ->capture_default_str();
        // With the ',' delimiter, "--baud 9600,19200" gives two speeds, each checked on its own,
        // and tried in that order.
        scan->add_option("--baud", c_.scan.speeds, "the speeds to try, in this order (default: all)")
            ->delimiter(',')
            ->check(instrumentSpeed())
            ->type_name("BAUD,...");
        scan->add_option("--answer-ms", c_.scan.answerMs, "how long an answer may take to begin")
            ->check(wholeNumberIn(1, 5000))
            ->type_name("MS")
            ->capture_default_str();
        scan->add_flag("--first", c_.scan.first, "stop at the first instrument found");
        addRetriesOption(*scan, line);

        addInstrumentOptions(*command("info", "the model check and firmware version (1.90.0013 or later)"), line);

        CLI::App* read = command("read", "the configuration: key, label, value, unit");
        addInstrumentOptions(*read, line);

        CLI::App* save = command("save", "the configuration into a configuration file");
        addInstrumentOptions(*save, line);
        // Unlike the other commands, the file name goes into c_.file, not into the command's own
        // options.
        save->add_option("file", c_.file, "the file to write (replaced when it is there); - for standard output")
            ->type_name("FILE")
            ->required();

        CLI::App* load = command("load", "a configuration file into the instrument, after a backup");
        load->description(
            "Writes a configuration file into the instrument: the file is checked whole (any problem and nothing\n"
            "is sent), the instrument's configuration is backed up, the parameters that differ are written and\n"
            "read back. The password is never written; the address, speed and protocol only when asked.");
        addInstrumentOptions(*load, line);
        load->add_option("file", c_.load.file, "the configuration file; - for standard input")
            ->type_name("FILE")
            ->required();
        load->add_flag("--dry-run", c_.load.dryRun, "show what would be written, write nothing");
        load->add_flag("--with-address", c_.load.withAddress, "also the address, speed and protocol, last");
        load->add_flag("--strict", c_.load.strict,
                       "write nothing when any of the file's values would be ignored (its address, speed or protocol "
                       "without --with-address, an entry the file's reader set aside)");
        load->add_flag(
            "--as-is", c_.load.asIs,
            "write values that break a relation the window keeps (a setpoint outside the range) as they are");
        load->add_option("--backup-dir", c_.load.backupDir, "the backups' folder (default ~/.local/share/k54/backups)")
            ->type_name("DIR");

        CLI::App* diff = command("diff", "what differs between a configuration file and the instrument, or two files");
        diff->description(
            "Compares a configuration file with the instrument, or two files without one (diff A.json B.json).\n"
            "As load writes: the address, speed and protocol only with --with-address, so that a clone loaded\n"
            "without them compares the same.");
        addInstrumentOptions(*diff, line);
        // Takes one file or two; two files compare without any instrument.
        diff->add_option("files", c_.diff.files, "the configuration file (- for standard input), or two files")
            ->type_name("FILE [FILE]")
            ->expected(1, 2)
            ->required();
        diff->add_flag("--with-address", c_.diff.withAddress, "also compare the address, speed and protocol");
        diff->footer(
            "Exit status, as diff(1): 0 the same; 1 they differ; 2 trouble (the file, the line or the instrument).");

        CLI::App* set = command("set", "change parameters by the configurator's rules");
        set->description(
            "Changes parameters in the order given, by the configurator's rules: a number is cut to the\n"
            "parameter's decimals and held to its limits, a range mode resets what it resets, a new input type\n"
            "reads the configuration back. A list takes its item's number or the item's text. The address and\n"
            "speed go last. Says what was stored, and why where it differs from what was asked.");
        addInstrumentOptions(*set, line);
        set->add_flag("--dry-run", c_.set.dryRun, "say what would be written, held and refused; send nothing");
        set->add_flag("--strict", c_.set.strict,
                      "write nothing when any value would not be stored as asked (held, cut, kept by the range mode)");
        set->add_flag("--yes", c_.set.yes,
                      "write a new speed also over socket:// and tcp://, whose line keeps the device server's speed");
        set->add_option("assignments", c_.set.assignments, "e.g. US_1=850 C_HS=1 (k54ctl read lists the keys)")
            ->type_name("KEY=VALUE")
            ->required();

        CLI::App* factory = command("factory", "write the factory configuration, after a backup");
        addInstrumentOptions(*factory, line);
        factory->add_flag("--yes", c_.factory.yes, "do not ask");
        factory
            ->add_option("--backup-dir", c_.factory.backupDir,
                         "the backups' folder (default ~/.local/share/k54/backups)")
            ->type_name("DIR");

        CLI::App* password = command("password", "set the four-digit service password, or reset it");
        addInstrumentOptions(*password, line);
        // The option is kept so that --reset can exclude it; giving both is a usage error.
        CLI::Option* digits =
            password
                ->add_option("password", c_.password.password,
                             "one to four digits (without it: asked for, or read from standard input)")
                ->type_name("NNNN");
        password->add_flag("--reset", c_.password.reset, "reset it to 0000")->excludes(digits);

        CLI::App* watch = command("watch", "the live measured value with its unit, one line per poll");
        addInstrumentOptions(*watch, line);
        watch->add_option("--interval", c_.watch.intervalMs, "time between polls")
            ->check(wholeNumberIn(10, 3600000))
            ->type_name("MS")
            ->capture_default_str();
        watch->add_option("--csv", c_.watch.csvFile, "also record every poll: time, value, unit")->type_name("FILE");
        watch->add_option("--count", c_.watch.count, "stop after N polls (default: at Ctrl-C)")
            ->check(wholeNumberIn(1, 100000000))
            ->type_name("N");
        addCommission();
    }

    void addCommission() {
        CLI::App* commission = command("commission", "commission a site: a plan's instruments loaded and proved");
        commission->description(
            "Commissions the instruments of a plan, a CSV file with the header port,address,baud,file,tag\n"
            "(the file relative to the plan's folder, the tag optional). The plan is checked whole, every file\n"
            "included, before anything is sent. For each row: the firmware checked, the configuration backed\n"
            "up, the file loaded (the address, speed and protocol left as they are) and read back, the result\n"
            "proved as diff compares. A line after each instrument, a summary table at the end, and a report\n"
            "(CSV and JSON) rewritten after each. Ctrl-C ends the plan after the instrument in progress.");
        commission->add_option("plan", c_.commission.plan, "the plan's CSV file")->type_name("PLAN.csv")->required();
        commission->add_flag("--keep-going", c_.commission.keepGoing, "go on after a failed row");
        commission->add_flag("--as-is", c_.commission.asIs,
                             "write values that break a relation the window keeps, as load --as-is");
        commission
            ->add_option("--report", c_.commission.report,
                         "the report's path without .csv and .json (default: PLAN-report beside the plan)")
            ->type_name("PATH");
        commission
            ->add_option("--backup-dir", c_.commission.backupDir,
                         "the backups' folder (default ~/.local/share/k54/backups)")
            ->type_name("DIR");
        // Commission gets its ports from the plan, so it takes no --port, --baud or --address,
        // only the other line options.
        commission->add_option("--ports-dir", c_.line.portsDir, "the folder of virtual port links comN")
            ->type_name("DIR");
        commission->add_option("--traffic-log", c_.line.trafficLog, "append every request and reply to FILE")
            ->type_name("FILE");
        commission
            ->add_option("--timeout-ms", c_.line.timeoutMs,
                         "a reply's time limit besides its length on the line (default 5000 + 100 a byte)")
            ->check(wholeNumberIn(1, 600000))
            ->type_name("MS");
        addRetriesOption(*commission, c_.line);
        commission->footer(
            "Exit status: 0 every row passed; 1 a row failed or was not run; 2 the plan is refused (nothing sent)\n"
            "or the report cannot be written; 130 Ctrl-C, after the instrument in progress.");
    }

    // Whether the command given writes into the instrument.
    bool changesInstrument() const {
        // The name of the parsed command, which exists after a successful parse.
        const std::string name = app_.get_subcommands().front()->get_name();
        // load --dry-run sends nothing and so does not count; these commands match the ones the
        // footer lists for exit status 3.
        return name == "set" || name == "factory" || name == "password" || name == "commission" ||
               (name == "load" && !c_.load.dryRun);
    }

    int dispatch(Console& console) {
        const std::string name = app_.get_subcommands().front()->get_name();
        // read --json is the configuration file itself; every other command's is its result.
        if (c_.json && name != "read") {
            // save - together with --json would write two outputs to standard output, so it is
            // refused before anything is sent.
            if (name == "save" && isStandardStream(c_.file))
                return complain(console, kExitUsage, "save: --json and - both want standard output; give a file");
            // runForPrograms supplies a console for JSON output; the lambda runs the same command
            // by name on it.
            return runForPrograms(name, console, [&](Console& forPrograms) { return run(name, forPrograms); });
        }
        return run(name, console);
    }

    int run(const std::string& name, Console& console) {
        const LineOptions& line = c_.line;
        if (name == "ports") return listPorts(line, console);
        if (name == "scan") return scanLine(line, c_.scan, console);
        if (name == "info") return showInfo(line, console);
        if (name == "read") return readConfiguration(line, c_.json, console);
        if (name == "save") return saveConfiguration(line, c_.file, console);
        if (name == "load") return loadConfiguration(line, c_.load, console);
        if (name == "diff") return diffConfiguration(line, c_.diff, console);
        if (name == "set") return setParameters(line, c_.set, console);
        if (name == "factory") return writeFactory(line, c_.factory, console);
        if (name == "password") return setPassword(line, c_.password, console);
        if (name == "commission") return commissionSite(line, c_.commission, console);
        // commandProblem and require_subcommand let only defined names through, and watch is the
        // only one not matched above.
        return watchMeasurement(line, c_.watch, console);
    }

    // Shared with app_ through app_.formatter, and kept here so that command() can record
    // summaries.
    std::shared_ptr<Formatter> formatter_ = std::make_shared<Formatter>();
    CLI::App app_;
    Choices c_;
};

}  // namespace

namespace {

// --lang ru|en, anywhere on the command line, taken out of it: the language, or the usage error.
std::variant<std::pair<std::vector<std::string>, Language>, std::string> takeLanguage(std::vector<std::string> args,
                                                                                      Language language) {
    // There is no increment in the header: an erase moves the next argument into position i.
    for (std::size_t i = 0; i < args.size();) {
        std::string code;
        if (args[i] == "--lang") {
            // A "--lang" with nothing after it is refused.
            if (i + 1 == args.size()) return std::string("--lang: the language is missing: ru or en");
            code = args[i + 1];
            args.erase(args.begin() + static_cast<std::ptrdiff_t>(i),
                       args.begin() + static_cast<std::ptrdiff_t>(i + 2));
        } else if (args[i].starts_with("--lang=")) {
            // Seven characters is the length of "--lang=", so "--lang=en" gives "en".
            code = args[i].substr(7);
            args.erase(args.begin() + static_cast<std::ptrdiff_t>(i));
        } else {
            ++i;
            continue;
        }
        const auto chosen = parseLanguage(code);
        if (!chosen) return "--lang: '" + code + "' is no language of k54ctl: ru or en";
        // Each --lang overrides the one before, so the last one on the line wins.
        language = *chosen;
    }
    return std::pair{std::move(args), language};
}

// The console with its text for people in the language: standard error always, standard output unless it
// carries JSON (--json) or a file's text (save -) that must stay as it is.
int runInLanguage(const std::vector<std::string>& args, Console& console) {
    // The streams wrap the console's own streams and live until program.run returns.
    TranslatedOutput errors(console.err, console.language), output(console.out, console.language);
    std::ostream err(&errors), translatedOut(&output);
    // Any "--json", or "save" with a "-" anywhere, keeps standard output unwrapped: "save --port
    // COM3 -" writes the file text as it is.
    const bool keepOut = std::ranges::find(args, "--json") != args.end() ||
                         (!args.empty() && args.front() == "save" && std::ranges::find(args, "-") != args.end());
    // The copy carries every console field across, so the command sees the same terminal state,
    // input, signals and environment.
    Console local(keepOut ? console.out : translatedOut, err);
    local.outIsTerminal = console.outIsTerminal;
    local.inIsTerminal = console.inIsTerminal;
    local.readLine = console.readLine;
    local.readSecret = console.readSecret;
    local.caughtSignal = console.caughtSignal;
    local.environment = console.environment;
    local.json = console.json;
    local.caughtSignalCount = console.caughtSignalCount;
    local.outWasClosed = console.outWasClosed;
    local.language = console.language;
    // A fresh Program for each run, so no option values remain from an earlier parse.
    Program program;
    return program.run(args, local);
}

}  // namespace

int runK54ctl(const std::vector<std::string>& args, Console& console) {
    auto taken = takeLanguage(args, console.language);
    if (const auto* refusal = std::get_if<std::string>(&taken)) {
        // A refused --lang is reported in the language the console had on entry, since none was
        // chosen.
        TranslatedOutput errors(console.err, console.language);  // in the system's language
        std::ostream err(&errors);
        Console local(console.out, err);
        return complain(local, kExitUsage, *refusal);
    }
    auto& [rest, language] = std::get<0>(taken);
    console.language = language;
    // English text needs no translation, so the console's streams are used directly.
    if (language == Language::English) {
        Program program;
        return program.run(rest, console);
    }
    return runInLanguage(rest, console);
}

}  // namespace k54::ctl
