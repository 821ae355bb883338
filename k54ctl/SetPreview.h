#pragma once
// set --dry-run and --strict: every assignment worked out on the instrument's configuration before
// anything is sent, as set would store it. --dry-run says what would be written, held and refused and
// sends nothing; --strict refuses the whole set (nothing sent) when any value would not be stored as
// asked: held to a limit, cut to the parameter's decimals or to whole units, kept by the range mode, or
// holding another value into the range.
#include <vector>

#include "k54ctl/Assignment.h"
#include "k54ctl/Options.h"
#include "k54ctl/ReachedInstrument.h"
#include "k54ctl/SetPlan.h"

namespace k54::ctl {

// kExitOk when set may go on (and, with --dry-run, what it would do said); kExitUsage when an
// assignment has no room or --strict refuses one (each said); kExitLineFailure when the read failed.
int previewSet(ReachedInstrument& instrument, const std::vector<Assignment>& assignments, const SetOptions& options);

// One assignment's outcome in set's JSON result ("written", "unchanged"): what was asked, what is stored.
void putSetStep(Console& console, const ParamTable& rows, const Assignment& assignment, const SetStep& step,
                const char* outcome);
// An assignment that was not stored as worked out ("sent-no-reply", "refused", "not-written") or the
// address or speed ("written", "unchanged" too): what was asked and what the rows hold for it.
void putSetOutcome(Console& console, const ParamTable& rows, const Assignment& assignment, const std::string& outcome);
// The rows held into a new input type's range after the assignment last put: added to its "held".
void putHeldAfter(Console& console, const ParamTable& rows, const std::vector<int>& held);

}  // namespace k54::ctl
