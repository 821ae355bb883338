#pragma once

// The channel's back end over the serial ports and the network ports of the ports file together: a
// network port is a numbered port (COM201) beside the serial ones. Opening a number the ports file
// names, and no serial port has, connects to its address (NetworkBackend); any other number opens the
// serial port. The listing holds both, a network port described by its address.

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "serial/SerialBackend.h"
#include "serial/net/NetworkBackend.h"
#include "serial/net/PortsFile.h"

namespace k54 {

class PortsBackend final : public SerialBackend {
public:
    PortsBackend(std::unique_ptr<SerialBackend> serial, std::vector<ConfiguredPort> network,
                 std::chrono::milliseconds connectLimit = kConnectLimit);

    bool openDevice(uint8_t port, uint32_t baud) override;
    void purgeInput() override { current().purgeInput(); }
    void purgeOutput() override { current().purgeOutput(); }
    void clearDtr() override { current().clearDtr(); }
    void setRts() override { current().setRts(); }
    int32_t write(std::span<const uint8_t> bytes) override { return current().write(bytes); }
    int32_t read(std::span<uint8_t> into) override { return current().read(into); }
    int32_t readAvailable(std::span<uint8_t> into, std::chrono::milliseconds wait) override {
        return current().readAvailable(into, wait);
    }
    void setReadTimeouts(const ReadTimeouts& timeouts) override;
    ReadTimeouts readTimeouts() const override { return current().readTimeouts(); }
    void closeDevice() override;
    bool isOpen() const override { return current().isOpen(); }
    // The serial ports' names and "COM201" for each network port whose number no serial port has.
    std::vector<std::string> deviceNames() const override;
    // A network port's address ("socket://192.0.2.10:4001"), else the serial port's device.
    std::string describe(uint8_t port) const override;
    OpenFailure openFailure() const override { return current().openFailure(); }
    std::string lineTrouble() const override { return current().lineTrouble(); }
    bool followsSpeed() const override { return current().followsSpeed(); }

private:
    // The network port numbered `port` when no serial port has that number.
    const ConfiguredPort* networkPort(uint8_t port) const;
    // The back end last opened (the serial one before any open).
    SerialBackend& current() const { return network_ ? *network_ : *serial_; }

    std::unique_ptr<SerialBackend> serial_;
    std::vector<ConfiguredPort> ports_;
    std::chrono::milliseconds connectLimit_;
    std::unique_ptr<NetworkBackend> network_;  // while a network port is the one last opened
};

struct PortsWithNetwork {
    std::unique_ptr<SerialBackend> backend;
    // The ports file's problems, a number a serial port has among them (see PortsFile.h).
    std::vector<std::string> problems;
};

// The serial back end with the network ports of the ports file added (the serial one alone when there
// is no file).
PortsWithNetwork withNetworkPorts(std::unique_ptr<SerialBackend> serial,
                                  const std::optional<std::filesystem::path>& portsFile);

}  // namespace k54
