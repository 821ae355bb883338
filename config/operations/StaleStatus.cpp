#include "config/operations/StaleStatus.h"

#include "config/operations/OperationTexts.h"
#include "config/rules/MeasurementListener.h"
#include "form/Status.h"

namespace k54 {
namespace {

// The status lines that tell of an exchange that failed.
bool tellsOfAFailedExchange(std::string_view status) {
    for (const std::string_view failure : {kNoAnswer, kParameterWriteFailed, kReadFailed, kWriteFailed})
        if (status.starts_with(failure)) return true;
    return false;
}

}  // namespace

void reportAnswerAfterFailure(WindowSession& s) {
    if (tellsOfAFailedExchange(s.form.panelText(3))) reportStatus(s.form, kAnswersAgain);
}

}  // namespace k54
