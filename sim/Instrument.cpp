/*
 * Ties an instrument's address and speed to its register bank and its ModbusSlave. A request first
 * passes receive, which checks the address and CRC; execute then updates the measurement for the
 * time since construction before the slave builds the reply.
 */
#include "sim/Instrument.h"

#include <algorithm>

namespace k54::sim {

Instrument::Instrument(const InstrumentSetup& setup)
    : address_(setup.address), baud_(setup.baud), registers_(setup.firmware), slave_(setup.baud, setup.address) {
    // The registers mirror the configured address and speed from the start, and setBaud keeps the
    // speed register in step.
    registers_.setAddress(address_);
    registers_.setSpeed(baud_);
}

void Instrument::setBaud(int baud) {
    baud_ = baud;
    registers_.setSpeed(baud);
}

std::optional<std::string> Instrument::deafness(std::optional<int> lineBaud) const {
    // An empty optional never equals a baud, so a line at an unknown speed always makes the
    // instrument deaf.
    if (lineBaud == baud_) return std::nullopt;
    const std::string line = lineBaud ? "line at " + std::to_string(*lineBaud) + " baud" : "line at an unknown speed";
    return line + ", instrument at " + std::to_string(baud_);
}

std::variant<AcceptedRequest, NoReply> Instrument::receive(std::span<const uint8_t> request) {
    return slave_.receive(request);
}

std::variant<std::vector<uint8_t>, NoReply> Instrument::execute(const AcceptedRequest& request) {
    registers_.refreshMeasurement(Clock::now() - start_);
    return slave_.reply(request, registers_);
}

Instrument* findInstrument(std::vector<Instrument>& instruments, int address) {
    const auto found = std::ranges::find(instruments, address, &Instrument::address);
    return found == instruments.end() ? nullptr : &*found;
}

}  // namespace k54::sim
