/*
 * Builds the `--json` output lines. Each line is framed with the format, version, command and
 * type, then carries the caller's fields. The final result object merges the fields a command
 * collected in `result_` with the exit status and the errors gathered through `addError`. `finish`
 * writes that object after any `writeLine` calls a command made while it ran.
 */
#include "k54ctl/JsonResult.h"

#include "k54ctl/ExitStatus.h"

namespace k54::ctl {

// The named statuses are tested before the signal range. Any other status becomes its number, e.g.
// a status of 7 that matches none of the constants gives "status-7".
std::string errorCode(int status) {
    if (status == kExitLineFailure) return "line";
    if (status == kExitUsage) return "usage";
    if (status == kExitOutputLost) return "output-lost";
    if (status > kExitSignalBase) return "signal";
    return "status-" + std::to_string(status);
}

JsonResult::JsonResult(std::string command, std::ostream& out) : command_(std::move(command)), out_(out) {}

nlohmann::json JsonResult::framed(const std::string& type, nlohmann::json fields) const {
    nlohmann::json line = {
        {"format", "k54ctl-result"}, {"version", kResultVersion}, {"command", command_}, {"type", type}};
    // The caller's fields are copied over the frame, so a field named "type" or "command" would
    // replace the frame's own value.
    for (auto& [key, value] : fields.items()) line[key] = std::move(value);
    return line;
}

void JsonResult::writeLine(const std::string& type, nlohmann::json fields) {
    // Texts that are not UTF-8 (a device's path) are written with the replacement character, never cut.
    out_ << framed(type, std::move(fields)).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) << std::endl;
}

void JsonResult::addError(int status, const std::string& text) {
    errors_.push_back({{"code", errorCode(status)}, {"status", status}, {"text", text}});
}

void JsonResult::finish(int status) {
    // `result_` is copied, so status and errors go into the copy. A result field already named
    // "status" or "errors" is overwritten here.
    nlohmann::json fields = result_;
    fields["status"] = status;
    fields["errors"] = errors_;
    writeLine("result", std::move(fields));
}

}  // namespace k54::ctl
