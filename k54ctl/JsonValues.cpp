/*
 * Turns a parameter row into JSON. The key and label come from the key table, and a raw register
 * value becomes its number, text, unit and, for a list, its item.
 */
#include "k54ctl/JsonValues.h"

#include <string>

#include "config/files/ParamKeys.h"
#include "config/files/ParamValueText.h"
#include "config/params/ListItems.h"

namespace k54::ctl {

nlohmann::json parameterJson(int rowIndex) {
    return {{"key", std::string(keyOfRow(rowIndex))},
            {"label", std::string(kParamKeys.at(static_cast<std::size_t>(rowIndex)).label)}};
}

nlohmann::json valueJson(const ParamTable& rows, int rowIndex, int32_t raw) {
    const int32_t scale = kParamTemplate.at(static_cast<std::size_t>(rowIndex)).scale;
    nlohmann::json value = {{"text", engineeringText(rowIndex, raw)},
                            {"unit", std::string(parameterUnit(rows, rowIndex))}};
    // With a scale of 1 the value stays an integer. Otherwise it becomes a double, e.g. raw 850
    // with scale 10 gives 85.0.
    if (scale == 1)
        value["value"] = raw;
    else
        value["value"] = static_cast<double>(raw) / scale;
    // "item" appears only when `listItemText` gives one for this row and value.
    if (const auto item = listItemText(rowIndex, raw)) value["item"] = std::string(*item);
    return value;
}

}  // namespace k54::ctl
