// ports: the ports the window would list, with the device behind each: the serial ports, then the network
// ports of the ports file with their addresses.
#include "k54ctl/Commands.h"
#include "k54ctl/ExitStatus.h"
#include "k54ctl/JsonResult.h"
#include "k54ctl/Line.h"
#include "k54ctl/ReachedInstrument.h"
#include "k54ctl/TextTable.h"
#include "serial/PortNumbers.h"

namespace k54::ctl {

// Lists the serial ports first, then the network ports of the ports file. The file's problems go
// to standard error first but do not stop the listing.
int listPorts(const LineOptions& line, Console& console) {
    const auto backend = platformBackend(line);
    const PortsTable network = configuredNetworkPorts(line);
    for (const std::string& problem : network.problems) console.err << "k54ctl: " << problem << std::endl;
    TextTable table;
    nlohmann::json listed = nlohmann::json::array();
    // The port numbers come from the back end's device names, and each number is described by that
    // same back end.
    for (const int port : portNumbersFromDeviceNames(backend->deviceNames())) {
        const std::string device = backend->describe(static_cast<uint8_t>(port));
        table.addRow({portName(port), device});
        listed.push_back({{"port", portName(port)}, {"device", device}});
    }
    for (const ConfiguredPort& port : network.ports) {
        const std::string address = port.address.text();
        table.addRow({portName(port.number), address});
        // A network entry repeats its address as "address", so programs can tell it apart from a
        // serial port.
        listed.push_back({{"port", portName(port.number)}, {"device", address}, {"address", address}});
    }
    // The array is set before the empty check, so with no ports the JSON shows `[]` beside the
    // error.
    if (console.json != nullptr) console.json->result()["ports"] = listed;
    // The list is empty only when there is neither a serial nor a network port. Then no table is
    // written, and the result is a line failure.
    if (table.empty())
        return complain(console, kExitLineFailure,
                        "no serial port found. Check that the adapter is plugged in and its driver loaded.");
    table.write(console.out);
    return kExitOk;
}

}  // namespace k54::ctl
