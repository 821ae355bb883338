#include "config/operations/FactoryConfiguration.h"

#include <algorithm>

#include "config/operations/ConfigReadWrite.h"
#include "config/operations/FileMessages.h"
#include "config/operations/FileOperations.h"
#include "form/Status.h"

namespace k54 {
namespace {
// The rows a factory write wrote (its report's first) and did not.
std::pair<std::vector<int>, std::vector<int>> factoryRows(const FactoryWriteReport& report) {
    std::vector<int> written, unwritten;
    for (int r = 0; r < kParamCount; ++r) {
        const bool refused = std::ranges::find(report.refused, r) != report.refused.end();
        const std::optional<int> firstUnsent = report.unanswered ? report.unanswered : report.stoppedAt;
        (refused || (firstUnsent && r >= *firstUnsent) ? unwritten : written).push_back(r);
    }
    return {written, unwritten};
}

// Which rows a factory write that failed or stopped did and did not write, as a restore's lines say it.
void logFactoryRows(WindowSession& s, const FactoryWriteReport& report) {
    const auto [written, unwritten] = factoryRows(report);
    s.form.appendLog("Записано параметров: " + std::to_string(written.size()) + " (" + keyList(written) + ")");
    s.form.appendLog("Не записаны: " + keyList(unwritten));
}

}  // namespace

FactoryWriteReport writeFactoryConfiguration(WindowSession& s) {
    reportStatus(s.form, kWritingConfiguration);
    s.form.setProgress(kProgressBar, 0);
    InstrumentLink link = instrumentLink(s);
    const FactoryWriteReport report = writeFactoryValues(link, progressOn(s.form), stopOn(s.form));
    s.form.setPanelText(kProgressPanel, "");
    if (!report.allWritten()) logFactoryRows(s, report);
    if (report.allWritten())
        reportStatus(s.form, kWriteDone);
    else
        reportStatus(s.form, s.form.stopRequested() ? kWriteStopped : kWriteFailed);
    return report;
}

void confirmAndWriteFactory(WindowSession& s) {
    if (!s.form.askYesNo("Запись заводской кофигурации", "Подтвердите")) return;
    if (!s.k.hasLinkFlags(kLinkConnected | kLinkConfigurable)) {
        s.form.appendLog("Прибор не подключен");
        return;
    }
    // The factory speed is written too; a network port whose line keeps the device server's own speed
    // (socket://, tcp://) would then no longer reach an instrument that had another speed.
    if (!s.port.followsSpeed() && !s.form.askYesNo(kFactorySpeedOverNetwork, "Подтвердите")) return;
    if (!backUpInstrument(s)) return;
    const FactoryWriteReport report = writeFactoryConfiguration(s);
    // A stop ends the exchanges: the window shows the rows written with their factory values. After a write
    // that got no reply the read-back would only wait out its time-out on a silent line.
    if (s.form.stopRequested())
        showWrittenRows(s, factoryRows(report).first, registerImage(s.k.params, true));
    else if (!report.unanswered)
        readConfiguration(s);
}

}  // namespace k54
