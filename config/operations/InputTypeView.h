#pragma once
// The input type and the display range mode on the window: which input panel shows and the range
// captions. (A list change's writes: ListChange.h.)
#include <string_view>

#include "config/operations/WindowSession.h"
#include "config/rules/RangeRules.h"

namespace k54 {

// The activeInputType of a type outside the input-type table: no panel, no unit, no range.
inline constexpr uint8_t kNoInputType = 0xFF;

void refreshInputView(WindowSession& s);
void updateInputPanels(WindowSession& s);
void updateRangeCaptions(WindowSession& s);

}  // namespace k54
