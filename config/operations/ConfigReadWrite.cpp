#include "config/operations/ConfigReadWrite.h"

#include <algorithm>

#include "base/TextFormat.h"
#include "config/files/ParamKeys.h"
#include "config/instrument/FactoryWrite.h"
#include "config/instrument/InstrumentLink.h"
#include "config/instrument/ParameterWrites.h"
#include "config/operations/Connection.h"
#include "config/operations/FileMessages.h"
#include "config/operations/FileOperations.h"
#include "config/operations/InputTypeView.h"
#include "config/operations/RowBinding.h"
#include "config/operations/StaleStatus.h"
#include "form/Status.h"

namespace k54 {

Progress progressOn(Form& form) {
    return [&form](int done, int total) {
        form.setProgress(kProgressBar, total > 0 ? done * 100 / total : 100);
        form.setPanelText(kProgressPanel, std::to_string(done) + " из " + std::to_string(total));
    };
}

StopRequest stopOn(const Form& form) {
    return [&form] { return form.stopRequested(); };
}

bool readConfiguration(WindowSession& s) {
    RegisterImage image{};
    if (instrumentLink(s).readConfiguration(image) != 0) {
        reportStatus(s.form, s.form.stopRequested() ? kReadStopped : kReadFailed);
        return false;
    }
    showRegisterImage(s, image);
    return true;
}

void connectAndRead(WindowSession& s) {
    if (!toggleConnection(s) || readConfiguration(s)) return;
    showDisconnected(s);
    reportStatus(s.form, formatText("Прибор отключен Com%1d свободен.", s.k.portNumber));
}

void showRegisterImage(WindowSession& s, const RegisterImage& image) {
    decodeRegisterImage(s.k.params, image);
    for (int i = 0; i < kParamCount; ++i) showReadValue(s, i);
    refreshInputView(s);
}

void ParameterSends::sendAll(const std::vector<int>& rowIndices) {
    if (rowIndices.empty()) return;
    if (!s_.k.hasLinkFlags(kLinkConnected)) {
        // A closed port would report each write as unanswered, though nothing went onto the line; and
        // nothing is to follow on it (no read-back).
        lineSilent_ = true;
        failed_ = true;
        if (!firstFailure_)
            firstFailure_ = std::string(keyOfRow(rowIndices.front())) + ": прибор не подключен, запрос не отправлен";
        return;
    }
    if (lineSilent_) {  // a request already got no reply
        failed_ = true;
        return;
    }
    InstrumentLink link = instrumentLink(s_);
    const ParameterWrites writes = writeParameters(link, s_.k.params, rowIndices);
    sent_ = true;
    for (const auto& [rowIndex, result] : writes.results)
        if (result == 0) written_.push_back(rowIndex);
    failed_ = failed_ || writes.failed();
    lineSilent_ = writes.lineSilent();
    if (const auto failure = writes.firstFailure(); failure && !firstFailure_)
        firstFailure_ = std::string(keyOfRow(failure->first)) + ": " + writeFailureReason(failure->second);
}

void ParameterSends::finish() {
    if (!failed_) {
        if (sent_) reportAnswerAfterFailure(s_);
        return;
    }
    // Every row the action changed and the instrument did not take goes back: the rows sent and not
    // written, and those the action derived from them without sending (the setpoints a new range mode
    // recomputes).
    for (int rowIndex = 0; rowIndex < kParamCount; ++rowIndex) {
        const auto at = static_cast<std::size_t>(rowIndex);
        if (s_.k.params.at(at).value == held_.at(at).value || std::ranges::find(written_, rowIndex) != written_.end())
            continue;
        s_.k.params.at(at).value = held_.at(at).value;
        showReadValue(s_, rowIndex);
    }
    if (s_.form.stopRequested()) {
        reportStatus(s_.form, kWriteStopped);
        return;
    }
    std::string line(kParameterWriteFailed);
    if (firstFailure_) line += " " + *firstFailure_;
    reportStatus(s_.form, line + "; " + std::string(kShownValueKept));
}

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

void showWrittenRows(WindowSession& s, const std::vector<int>& rows, const RegisterImage& target) {
    RegisterImage image = registerImage(s.k.params, false);
    for (const int r : rows) putInImage(image, s.k.row(r), valueInImage(target, s.k.row(r)));
    showRegisterImage(s, image);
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
