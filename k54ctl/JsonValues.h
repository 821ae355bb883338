#pragma once
// A parameter and its value as the JSON results give them (docs/k54ctl-json.md).
#include <nlohmann/json.hpp>

#include "config/params/ParamTable.h"

namespace k54::ctl {

// {"key": "US_1", "label": "Уставка 1 (US_1)"}
nlohmann::json parameterJson(int rowIndex);
// {"value": 85.0, "text": "85.0", "unit": "Ом"}; a list's value also has its "item" ("unit" is "" where
// the row has none): the unit is the one the rows' configuration gives.
nlohmann::json valueJson(const ParamTable& rows, int rowIndex, int32_t raw);

}  // namespace k54::ctl
