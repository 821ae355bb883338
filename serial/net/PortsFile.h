#pragma once

// The ports file: network ports named as numbered ports, one a line, as a device server's driver makes
// them on Windows, so that the window lists them in «Порт» and k54ctl takes "--port 201":
//
//     # the boiler room's device server
//     COM201 = socket://192.0.2.10:4001
//
// "#" starts a comment; blank lines are fine. A bad line is named (file, line, why) and skipped; a
// number a serial port of this computer has is refused for the network port (refuseTakenNumbers).

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "serial/net/NetworkAddress.h"

namespace k54 {

struct ConfiguredPort {
    int number = 0;  // 1 - 255: COM201 is 201
    NetworkAddress address;
    int line = 0;  // where the ports file names it

    friend bool operator==(const ConfiguredPort&, const ConfiguredPort&) = default;
};

struct PortsTable {
    std::vector<ConfiguredPort> ports;  // in the file's order, each number once
    // "ports.conf:3: 'COM0' is no port name: give COM1 ... COM255 (line skipped)", one a problem.
    std::vector<std::string> problems;

    // The network port numbered `number`, or nothing.
    const ConfiguredPort* find(int number) const;
};

// The table the text of a ports file gives; `fileName` names the file in the problems.
PortsTable parsePortsFile(std::string_view text, std::string_view fileName);

// Drops the network ports whose numbers the serial ports have, each with a problem that says so.
void refuseTakenNumbers(PortsTable& table, const std::vector<int>& serialPorts, std::string_view fileName);

// $XDG_CONFIG_HOME/k54/ports.conf (when XDG_CONFIG_HOME is an absolute path), else
// ~/.config/k54/ports.conf; on Windows %APPDATA%\k54\ports.conf. Nothing when neither is known.
std::optional<std::filesystem::path> defaultPortsFile();

// The same from the environment the lookup gives (UTF-8 values, nothing for an unset or empty variable).
std::optional<std::filesystem::path> portsFileIn(
    const std::function<std::optional<std::string>(const char*)>& environment);

// The table of the file; an empty one, without a problem, when there is no such file; one problem when
// it cannot be read.
PortsTable readPortsFile(const std::filesystem::path& file);

// The table of the default ports file (empty when there is none).
PortsTable readDefaultPortsFile();

}  // namespace k54
