/*
 * Sends each call to one of two back ends: the serial one it wraps, or a NetworkBackend made anew
 * each time a port is opened that the ports file names and no serial port has. networkPort makes
 * that choice at each open and in describe, and it asks for the serial device names every time, so
 * a serial port that appears later takes back its number. openDevice closes both back ends and
 * drops the last network one before it chooses. withNetworkPorts builds the whole from a ports
 * file.
 */
#include "serial/net/PortsBackend.h"

#include <algorithm>
#include <utility>

#include "serial/PortNumbers.h"

namespace k54 {

PortsBackend::PortsBackend(std::unique_ptr<SerialBackend> serial, std::vector<ConfiguredPort> network,
                           std::chrono::milliseconds connectLimit)
    : serial_(std::move(serial)), ports_(std::move(network)), connectLimit_(connectLimit) {}

// The configured number is looked up first, then checked against the serial numbers listed at this
// moment.
const ConfiguredPort* PortsBackend::networkPort(uint8_t port) const {
    const auto found = std::ranges::find(ports_, int{port}, &ConfiguredPort::number);
    if (found == ports_.end()) return nullptr;
    const std::vector<int> serial = portNumbersFromDeviceNames(serial_->deviceNames());
    return std::ranges::find(serial, int{port}) == serial.end() ? &*found : nullptr;
}

bool PortsBackend::openDevice(uint8_t port, uint32_t baud) {
    closeDevice();
    // If a network port matches, current() stays the new NetworkBackend even when its open fails,
    // so openFailure and lineTrouble then report the network reason.
    network_.reset();
    if (const ConfiguredPort* configured = networkPort(port)) {
        // The serial back end always holds the latest read limits (see setReadTimeouts), so limits
        // set before this open carry over to the new connection.
        network_ = std::make_unique<NetworkBackend>(
            configured->address, NetworkSettings{.timeouts = serial_->readTimeouts(), .connectLimit = connectLimit_});
    }
    return current().openDevice(port, baud);
}

void PortsBackend::setReadTimeouts(const ReadTimeouts& timeouts) {
    serial_->setReadTimeouts(timeouts);
    if (network_) network_->setReadTimeouts(timeouts);
}

void PortsBackend::closeDevice() {
    if (network_) network_->closeDevice();
    serial_->closeDevice();
}

std::vector<std::string> PortsBackend::deviceNames() const {
    std::vector<std::string> names = serial_->deviceNames();
    const std::vector<int> serial = portNumbersFromDeviceNames(names);
    // A number a serial port has is listed once, as the serial port.
    for (const ConfiguredPort& port : ports_)
        if (std::ranges::find(serial, port.number) == serial.end()) names.push_back(portName(port.number));
    return names;
}

std::string PortsBackend::describe(uint8_t port) const {
    if (const ConfiguredPort* configured = networkPort(port)) return configured->address.text();
    return serial_->describe(port);
}

PortsWithNetwork withNetworkPorts(std::unique_ptr<SerialBackend> serial,
                                  const std::optional<std::filesystem::path>& portsFile) {
    if (!portsFile) return {std::move(serial), {}};
    PortsTable table = readPortsFile(*portsFile);
    const std::u8string name = portsFile->u8string();
    // Taken numbers are dropped before the emptiness test, so a file where every port collides
    // still leaves the serial back end alone, with one problem per port.
    refuseTakenNumbers(table, portNumbersFromDeviceNames(serial->deviceNames()), std::string(name.begin(), name.end()));
    if (table.ports.empty()) return {std::move(serial), std::move(table.problems)};
    return {std::make_unique<PortsBackend>(std::move(serial), std::move(table.ports)), std::move(table.problems)};
}

}  // namespace k54
