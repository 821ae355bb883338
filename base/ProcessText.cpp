/*
 * Gives the process's arguments and environment values as UTF-8: on Windows they are converted
 * from the wide command line and wide environment, elsewhere they are copied from argv and getenv
 * unchanged.
 */
#include "base/ProcessText.h"

#include <cstdlib>

#ifdef _WIN32
#include <windows.h>
// shellapi.h needs windows.h before it.
#include <shellapi.h>

#include <memory>
#endif

namespace k54 {

#ifdef _WIN32
namespace {

// Unpaired surrogates become U+FFFD; a name Windows itself holds cannot have them.
std::string utf8FromWide(const wchar_t* wide) {
    // With length -1 the count includes the terminating zero, so 1 means an empty text and 0 a
    // failed conversion; both give an empty string.
    const int size = ::WideCharToMultiByte(CP_UTF8, 0, wide, -1, nullptr, 0, nullptr, nullptr);
    if (size <= 1) return {};
    std::string text(static_cast<std::size_t>(size), '\0');
    ::WideCharToMultiByte(CP_UTF8, 0, wide, -1, text.data(), size, nullptr, nullptr);
    text.pop_back();  // the terminating zero
    return text;
}

std::wstring wideFromUtf8(const char* text) {
    const int size = ::MultiByteToWideChar(CP_UTF8, 0, text, -1, nullptr, 0);
    if (size <= 1) return {};
    std::wstring wide(static_cast<std::size_t>(size), L'\0');
    ::MultiByteToWideChar(CP_UTF8, 0, text, -1, wide.data(), size);
    wide.pop_back();
    return wide;
}

struct LocalFreeing {
    void operator()(wchar_t** memory) const { ::LocalFree(memory); }
};

}  // namespace

std::vector<std::string> utf8Arguments(int, char**) {
    int count = 0;
    // argc and argv go unused here: the wide command line is split again and its array is freed by
    // LocalFree at scope end; index 0, the program's name, is skipped, and a failed split gives no
    // arguments.
    const std::unique_ptr<wchar_t*[], LocalFreeing> wide(::CommandLineToArgvW(::GetCommandLineW(), &count));
    std::vector<std::string> arguments;
    for (int i = 1; wide && i < count; ++i) arguments.push_back(utf8FromWide(wide[i]));
    return arguments;
}

std::optional<std::string> utf8Environment(const char* name) {
    const wchar_t* value = ::_wgetenv(wideFromUtf8(name).c_str());
    if (value == nullptr || *value == L'\0') return std::nullopt;
    return utf8FromWide(value);
}
#else
std::vector<std::string> utf8Arguments(int argc, char** argv) {
    return argc > 1 ? std::vector<std::string>(argv + 1, argv + argc) : std::vector<std::string>{};
}

std::optional<std::string> utf8Environment(const char* name) {
    const char* value = std::getenv(name);
    if (value == nullptr || *value == '\0') return std::nullopt;
    return std::string(value);
}
#endif

}  // namespace k54
