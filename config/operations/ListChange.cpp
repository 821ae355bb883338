#include "config/operations/ListChange.h"

#include "config/operations/ConfigReadWrite.h"
#include "config/operations/InputTypeView.h"
#include "config/operations/ParameterWriter.h"
#include "config/operations/RowBinding.h"
#include "config/rules/ListRules.h"

namespace k54 {

void applyListChange(WindowSession& s, std::string_view sender, ControlKind senderKind) {
    const auto rowIndex = senderKind == ControlKind::Combo ? findRowByControl(s.k, sender) : std::nullopt;
    if (rowIndex) {
        ParameterWriter writer(s, s.k.params);
        const ChangePlan plan = applyListChoice(s.k.params, *rowIndex, s.form.itemIndex(sender));
        writer.write(plan.writes);
        showResets(s, plan);
        writer.finish();
        // The new type's ranges come from the instrument; a silent one would only time out again.
        if (plan.readBack && !writer.lineSilent()) readConfiguration(s);
    }
    refreshInputView(s);
}

}  // namespace k54
