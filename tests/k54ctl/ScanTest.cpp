// k54ctl scan against simulated instruments that answer only while the line runs at their own speed:
// what it finds, in which order it asks, what it says when nothing or something strange answers.
#include <algorithm>

#include "tests/k54ctl/CtlRig.h"

namespace k54::ctl::test {
namespace {

// The address of each version read on the wire, in order.
std::vector<int> probedAddresses(const std::vector<std::string>& requests) {
    // Each request is a hex string. Its first two characters are the address ("11" gives 17), and
    // the rest must be exactly the version read, so other requests are skipped.
    std::vector<int> addresses;
    for (const std::string& request : requests)
        if (request.substr(2) == " 03 00 29 00 02") addresses.push_back(std::stoi(request.substr(0, 2), nullptr, 16));
    return addresses;
}

class Scan : public CtlTest {
protected:
    Scan() = default;
    // Lets derived fixtures start the simulator with their own arguments instead of the fixture's
    // default ones.
    explicit Scan(std::vector<std::string> simArgs) : CtlTest(std::move(simArgs)) {}

    // The command is built as "scan", then the caller's options, then the port options and the
    // answer wait. outIsTerminal is passed to run so that standard output can act as a terminal.
    Result scan(std::vector<std::string> args, bool outIsTerminal = false) {
        args.insert(args.begin(), "scan");
        for (const std::string& option : portOptions()) args.push_back(option);
        // A real instrument begins its answer within milliseconds; the simulated one, a process among a
        // whole test run's, may be held back longer, and a probe it answers late looks unanswered.
        args.insert(args.end(), {"--answer-ms", "200"});
        return run(args, outIsTerminal);
    }
};

// Two speeds times four addresses make 8 probes. Every address is asked once per speed pass, in
// the order of the speeds given.
TEST_F(Scan, FindsTheInstrumentAtItsAddressAndSpeedAskingEachAddressOncePerSpeed) {
    const Result result = scan({"--address", "15-18", "--baud", "9600,19200"});
    EXPECT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(result.out, "address 17, 9600 baud: firmware 1.90.0013\n");
    EXPECT_TRUE(holds(result.err, "1 device found on COM4 (8 of 8 probes"));
    std::vector<int> expected;
    for (int pass = 0; pass < 2; ++pass)
        for (int address = 15; address <= 18; ++address) expected.push_back(address);
    EXPECT_EQ(probedAddresses(sim.requestsFrom()), expected);
    const auto trace = sim.traceLines();
    // At 19200 baud the simulator notes the speed mismatch instead of answering.
    EXPECT_NE(std::ranges::find(trace, "rep none (line at 19200 baud, instrument at 9600)"), trace.end());
    // Only one version reply appears, so the instrument was asked once, at its own speed.
    EXPECT_EQ(std::ranges::count_if(
                  trace, [](const std::string& line) { return line.starts_with("rep 11 03 04 01 5A 00 0D"); }),
              1);
}

TEST_F(Scan, WithoutATerminalThereIsNoProgressBarAndOnOneTheFoundLineStandsAlone) {
    const Result piped = scan({"--address", "16-17", "--baud", "9600"});
    // Piped output carries no carriage return, because the progress bar is drawn only on a
    // terminal.
    EXPECT_EQ(piped.out.find('\r'), std::string::npos);
    const Result terminal = scan({"--address", "16-17", "--baud", "9600"}, true);
    EXPECT_TRUE(holds(terminal.out, "\rscan [#"));
    // The bar is blanked out before the found line takes its place.
    EXPECT_TRUE(holds(terminal.out, "9600 baud, address 17\r      "));
    EXPECT_TRUE(holds(terminal.out, "      \raddress 17, 9600 baud: firmware 1.90.0013\n"));
}

TEST_F(Scan, NothingAnsweringIsAFailureThatSaysWhatWasScannedAndWhatToCheck) {
    // Three addresses at two speeds make 6 probes. The message lists the speeds in the order
    // given.
    const Result result = scan({"--address", "40-42", "--baud", "19200,9600"});
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.out, "");
    EXPECT_TRUE(holds(result.err, "nothing answered on COM4 at addresses 40-42, 19200, 9600 baud (6 of 6 probes"));
    EXPECT_TRUE(holds(result.err, "Check the wiring (RS-485 A and B"));
    // The hint repeats the --answer-ms value that scan() passes.
    EXPECT_TRUE(holds(result.err, "later than --answer-ms (200 ms) is missed"));
}

TEST_F(Scan, ASpeedGivenTwiceIsTriedOnce) {
    // The duplicate speed is merged, so address 17 is probed once.
    const Result result = scan({"--address", "17", "--baud", "9600,9600"});
    EXPECT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(result.out, "address 17, 9600 baud: firmware 1.90.0013\n");
    EXPECT_EQ(probedAddresses(sim.requestsFrom()), std::vector<int>{17});
}

TEST_F(Scan, GarbledRepliesAreNoInstrumentButAreReported) {
    // A reply with a bad CRC is counted under its speed, but finds no device, so the status is 1.
    sim.control("fault badcrc");
    const Result result = scan({"--address", "17", "--baud", "9600"});
    EXPECT_EQ(result.status, 1);
    EXPECT_TRUE(holds(result.err, "Garbled replies came at 9600 baud (1)"));
}

TEST_F(Scan, ADeviceThatRefusesTheVersionReadIsListedAsNoInstrument) {
    // An exception reply still shows a device at the address, so the scan succeeds but names the
    // device as not the instrument.
    sim.control("fault exception=2");
    const Result result = scan({"--address", "17", "--baud", "9600"});
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(result.out,
              "address 17, 9600 baud: a device that refuses the version read (exception 2 (illegal data address)): "
              "no КЭР-5400-02(03)\n");
}

TEST_F(Scan, ARangeThatIsNoRangeIsAUsageErrorAndNothingIsSent) {
    // A reversed range is refused with status 2 before anything is sent.
    const Result result = scan({"--address", "30-20"});
    EXPECT_EQ(result.status, 2);
    EXPECT_TRUE(holds(result.err, "--address '30-20' is no address range"));
    EXPECT_TRUE(sim.requestsFrom().empty());
}

class ScanFactoryFresh : public Scan {
protected:
    // Empty simulator arguments, unlike the default constructor, leave the simulated instrument at
    // address 1 and 19200 baud, as the test below shows.
    ScanFactoryFresh() : Scan(std::vector<std::string>{}) {}
};

TEST_F(ScanFactoryFresh, TheFactorySettingIsAskedFirstSoFirstFindsItAtOnce) {
    // With no --address or --baud, the first probe is address 1 at 19200. --first stops there,
    // after 1 probe of the whole default plan.
    const Result result = scan({"--first"});
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(result.out, "address 1, 19200 baud: firmware 1.90.0013\n");
    EXPECT_EQ(sim.requestsFrom(), std::vector<std::string>{"01 03 00 29 00 02"});
    EXPECT_TRUE(holds(result.err, "(1 of 1729 probes"));
}

class ScanTwoInstruments : public Scan {
protected:
    // Two instruments share the line: 17 at 9600 and 19 at 4800, both with firmware older than
    // supported.
    ScanTwoInstruments() : Scan({"--address", "17@9600", "--address", "19@4800", "--firmware", "1.90.0012"}) {}
};

TEST_F(ScanTwoInstruments, FindsBothOnOneLineInTheOrderOfTheSpeedsAsked) {
    // 4800 is asked first, so 19 is listed before 17 even though its address is higher. Each
    // instrument answers only once.
    const Result result = scan({"--address", "16-19", "--baud", "4800,9600"});
    EXPECT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(result.out,
              "address 19, 4800 baud: firmware 1.90.0012 (older than 1.90.0013: not supported)\n"
              "address 17, 9600 baud: firmware 1.90.0012 (older than 1.90.0013: not supported)\n");
    EXPECT_TRUE(holds(result.err, "2 devices found"));
    const auto trace = sim.traceLines();
    EXPECT_EQ(std::ranges::count_if(trace, [](const std::string& line) { return line.ends_with("(instrument 19)"); }),
              1);
    EXPECT_EQ(std::ranges::count_if(trace, [](const std::string& line) { return line.ends_with("(instrument 17)"); }),
              1);
}

TEST_F(ScanTwoInstruments, FirstStopsAtTheFirstFound) {
    // 9600 is asked first, so 16 and then 17 are probed. --first ends the scan before 4800, and 19
    // is never reached.
    const Result result = scan({"--address", "16-19", "--baud", "9600,4800", "--first"});
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(result.out, "address 17, 9600 baud: firmware 1.90.0012 (older than 1.90.0013: not supported)\n");
    EXPECT_EQ(probedAddresses(sim.requestsFrom()).back(), 17);
    EXPECT_EQ(probedAddresses(sim.requestsFrom()).size(), 2u);
}

}  // namespace
}  // namespace k54::ctl::test
