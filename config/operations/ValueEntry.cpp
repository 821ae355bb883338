/*
 * Handles typing a value into a parameter row's edit field. On focus-in the row's register value
 * is divided by its scale and shown with the row's template. On commit the text is parsed, limited
 * by limitEntry, and stored by storeEntry, which returns the rows to send. Those rows go out
 * through a ParameterWriter that was built from the rows as they stood before storing. The field
 * is then shown again from whatever the row holds after the write, which may be the restored
 * value. The address field is handled separately, without writing.
 */
#include "config/operations/ValueEntry.h"

#include <algorithm>

#include "config/operations/InputTypeView.h"
#include "config/operations/ParameterWriter.h"
#include "config/operations/RowBinding.h"
#include "config/rules/EntryRules.h"
#include "config/rules/NumberText.h"
#include "form/ControlNames.h"

namespace k54 {
namespace {

float nudged(float value, float by) {
    // Moves the value away from zero: with by 0.001, 1.5 becomes 1.501 and -1.5 becomes -1.501;
    // zero counts as positive.
    return value >= 0 ? value + by : value - by;
}

void replaceSeparators(std::string& text, char decimalSeparator) {
    // Swaps the other separator for the one asked for: with ',' the text "1.5" becomes "1,5".
    const char other = decimalSeparator == ',' ? '.' : ',';
    std::replace(text.begin(), text.end(), other, decimalSeparator);
}

// The row of the edit being committed. The row remembered at the last focus-in is not used: after a
// message box the next field's focus-in may never come, and that row would then be another field's.
std::optional<int> committedRow(const WindowSession& s, std::string_view sender) {
    const auto rowIndex = findRowByControl(s.k, sender);
    // Rows outside the value-entry set, and controls bound to no row, give nothing, so the commit
    // does nothing for them.
    return rowIndex && isValueEntryRow(*rowIndex) ? rowIndex : std::nullopt;
}

}  // namespace

void beginValueEntry(WindowSession& s, std::string_view sender) {
    if (const auto rowIndex = findRowByControl(s.k, sender)) {
        const ParamRow& row = s.k.row(*rowIndex);
        // Divides in long double, then rounds to float: a value of 12345 with scale 100 gives
        // 123.45, which the nudge makes 123.451.
        s.k.displayValue = static_cast<float>(static_cast<long double>(row.value) / row.scale);
        s.k.displayValue = nudged(s.k.displayValue, 0.001f);
        s.form.setText(sender, formatWithTemplate(s.k.displayValue, row.format, s.system.decimalSeparator));
        s.form.selectAllText(sender);
    }
    refreshInputView(s);
}

void commitValueEntry(WindowSession& s, std::string_view sender) {
    const auto rowIndex = committedRow(s, sender);
    if (!rowIndex) return;
    const ParamRow& row = s.k.row(*rowIndex);
    const char separator = s.system.decimalSeparator;
    std::string text = s.form.text(sender);
    replaceSeparators(text, separator);
    // The field keeps the normalised separators even when the parse below fails.
    s.form.setText(sender, text);
    const auto number = parseDecimal(text, separator);
    if (!number) {
        s.form.showInformation(kBadNumber);
        return;
    }
    s.k.entryValue = nudgedEntry(*number);

    const LimitedEntry entry = limitEntry(s.k.params, *rowIndex, s.k.entryValue);
    // Built before storeEntry, so the writer holds a copy of the rows from before the change;
    // built after it, a failed write would have nothing older to restore.
    ParameterWriter writer(s, s.k.params);
    const ChangePlan plan = storeEntry(s.k.params, *rowIndex, entry.raw);
    showResets(s, plan);
    s.form.setText(sender, formatWithTemplate(s.k.entryValue, row.format, separator));
    writer.write(plan.writes);
    writer.finish();
    // Shows the row's stored value, which may be the restored one after a failed write; a coarse
    // entry, cut to tens, is shown with the template "0".
    s.form.setText(sender, formatWithTemplate(static_cast<long double>(row.value) / row.scale,
                                              entry.coarse ? "0" : row.format, separator));
}

void applyAddressText(WindowSession& s) {
    // An emptied field is the operator about to type the new address, not a wrong number.
    if (s.form.text(control::Adr_E).empty()) return;
    const auto number = parseDecimal(s.form.text(control::Adr_E), s.system.decimalSeparator);
    if (!number) {
        s.form.showMessage(kBadNumber);
        return;
    }
    const auto address = static_cast<float>(*number);
    // Only 0 up to 254.4… is taken, cut to a whole number: 17.9 gives 17, while 254.5 or -1 leave
    // the address unchanged. The field is then rewritten with the held address either way.
    if (address >= 0.0f && address < 254.5f) s.k.slaveAddress = static_cast<uint8_t>(address);
    s.form.setText(control::Adr_E, std::to_string(s.k.slaveAddress));
}

}  // namespace k54
