/*
 * Stores the value of the chosen list item in the row, and plans its write first. A new range mode
 * adds the reset display range rows after it and marks the setpoint reset for display, not for
 * writing. A new input type asks for the configuration to be read back.
 */
#include "config/rules/ListRules.h"

#include "config/params/ListItems.h"
#include "config/rules/RangeRules.h"

namespace k54 {

ChangePlan applyListChoice(ParamTable& rows, int rowIndex, int itemIndex) {
    ParamRow& chosen = rows.at(static_cast<std::size_t>(rowIndex));
    chosen.value = valueForListIndex(chosen, itemIndex);
    ChangePlan plan;
    plan.writes.push_back(rowIndex);
    // Only a change of range mode resets the display range and the setpoints; the new mode's value
    // decides both resets.
    if (rowIndex == row::Rng) {
        const std::vector<int> reset = resetDisplayRange(rows, chosen.value);
        plan.writes.insert(plan.writes.end(), reset.begin(), reset.end());
        plan.rangeShown = true;
        plan.setpointsShown = resetSetpoints(rows, chosen.value);
    }
    // readBack is set only for the input type row, whatever item was chosen.
    plan.readBack = rowIndex == row::Mod;
    return plan;
}

}  // namespace k54
