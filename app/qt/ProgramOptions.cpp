/*
 * Handles the command line beside the Qt toolkit. --help and --version print and yield an exit
 * status; --lang is parsed and taken out of argv; a single existing file argument is recognised;
 * and any other leftover argument is refused with kExitBadArguments. On Windows, output goes to
 * the parent's console when stdout has nowhere else to go.
 */
#include "app/qt/ProgramOptions.h"

#include <cstdio>
#include <filesystem>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include "base/PathText.h"
#include "base/ProcessText.h"
#include "k54/Version.h"

#ifdef _WIN32
#include <windows.h>
#endif

namespace k54 {

namespace {

// The ports section is compiled in only on builds other than Windows.
constexpr std::string_view kHelp =
    "Usage: k54 [--help | --version] [--lang ru|en] [Qt option]...\n"
    "The configurator of the КЭР-5400-02(03), a single-channel process-measuring instrument that is a\n"
    "Modbus RTU slave on a serial line: connect to it, read its configuration into six pages, write every\n"
    "change at once, write the factory configuration, set or reset its service password and watch the live\n"
    "measured value.\n"
    "\n"
    "  --help      show this text and exit\n"
    "  --version   show the program's version and exit\n"
    "  --lang L    the window's language, ru or en (otherwise the one chosen in the window's context menu,\n"
    "              or the system's: Russian for a Russian user interface, English otherwise)\n"
    "\n"
    "The Qt toolkit's own options (such as -platform NAME) are taken too. A file given (Open with, a file\n"
    "dropped on the program) is named in the window with how to load it into an instrument.\n"
#ifndef _WIN32
    "\n"
    "Ports: COM1-COM32 are /dev/ttyS0-31, COM33-COM64 /dev/ttyUSB0-31, COM65-COM96 /dev/ttyACM0-31 and\n"
    "COM97-COM128 /dev/ttyAMA0-31; a symbolic link comN in $XDG_RUNTIME_DIR/k54/ports (or\n"
    "/tmp/k54-<uid>/ports where XDG_RUNTIME_DIR is unset) names any serial device as COMN. Opening a\n"
    "serial device usually needs membership of the group dialout.\n"
    "SIGTERM, SIGINT and SIGHUP close the port and end the program as «Выход» does.\n"
#endif
    "\n"
    "Exit status: 0 when the window was closed, 1 when there is no display, 2 for an unknown argument,\n"
    "128+N when signal N ended it.\n";

// A null argv entry never matches.
bool isArgument(const char* given, std::string_view name) {
    return given != nullptr && std::string_view(given) == name;
}

// A window program on Windows starts without a console: it writes into the one of the command prompt it
// was started from, unless its output already goes somewhere (a file, a pipe).
void useParentConsole() {
#ifdef _WIN32
    // A stdout that already has a type, such as a file, pipe or console, is left alone.
    if (GetFileType(GetStdHandle(STD_OUTPUT_HANDLE)) != FILE_TYPE_UNKNOWN) return;
    if (!AttachConsole(ATTACH_PARENT_PROCESS)) return;
    FILE* reopened = nullptr;
    static_cast<void>(freopen_s(&reopened, "CONOUT$", "w", stdout));
    static_cast<void>(freopen_s(&reopened, "CONOUT$", "w", stderr));
    // UTF-8 output so that text such as the instrument's Cyrillic name in the help shows as
    // written.
    SetConsoleOutputCP(CP_UTF8);
#endif
}

// Returns the exit status: 0 when the flush succeeds, 1 when it fails.
int print(std::string_view text) {
    useParentConsole();
    std::fwrite(text.data(), 1, text.size(), stdout);
    return std::fflush(stdout) == 0 ? 0 : 1;
}

}  // namespace

// The first of --help and --version in argv order wins: "k54 --version --help" prints only the
// version.
std::optional<int> answerInformationOptions(int argc, char** argv) {
    for (int i = 1; i < argc; ++i) {
        if (isArgument(argv[i], "--help")) return print(kHelp);
        if (isArgument(argv[i], "--version")) return print(std::string("k54 ") + kProgramVersion + "\n");
    }
    return std::nullopt;
}

std::optional<std::string> givenFile(int argc, char** argv) {
    // Exactly one argument not starting with '-'. Called after takeLanguageOption, "k54 --lang en
    // a.json" has been cut to argc 2 and qualifies.
    if (argc != 2 || argv[1] == nullptr || argv[1][0] == '-') return std::nullopt;
    // The same argument as Unicode text (on Windows argv holds it in the system's code page); the
    // toolkit's options, taken out of argv, come before it.
    const std::vector<std::string> arguments = utf8Arguments(argc, argv);
    if (arguments.empty()) return std::nullopt;
    std::error_code error;
    // The error_code form does not throw: a missing path, a directory or a failing check all give
    // nullopt.
    if (!std::filesystem::is_regular_file(pathFromUtf8(arguments.back()), error)) return std::nullopt;
    return arguments.back();
}

LanguageOption takeLanguageOption(int& argc, char** argv) {
    LanguageOption option;
    for (int i = 1; i < argc; ++i) {
        const std::string_view argument = argv[i] == nullptr ? std::string_view{} : argv[i];
        int taken = 0;
        std::string_view code;
        if (argument == "--lang") {
            // When "--lang" is last, only the flag itself is taken and the code is empty.
            taken = i + 1 < argc ? 2 : 1;
            code = taken == 2 && argv[i + 1] != nullptr ? std::string_view(argv[i + 1]) : std::string_view{};
        } else if (argument.starts_with("--lang=")) {
            taken = 1;
            // Skips the seven characters of "--lang=".
            code = argument.substr(7);
        } else {
            continue;
        }
        option.language = parseLanguage(code);
        if (!option.language) {
            useParentConsole();
            std::fprintf(stderr, "k54: --lang takes ru or en, not '%.*s'\n", static_cast<int>(code.size()),
                         code.data());
            // Stops at the first bad code, leaving argv as it is from there on.
            option.refused = kExitBadArguments;
            return option;
        }
        // Shifts the rest left by taken, including argv[argc], the null the language guarantees,
        // so argv stays null-terminated. Example: {k54, --lang, en, a.json, null}, argc 4, i 1,
        // taken 2: argv[1] becomes a.json, argv[2] null, then 3+2 > 4 stops, and argc becomes 2.
        for (int j = i; j + taken <= argc; ++j) argv[j] = argv[j + taken];
        argc -= taken;
        // Re-examines the argument moved into slot i; with repeated --lang options, each is
        // checked and the last one sets the language.
        --i;
    }
    return option;
}

std::optional<int> refuseLeftoverArguments(int argc, char** argv) {
    // Passes with no arguments beyond the program's name, or with a single given file. Otherwise
    // argv[1] is named, even when a later argument is the unknown one: "k54 a.json b" names
    // a.json.
    if (argc < 2 || givenFile(argc, argv)) return std::nullopt;
    useParentConsole();
    std::fprintf(stderr, "k54: unknown argument %s (k54 --help lists the options)\n", argv[1]);
    return kExitBadArguments;
}

}  // namespace k54
