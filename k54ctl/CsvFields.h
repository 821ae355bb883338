#pragma once
// CSV as plans and reports use it (RFC 4180): fields apart by commas, a field in double quotes may hold
// commas and doubled quotes. A line at a time: a plan's row never spans lines.
#include <optional>
#include <string>
#include <vector>

namespace k54::ctl {

// The line's fields (a CR before the line's end left off); nothing when a quoted field is not closed
// or a quote stands inside an unquoted field.
std::optional<std::vector<std::string>> csvFields(const std::string& line);
// The field as a CSV line writes it: quoted where it holds a comma, a quote or a line break.
std::string csvField(const std::string& text);
// The fields as one CSV line, without its line break.
std::string csvLine(const std::vector<std::string>& fields);

}  // namespace k54::ctl
