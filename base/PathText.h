#pragma once
// File paths as UTF-8 text, the way the window and the messages carry them, on every platform.
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace k54 {

std::filesystem::path pathFromUtf8(std::string_view text);
std::string utf8Text(const std::filesystem::path& path);

// An absolute folder named by an environment variable (APPDATA, XDG_DATA_HOME, HOME ...); nothing where
// it is unset, empty or relative. On Windows the variable is read as the system gives it, in UTF-16.
#ifdef _WIN32
std::optional<std::filesystem::path> environmentPath(const wchar_t* name);
#else
std::optional<std::filesystem::path> environmentPath(const char* name);
#endif

}  // namespace k54
