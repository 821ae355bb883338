/*
 * Runs the simulator. The constructor builds the line pty, instruments, trace, writer, emulator
 * and framer in member order, opens the optional control FIFO and TCP listener, and makes the port
 * link last. run then loops on poll, either over the pty and the FIFO or, when listening, over the
 * listener, one client and the FIFO. Bytes go to the RequestFramer (line and raw TCP) or the
 * MbapGateway, and each whole request reaches the LineEmulator after any pending control commands.
 * faults_ follows the control commands and also decides when a network client is dropped.
 */
#include "sim/SimServer.h"

#include <poll.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <iostream>
#include <stdexcept>
#include <variant>

#include "serial/posix/LinuxPorts.h"
#include "sim/FdIo.h"
#include "sim/LineSpeed.h"
#include "sim/StopSignal.h"

namespace k54::sim {

namespace {

// The longest one poll waits, so with no traffic the stop request is checked again at least this
// often.
constexpr int kIdlePollMs = 100;

std::filesystem::path portsDirFor(const SimOptions& options) {
    if (!options.portsDir.empty()) return options.portsDir;
    return LinuxPorts::defaultPortsDir();
}

std::vector<Instrument> makeInstruments(const std::vector<InstrumentSetup>& setups) {
    std::vector<Instrument> instruments;
    instruments.reserve(setups.size());
    // Each Instrument is built in place from its setup; reserve keeps the vector from reallocating
    // while they are built.
    for (const InstrumentSetup& setup : setups) instruments.emplace_back(setup);
    return instruments;
}

// Over TCP a request may come in several segments; a device server waits this long for the rest.
constexpr auto kNetworkQuietGap = std::chrono::milliseconds(50);

// A frame whose length its function code does not give ends after 3.5 characters of quiet at the slowest
// instrument's speed (over TCP, kNetworkQuietGap).
Clock::duration quietGap(const std::vector<Instrument>& instruments, bool network) {
    if (network) return kNetworkQuietGap;
    // The slowest instrument has the longest gap; instruments is not empty, since instrumentSetups
    // gives at least one setup.
    return frameGap(std::ranges::min_element(instruments, {}, &Instrument::baud)->baud());
}

}  // namespace

// Members are built in their declared order, which this list follows: instruments_, trace_ and
// writer_ are built before emulator_, which is given them.
SimServer::SimServer(const SimOptions& options)
    : port_(options.port),
      setups_(instrumentSetups(options)),
      startFaults_(options.faults),
      line_(openPtyPair()),
      lineSlaveKeeper_(openRawSlave(line_.slavePath)),
      instruments_(makeInstruments(setups_)),
      trace_(options.tracePath),
      writer_(line_.master.get(), options.pacing),
      emulator_(instruments_, trace_, writer_, options.faults),
      framer_(quietGap(instruments_, !options.listen.empty())),
      faults_(options.faults),
      networkBaud_(options.baud) {
    if (!options.controlPath.empty()) control_.emplace(options.controlPath);
    if (!options.listen.empty()) listener_.emplace(options.listen);
    if (!options.listenMbap.empty()) {
        listener_.emplace(options.listenMbap);
        gateway_.emplace();
    }
    // When listening, replies go to the gateway's socket pair (MBAP), or nowhere (-1) until a raw
    // client connects.
    if (listener_) writer_.setLineFd(gateway_ ? gateway_->lineFd() : -1);
    const auto dir = std::filesystem::absolute(portsDirFor(options));
    // The folder must exist before PortLink makes the comN link in it; the link is made after
    // everything else is set up.
    preparePortsDir(dir);
    link_ = std::make_unique<PortLink>(dir, static_cast<uint8_t>(port_), line_.slavePath);
}

std::string SimServer::readyLine() const {
    return "k54sim: COM" + std::to_string(port_) + " ready at " + link_->path().string() + " -> " + line_.slavePath;
}

std::optional<std::string> SimServer::listeningLine() const {
    if (!listener_) return std::nullopt;
    return std::string("k54sim: listening at ") + (gateway_ ? "tcp://" : "socket://") + listener_->boundEndpoint();
}

void SimServer::run() {
    if (listener_) {
        serveNetwork();
        return;
    }
    while (!stopRequested()) {
        std::array<pollfd, 2> watched{pollfd{line_.master.get(), POLLIN, 0},
                                      pollfd{control_ ? control_->fd() : -1, POLLIN, 0}};
        // The timeout ends the wait when the framer's quiet gap runs out; poll ignores a control
        // entry whose fd is -1.
        const int ready = ::poll(watched.data(), watched.size(), pollTimeoutMs());
        // EINTR, as from SIGINT or SIGTERM, only ends this round, so the loop checks the stop
        // again.
        if (ready < 0 && errno != EINTR) throw std::runtime_error("waiting for the line failed");
        // The FIFO is read before the line, so commands written before a request apply to it.
        if (ready > 0 && (watched[1].revents & POLLIN) != 0) applyControlCommands();
        if (ready > 0 && (watched[0].revents & (POLLIN | POLLHUP | POLLERR)) != 0) readLine();
        // This runs on every round, timeouts included, because a frame that ends by quiet is
        // complete only once the gap has passed.
        serveCompleteFrames();
    }
}

void SimServer::serveNetwork() {
    while (!stopRequested()) {
        std::array<pollfd, 3> watched{pollfd{listener_->fd(), POLLIN, 0}, pollfd{client_.get(), POLLIN, 0},
                                      pollfd{control_ ? control_->fd() : -1, POLLIN, 0}};
        const int ready = ::poll(watched.data(), watched.size(), pollTimeoutMs());
        if (ready < 0 && errno != EINTR) throw std::runtime_error("waiting for the network failed");
        if (ready > 0 && (watched[2].revents & POLLIN) != 0) applyControlCommands();
        if (ready > 0 && (watched[0].revents & POLLIN) != 0) acceptClient();
        if (ready > 0 && (watched[1].revents & (POLLIN | POLLHUP | POLLERR)) != 0) readClient();
        // In gateway mode requests are delimited by the MBAP length, so the framer is not fed.
        if (gateway_) {
            serveGatewayRequests();
        } else {
            serveCompleteFrames();
        }
    }
}

// One client at a time, as a device server set to one connection: a second is closed at once.
void SimServer::acceptClient() {
    UniqueFd connection = listener_->accept();
    if (!connection.valid() || client_.valid()) return;
    client_ = std::move(connection);
    // The drop-connection count starts again for each client.
    clientRequests_ = 0;
    trace_.network("connected");
    // A fresh framer drops any partial frame left by the last client.
    framer_ = RequestFramer(kNetworkQuietGap);
    if (gateway_) {
        gateway_->reset();
    } else {
        writer_.setLineFd(client_.get());
    }
}

void SimServer::readClient() {
    std::vector<uint8_t> bytes;
    // Bytes read before the client closed are still handed on, and only then is the connection
    // closed.
    const bool open = readAvailable(client_.get(), bytes);
    if (gateway_) {
        // add refuses a stream whose header is not MBAP; that client's remaining bytes are never
        // read.
        if (!gateway_->add(bytes)) {
            std::cerr << "k54sim: a client sent no Modbus TCP header; its connection is closed" << std::endl;
            closeClient("no Modbus TCP header");
            return;
        }
    } else {
        framer_.add(bytes, Clock::now());
    }
    if (!open) closeClient("by the client");
}

void SimServer::closeClient(const std::string& why) {
    trace_.network("closed (" + why + ")");
    client_.reset();
    // In raw mode, replies then go to no descriptor until the next client connects.
    if (!gateway_) writer_.setLineFd(-1);
}

void SimServer::serveGatewayRequests() {
    // The loop checks client_ because countClientRequest may close it; requests left in the
    // gateway are cleared by the reset at the next accept.
    while (client_.valid()) {
        const auto request = gateway_->take();
        if (!request) return;
        applyControlCommands();
        // writer_ writes replies to the gateway's lineFd, and answer reads them from the other end
        // of the pair.
        emulator_.handle(request->frame, networkBaud_);
        if (const auto answer = gateway_->answer(*request)) {
            // The answer gets up to two seconds to be written; the result of the write is not
            // acted on.
            static_cast<void>(writeAll(client_.get(), *answer, Clock::now() + std::chrono::seconds(2)));
        }
        countClientRequest();
        if (stopRequested()) return;
    }
}

void SimServer::countClientRequest() {
    ++clientRequests_;
    // dropConnectionAfter 0 never drops; a value of 3 closes the connection after its third
    // request.
    if (faults_.dropConnectionAfter > 0 && clientRequests_ >= faults_.dropConnectionAfter && client_.valid()) {
        closeClient("dropped after " + std::to_string(clientRequests_) + " requests");
    }
}

void SimServer::readLine() {
    std::vector<uint8_t> bytes;
    const bool open = readAvailable(line_.master.get(), bytes);
    framer_.add(bytes, Clock::now());
    // The bytes are framed first; after that, an end of the line stops the server.
    if (!open) throw std::runtime_error("the line " + line_.slavePath + " has closed");
}

void SimServer::serveCompleteFrames() {
    while (auto frame = framer_.take(Clock::now())) {
        // Commands written before the request was sent take effect before it is served.
        applyControlCommands();
        // The speed the configurator has set its end of the line to, as it is while the request is served
        // (over the network: the device server's line speed).
        emulator_.handle(*frame, listener_ ? std::optional<int>(networkBaud_) : terminalBaud(lineSlaveKeeper_.get()));
        // Only network clients count toward the drop-connection fault.
        if (listener_) countClientRequest();
        if (stopRequested()) return;
    }
}

void SimServer::applyControlCommands() {
    if (!control_) return;
    for (const std::string& line : control_->takeLines()) {
        if (const auto refused = apply(parseControlCommand(line))) {
            std::cerr << "k54sim: control: " << *refused << std::endl;
        }
    }
}

std::optional<std::string> SimServer::apply(const ControlCommand& command) {
    // Each command is one alternative of the variant; the line-wide ones return once they are
    // handled.
    if (const auto* refused = std::get_if<RefusedCommand>(&command)) return refused->reason;
    if (const auto* faults = std::get_if<SetFaults>(&command)) {
        emulator_.setFaults(faults->faults);
        // Kept here too, since the drop-connection check reads faults_, not the emulator.
        faults_ = faults->faults;
        return std::nullopt;
    }
    if (std::holds_alternative<ResetLine>(command)) {
        // New instruments in the same vector, which the emulator refers to.
        instruments_ = makeInstruments(setups_);
        // Faults return to those from the command line; the client's request count is not reset.
        emulator_.setFaults(startFaults_);
        faults_ = startFaults_;
        return std::nullopt;
    }
    const auto& forInstrument = std::get<InstrumentCommand>(command);
    // Without @A this is the first instrument, which exists because setups_ is never empty.
    Instrument* instrument =
        forInstrument.address ? findInstrument(instruments_, *forInstrument.address) : &instruments_.front();
    if (instrument == nullptr) {
        return "no instrument at address " + std::to_string(*forInstrument.address) + " on this line";
    }
    // The action variant holds one alternative, so at most one of these branches runs.
    if (const auto* set = std::get_if<SetRegister>(&forInstrument.action)) {
        instrument->registers().set(set->reg, set->value);
        // A measured value set from outside stays: the wave no longer overwrites it.
        if (set->reg == RegisterBank::kMeasurementHighRegister || set->reg == RegisterBank::kMeasurementLowRegister)
            instrument->registers().holdMeasurement();
    }
    if (const auto* firmware = std::get_if<SetFirmware>(&forInstrument.action)) {
        instrument->registers().setVersion(firmware->version);
    }
    if (const auto* baud = std::get_if<SetBaud>(&forInstrument.action)) {
        instrument->setBaud(baud->baud);
    }
    return std::nullopt;
}

int SimServer::pollTimeoutMs() const {
    const auto deadline = framer_.quietDeadline();
    if (!deadline) return kIdlePollMs;
    // For example, a quiet deadline 7 ms away gives 7, and one 300 ms away gives 100.
    return std::min(kIdlePollMs, millisecondsUntil(*deadline));
}

}  // namespace k54::sim
