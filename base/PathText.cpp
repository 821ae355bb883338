#include "base/PathText.h"

#include <cstdlib>

namespace k54 {

std::filesystem::path pathFromUtf8(std::string_view text) {
    return std::filesystem::path(std::u8string(text.begin(), text.end()));
}

std::string utf8Text(const std::filesystem::path& path) {
    const std::u8string text = path.u8string();
    return std::string(text.begin(), text.end());
}

#ifdef _WIN32
std::optional<std::filesystem::path> environmentPath(const wchar_t* name) {
    const wchar_t* value = _wgetenv(name);
#else
std::optional<std::filesystem::path> environmentPath(const char* name) {
    const char* value = std::getenv(name);
#endif
    if (value == nullptr || *value == 0) return std::nullopt;
    std::filesystem::path path(value);
    return path.is_absolute() ? std::optional(path) : std::nullopt;
}

}  // namespace k54
