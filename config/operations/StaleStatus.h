#pragma once
// The status line must not keep telling of a failure once the instrument answers again: «Прибор не
// отвечает» or «Ошибка записи параметра» stayed while live values ran and writes succeeded.
#include <string_view>

#include "config/operations/WindowSession.h"

namespace k54 {

// What the status line says once an exchange succeeds after a failure it still shows.
inline constexpr std::string_view kAnswersAgain = "Прибор отвечает";

// After an exchange that succeeded: where the status line still shows a failure of the line or of a
// write, reports kAnswersAgain; otherwise does nothing (the log gets no line for each poll).
void reportAnswerAfterFailure(WindowSession& s);

}  // namespace k54
