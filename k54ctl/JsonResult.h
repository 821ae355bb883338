#pragma once
// k54ctl's results for programs (--json): one JSON object a line on standard output. A command that
// goes on (scan, watch) writes a line for each thing as it comes; every command ends with its result
// object, which carries the exit status and the errors said on standard error, each with a code.
// docs/k54ctl-json.md is the schema; kResultVersion changes only when a field changes its meaning or
// goes away (fields may be added).
#include <nlohmann/json.hpp>
#include <ostream>
#include <string>

namespace k54::ctl {

inline constexpr int kResultVersion = 1;

class JsonResult {
public:
    JsonResult(std::string command, std::ostream& out);

    // The result object's own fields, filled by the command as it goes.
    nlohmann::json& result() { return result_; }
    // A line written at once ("type" says what it is), with the format, version and command.
    void writeLine(const std::string& type, nlohmann::json fields);
    // The errors added so far: {"code", "status", "text"}.
    const nlohmann::json& errors() const { return errors_; }
    // An error said on standard error, with its exit status.
    void addError(int status, const std::string& text);
    // The result object ("type": "result") with the exit status; written once, at the end.
    void finish(int status);

private:
    nlohmann::json framed(const std::string& type, nlohmann::json fields) const;

    std::string command_;
    std::ostream& out_;
    nlohmann::json result_ = nlohmann::json::object();
    nlohmann::json errors_ = nlohmann::json::array();
};

// An error's code, from the exit status it brings: "line", "usage", "output-lost", "differs", "signal".
std::string errorCode(int status);

}  // namespace k54::ctl
