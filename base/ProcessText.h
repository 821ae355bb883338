#pragma once
// The process's arguments and environment as UTF-8 text, on every platform. Windows hands a program's
// main() its arguments in the system's ANSI code page, which cannot hold every name (a Cyrillic user
// folder on a Western system, "café" on a Russian one): there they are taken from the wide command line
// and the wide environment instead, so that every file name reaches the program as it was typed.
#include <optional>
#include <string>
#include <vector>

namespace k54 {

// The arguments after the program's name.
std::vector<std::string> utf8Arguments(int argc, char** argv);

// An environment variable's value; nothing when it is unset or empty.
std::optional<std::string> utf8Environment(const char* name);

}  // namespace k54
