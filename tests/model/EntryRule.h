#pragma once
// The model's own statement of value entry and of the range mode's resets, written down from the
// instrument's documentation and not taken from the configurator's rule functions, so that the randomized
// operator checks the configurator's rules instead of repeating them: how a typed number becomes the
// register value (nudge, scale, cut toward zero, limits, coarsening), what the range mode stores and
// resets with it, and the defaults a new range mode loads.
#include <cstdint>

#include "config/params/ParamTable.h"

namespace k54::model {

struct Committed {
    bool coarse = false;          // the stored number keeps no decimal
    bool rangeShown = false;      // the four range fields show new values
    bool setpointsShown = false;  // the four setpoint fields show new values
};

// Commits a number typed into the field of `row` (one of the ten numeric rows) to `values`.
Committed commitNumber(ParamTable& values, int row, double number);

// A new range mode's defaults: the display and the scaled range as the mode asks, then the setpoints
// from the mode's reference range. Returns whether the setpoints changed.
bool loadRangeModeDefaults(ParamTable& values, int32_t mode);

}  // namespace k54::model
