#pragma once
// The few options of the window program k54 itself: --help and --version print on the terminal and end
// the program before any window or display is needed; whatever the toolkit does not take is refused.
#include <optional>
#include <string>

#include "base/Language.h"

namespace k54 {

inline constexpr int kExitBadArguments = 2;

// Answers --help or --version (on Windows in the console the program was started from); the exit status
// when the program ends here, nothing when the window is to open.
std::optional<int> answerInformationOptions(int argc, char** argv);

// The one file given to the program (Open with, a file dropped on its icon), as UTF-8: the one argument
// left after the toolkit's options, when it names a file that is there; nothing otherwise.
std::optional<std::string> givenFile(int argc, char** argv);

// Takes "--lang ru|en" (or "--lang=ru") out of the arguments. A missing or unknown language is refused:
// then `refused` holds the exit status, after a line on standard error.
struct LanguageOption {
    std::optional<Language> language;
    std::optional<int> refused;
};
LanguageOption takeLanguageOption(int& argc, char** argv);

// After the toolkit has taken its own options out of the arguments: an exit status, with a line on
// standard error, when any argument is left that is not a given file; nothing when none is.
std::optional<int> refuseLeftoverArguments(int argc, char** argv);

}  // namespace k54
