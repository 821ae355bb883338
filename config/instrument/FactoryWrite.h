#pragma once
// The factory configuration written to an instrument: every row's factory value, the address, speed and
// password included. An exception reply is noted and the write goes on; a request that gets no reply
// stops it, since every further one would only wait out its time-out. A stop asked for ends it before
// the next request. (Take the backup first: takeBackup in Backup.h.)
#include <optional>
#include <vector>

#include "config/instrument/InstrumentLink.h"

namespace k54 {

// The order of the writes: the window's, register by register as described; or with the address, speed
// and protocol last (k54ctl), as set and load write them, so that an instrument that takes a new
// address or speed at once has every other row written first.
enum class FactoryOrder { registers, linkLast };

struct FactoryWriteReport {
    std::vector<int> refused;       // rows the instrument answered with an exception
    std::optional<int> unanswered;  // the row whose write got no reply; the rows after it were not sent
    std::optional<int> stoppedAt;   // the first row not sent because a stop was asked for
    std::vector<int> order;         // every row, in the order they were to be written
    bool allWritten() const { return refused.empty() && !unanswered && !stoppedAt; }
    // The rows written (answered without an exception) and those not sent, in the write's order.
    std::vector<int> written() const;
    std::vector<int> notSent() const;
};

// The rows in the order a factory write sends them.
std::vector<int> factoryWriteOrder(FactoryOrder order);

FactoryWriteReport writeFactoryValues(InstrumentLink& link, const Progress& progress,
                                      const StopRequest& stopRequested = {},
                                      FactoryOrder order = FactoryOrder::registers);

}  // namespace k54
