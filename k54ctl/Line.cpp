/*
 * Picks the port a command works on and builds the serial line over it. `choosePort` turns the
 * options into a `PortChoice` or a usage-error text. `backendFor` makes the matching back end: a
 * network one, a device path, or the platform's ports. `Line` owns the channel, the Modbus master
 * built on it, and an optional traffic log. Callers open it at a speed before any exchange.
 */
#include "k54ctl/Line.h"

#include <algorithm>

#include "base/PathText.h"
#include "k54ctl/ReadLimits.h"
#include "serial/PlatformSerial.h"
#include "serial/PortNumbers.h"
#include "serial/net/NetworkBackend.h"

namespace k54::ctl {
namespace {

// Precedence is a network address first, then a device path, then the platform back end on the
// default or the given ports folder. Every back end gets read limits from the speed and
// `--timeout-ms`.
std::unique_ptr<SerialBackend> backendFor(const LineOptions& options, const PortChoice& choice) {
    const ReadTimeouts timeouts = commandTimeouts(options.baud, options.timeoutMs);
    if (choice.network) return std::make_unique<NetworkBackend>(*choice.network, NetworkSettings{.timeouts = timeouts});
    if (!choice.device.empty()) return makeDeviceSerialBackend(choice.device, timeouts);
    if (options.portsDir.empty()) return makePlatformSerialBackend(timeouts);
    return makePlatformSerialBackend(pathFromUtf8(options.portsDir), timeouts);
}

}  // namespace

std::unique_ptr<SerialBackend> platformBackend(const LineOptions& options) {
    // An empty `PortChoice` has no network and no device, so this always reaches the platform
    // branch.
    return backendFor(options, PortChoice{});
}

PortsTable configuredNetworkPorts(const LineOptions& options) {
    // No ports file means an empty table: no network ports and no problems.
    if (options.portsFile.empty()) return {};
    const std::filesystem::path file = pathFromUtf8(options.portsFile);
    PortsTable table = readPortsFile(file);
    // The serial ports' numbers are listed only when the file has network ports to check them
    // against.
    if (!table.ports.empty())
        refuseTakenNumbers(table, portNumbersFromDeviceNames(platformBackend(options)->deviceNames()),
                           options.portsFile);
    return table;
}

std::variant<PortChoice, std::string> choosePort(const LineOptions& options) {
    // Both options given is refused before either is looked at.
    if (!options.port.empty() && !options.device.empty()) return "give --port or --device, not both";
    // A device named by path opens as number 1, and its path serves as its name.
    if (!options.device.empty()) return PortChoice{1, pathFromUtf8(options.device), options.device};
    if (looksLikeNetworkAddress(options.port)) {
        auto address = parseNetworkAddress(options.port);
        if (const auto* why = std::get_if<std::string>(&address)) return "--port '" + options.port + "': " + *why;
        const auto& network = std::get<NetworkAddress>(address);
        return PortChoice{1, {}, network.text(), network};
    }
    // An unparsable `--port` is refused here, so `number` is empty only when `--port` was not
    // given.
    std::optional<int> number;
    if (!options.port.empty()) {
        number = parsePortName(options.port);
        if (!number) return "--port '" + options.port + "' is no port: give COM1 ... COM255 (or the number alone)";
    }
    // A numbered port may be a network port of the ports file (COM201 = socket://...).
    const PortsTable network = configuredNetworkPorts(options);
    // The number is cast to `uint8_t`, so it relies on `parsePortName` giving 1 to 255. The ports
    // file's problems go along as notes whichever port is chosen.
    const auto chosen = [&network](int port) {
        PortChoice choice{static_cast<uint8_t>(port), {}, portName(port)};
        if (const ConfiguredPort* configured = network.find(port)) choice.network = configured->address;
        choice.notes = network.problems;
        return choice;
    };
    if (number) return chosen(*number);
    // Without a port named, the candidates are every serial port plus every network port. Exactly
    // one is taken; zero or several give a usage error.
    std::vector<int> ports = portNumbersFromDeviceNames(platformBackend(options)->deviceNames());
    for (const ConfiguredPort& port : network.ports) ports.push_back(port.number);
    if (ports.size() == 1) return chosen(ports.front());
    if (ports.empty()) return "no serial port found: give --port COMn or --device PATH (k54ctl ports lists the ports)";
    std::string names;
    for (const int port : ports) names += " " + portName(port);
    return "several ports, give --port COMn or --device PATH:" + names;
}

Line::Line(const LineOptions& options, PortChoice choice)
    : options_(options), choice_(std::move(choice)), port_(backendFor(options, choice_)), bus_(port_) {
    bus_.setRetries(options.retries);
}

bool Line::logTrafficTo(const std::filesystem::path& file) {
    auto log = std::make_unique<TrafficLog>(file);
    if (!log->isOpen()) return false;
    // An earlier log is replaced only once the new file has opened. The bus observes through a raw
    // pointer while `log_` keeps ownership.
    log_ = std::move(log);
    bus_.setObserver(log_.get());
    return true;
}

bool Line::open(uint32_t baud) {
    const auto speed = std::ranges::find(kBaudRates, baud);
    // `baud_` and the read limits are set even when the speed is not in `kBaudRates`, and then the
    // call returns false without opening.
    baud_ = baud;
    port_.setReadTimeouts(commandTimeouts(baud, options_.timeoutMs));
    // cPort reports a failed open to a window; k54ctl says itself what failed and what to check.
    class Silent final : public StatusSink {
        void beep() override {}
        void reportStatus(std::string_view) override {}
    } silent;
    // The channel takes the speed's index in `kBaudRates`, e.g. the third listed rate is passed as
    // 2.
    return speed != kBaudRates.end() &&
           port_.open(choice_.number, static_cast<uint8_t>(speed - kBaudRates.begin()), silent);
}

std::string Line::description() const {
    // A network port chosen by number reads "COM201 (address)". One named by its address already
    // has that address as its name, so it is shown alone.
    if (choice_.network && choice_.name != choice_.network->text())
        return choice_.name + " (" + choice_.network->text() + ")";
    if (!choice_.device.empty() || choice_.network) return choice_.name;
    // Only a serial port gets the back end's description of its number appended.
    return choice_.name + " (" + port_.describe(choice_.number) + ")";
}

}  // namespace k54::ctl
