#pragma once
// Where a list change becomes register writes: the operator's new choice in one of the parameter lists
// (Mod_BChange serves them all) is stored, written to the instrument at once with the rows it resets,
// and followed by the range-mode and input-type views.
#include <string_view>

#include "config/operations/WindowSession.h"

namespace k54 {

// A parameter list's new choice: stored, written at once (ParameterWriter), with the range-mode and
// input-type follow-ups; a new input type reads its ranges back from the instrument.
void applyListChange(WindowSession& s, std::string_view sender, ControlKind senderKind);

}  // namespace k54
