#include "config/operations/ParameterWriter.h"

#include <algorithm>

#include "config/files/ParamKeys.h"
#include "config/instrument/ParameterWrites.h"
#include "config/operations/OperationTexts.h"
#include "config/operations/RowBinding.h"
#include "config/operations/StaleStatus.h"
#include "form/Status.h"

namespace k54 {

void ParameterWriter::write(const std::vector<int>& rowIndices) {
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

void ParameterWriter::finish() {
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

}  // namespace k54
