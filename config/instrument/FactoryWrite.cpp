/*
 * Writes every row's factory value to the instrument in the chosen order and records the outcome.
 * Refused rows are noted and the loop goes on; no reply or a stop request ends it. written and
 * notSent rebuild the row sets afterwards from the order, the refused list and the row where the
 * loop ended.
 */
#include "config/instrument/FactoryWrite.h"

#include <algorithm>

#include "config/files/ParamKeys.h"

namespace k54 {

std::vector<int> factoryWriteOrder(FactoryOrder order) {
    std::vector<int> rows;
    for (int r = 0; r < kParamCount; ++r) rows.push_back(r);
    if (order == FactoryOrder::linkLast)
        std::stable_partition(rows.begin(), rows.end(), [](int r) { return !isLinkRow(r); });
    return rows;
}

std::vector<int> FactoryWriteReport::written() const {
    std::vector<int> rows;
    for (const int r : order) {
        // Neither the stopped row nor the unanswered row counts as written, and neither do the
        // rows after them.
        if (r == unanswered || r == stoppedAt) break;
        if (std::ranges::find(refused, r) == refused.end()) rows.push_back(r);
    }
    return rows;
}

std::vector<int> FactoryWriteReport::notSent() const {
    // At most one of the two is set, since the loop breaks on whichever comes first.
    const std::optional<int> first = stoppedAt ? stoppedAt : unanswered;
    if (!first) return {};
    auto from = std::ranges::find(order, *first);
    // With order 0 - 4, an unanswered row 2 leaves 3 and 4 unsent, but a stop at row 2 leaves 2, 3
    // and 4.
    if (from != order.end() && unanswered) ++from;  // the unanswered row was sent
    return {from, order.end()};
}

FactoryWriteReport writeFactoryValues(InstrumentLink& link, const Progress& progress, const StopRequest& stopRequested,
                                      FactoryOrder order) {
    FactoryWriteReport report;
    report.order = factoryWriteOrder(order);
    int done = 0;
    for (const int r : report.order) {
        if (stopRequested && stopRequested()) {
            report.stoppedAt = r;
            break;
        }
        const uint8_t result = link.writeParameter(r, kParamTemplate.at(static_cast<std::size_t>(r)).factoryValue);
        if (result == kNoReply) {
            report.unanswered = r;
            break;
        }
        if (result != 0) report.refused.push_back(r);
        // Refused rows count as progress too, measured against kParamCount.
        if (progress) progress(++done, kParamCount);
    }
    return report;
}

}  // namespace k54
