/*
 * Turns a ports file's text into a table of network ports and a list of problems, and finds and
 * reads that file. parsePortsFile splits the text into lines, strips comments and blanks, and
 * passes each remaining line to parseLine. A bad line, or a number named before, becomes a problem
 * and only that line is skipped. refuseTakenNumbers later drops ports that clash with serial
 * ports. readPortsFile gives an empty table for a missing file and a single problem for one it
 * cannot read.
 */
#include "serial/net/PortsFile.h"

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <system_error>
#include <variant>

#include "base/PathText.h"
#include "serial/PortNumbers.h"

namespace k54 {
namespace {

// Only a UTF-8 byte order mark at the very start is dropped, so that the first line's port name
// still parses.
constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
// Newline is not included because lines are split on it before trimming; carriage return is
// included so that CRLF files parse.
constexpr std::string_view kBlanks = " \t\r\f\v";

std::string_view trimmed(std::string_view text) {
    const auto first = text.find_first_not_of(kBlanks);
    if (first == std::string_view::npos) return {};
    const auto last = text.find_last_not_of(kBlanks);
    // For "  COM201 \r", first is 2 and last is 7, which gives the six characters "COM201".
    return text.substr(first, last - first + 1);
}

std::string problem(std::string_view fileName, int line, std::string_view why) {
    return std::string(fileName) + ":" + std::to_string(line) + ": " + std::string(why);
}

// The port a line names, or why it names none.
std::variant<ConfiguredPort, std::string> parseLine(std::string_view text, int line) {
    // The split is at the first '=', so any later '=' stays in the value. The checks run name
    // first, then address, and the first one that fails gives the reason; `line` is only stored in
    // the port for later messages.
    const auto equals = text.find('=');
    if (equals == std::string_view::npos)
        return std::string("no '=' between the port and its address (COM201 = socket://HOST:PORT)");
    const std::string_view name = trimmed(text.substr(0, equals));
    const std::string_view value = trimmed(text.substr(equals + 1));
    if (name.empty()) return std::string("no port name before '='");
    const auto number = parsePortName(name);
    if (!number) return "'" + std::string(name) + "' is no port name: give COM1 ... COM255";
    if (value.empty()) return "no address after '" + std::string(name) + " ='";
    // A value of the wrong form gets the list of accepted forms. A value of the right form that
    // still fails to parse gets the parser's own reason, after the value.
    if (!looksLikeNetworkAddress(value))
        return "'" + std::string(value) +
               "' is no network address: give socket://HOST:PORT, rfc2217://HOST:PORT or tcp://HOST:PORT";
    auto address = parseNetworkAddress(value);
    if (auto* why = std::get_if<std::string>(&address)) return "'" + std::string(value) + "': " + *why;
    return ConfiguredPort{*number, std::get<NetworkAddress>(std::move(address)), line};
}

}  // namespace

const ConfiguredPort* PortsTable::find(int number) const {
    const auto found = std::ranges::find(ports, number, &ConfiguredPort::number);
    return found == ports.end() ? nullptr : &*found;
}

PortsTable parsePortsFile(std::string_view text, std::string_view fileName) {
    PortsTable table;
    if (text.starts_with(kByteOrderMark)) text.remove_prefix(kByteOrderMark.size());
    int line = 0;
    while (!text.empty()) {
        // The count goes up before any skip, so blank and comment lines keep problem line numbers
        // equal to the file's.
        ++line;
        const auto end = text.find('\n');
        std::string_view content = text.substr(0, end);
        // With no newline left, end is npos, so the rest is taken and the text emptied, which ends
        // the loop; a trailing newline ends it without an extra empty line.
        text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
        // Everything from the first '#' on is dropped, including a '#' inside an address.
        content = trimmed(content.substr(0, content.find('#')));
        if (content.empty()) continue;
        auto parsed = parseLine(content, line);
        if (const auto* why = std::get_if<std::string>(&parsed)) {
            table.problems.push_back(problem(fileName, line, *why + " (line skipped)"));
            continue;
        }
        auto& port = std::get<ConfiguredPort>(parsed);
        if (const ConfiguredPort* earlier = table.find(port.number)) {
            table.problems.push_back(problem(fileName, line,
                                             portName(port.number) + " is named already on line " +
                                                 std::to_string(earlier->line) + " (line skipped)"));
            continue;
        }
        table.ports.push_back(std::move(port));
    }
    return table;
}

void refuseTakenNumbers(PortsTable& table, const std::vector<int>& serialPorts, std::string_view fileName) {
    // The predicate runs once per port, so each dropped port adds exactly one problem, at the line
    // where the file named it, in file order; the ports left keep their order.
    std::erase_if(table.ports, [&](const ConfiguredPort& port) {
        if (std::ranges::find(serialPorts, port.number) == serialPorts.end()) return false;
        table.problems.push_back(problem(fileName, port.line,
                                         portName(port.number) +
                                             " is a serial port of this computer: " + port.address.text() + " is not " +
                                             portName(port.number) + "; give it a free number"));
        return true;
    });
}

std::optional<std::filesystem::path> defaultPortsFile() {
#ifdef _WIN32
    if (const auto appData = environmentPath(L"APPDATA")) return *appData / "k54" / "ports.conf";
#else
    // XDG_CONFIG_HOME is tried before HOME.
    if (const auto configHome = environmentPath("XDG_CONFIG_HOME")) return *configHome / "k54" / "ports.conf";
    if (const auto home = environmentPath("HOME")) return *home / ".config" / "k54" / "ports.conf";
#endif
    return std::nullopt;
}

std::optional<std::filesystem::path> portsFileIn(
    const std::function<std::optional<std::string>(const char*)>& environment) {
    // An empty lookup gives no path instead of throwing on the call.
    if (!environment) return std::nullopt;
    const auto absolute = [&environment](const char* name) -> std::optional<std::filesystem::path> {
        const auto value = environment(name);
        // An unset or empty variable, or a relative path, counts as unknown, so the next variable
        // is tried.
        if (!value || value->empty()) return std::nullopt;
        std::filesystem::path path(std::u8string(value->begin(), value->end()));
        return path.is_absolute() ? std::optional(path) : std::nullopt;
    };
#ifdef _WIN32
    if (const auto appData = absolute("APPDATA")) return *appData / "k54" / "ports.conf";
#else
    if (const auto configHome = absolute("XDG_CONFIG_HOME")) return *configHome / "k54" / "ports.conf";
    if (const auto home = absolute("HOME")) return *home / ".config" / "k54" / "ports.conf";
#endif
    return std::nullopt;
}

PortsTable readPortsFile(const std::filesystem::path& file) {
    const std::string name = utf8Text(file);
    std::error_code error;
    // Only a path known not to exist gives a silent empty table; if the existence check itself
    // fails, the code goes on so that the failure is reported below.
    if (!std::filesystem::exists(file, error) && !error) return {};
    const bool regular = std::filesystem::is_regular_file(file, error);
    std::ifstream in(file, std::ios::binary);
    std::string text;
    if (regular && in) text.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    if (!regular || !in || in.bad()) {
        // The system's message is preferred; otherwise the text tells a failed read apart from a
        // path that is not a regular file.
        const std::string why = error ? error.message() : regular ? "a read failed" : "it is no file";
        return {{}, {name + ": cannot be read (" + why + "); no network port is listed"}};
    }
    return parsePortsFile(text, name);
}

PortsTable readDefaultPortsFile() {
    const auto file = defaultPortsFile();
    return file ? readPortsFile(*file) : PortsTable{};
}

}  // namespace k54
