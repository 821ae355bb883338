#pragma once
// A configuration file as diff reads it: what it holds, also where it would not load or loads only
// --as-is (said as notes on standard error, since a comparison is still sound).
#include <optional>
#include <string>

#include "config/params/ParamTable.h"
#include "k54ctl/Console.h"

namespace k54::ctl {

// Nothing (its problems said) when it is no configuration file whose every value reads.
std::optional<RegisterImage> comparedFile(const std::string& file, Console& console);

}  // namespace k54::ctl
