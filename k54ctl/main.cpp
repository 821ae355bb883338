// k54ctl: the instrument from the command line. Gives the commands the process's own streams, tells
// them whether standard output and input are terminals, and catches the signals that ask the program to
// end (Ctrl-C, kill, a closed SSH session, a pipe's reader gone) from the start, so that no command dies
// in the middle of a write, with the port's lock and line settings left behind.
#include <csignal>
#include <iostream>
#include <string>
#include <vector>

#ifdef _WIN32
#include <io.h>
#include <windows.h>
#else
#include <poll.h>
#include <termios.h>
#include <unistd.h>
#endif

#include "base/ProcessText.h"
#include "base/StandardDescriptors.h"
#include "k54ctl/CommandLine.h"

namespace {

// Set by the signal handler only; read by the command between its steps and by the line's waits. The
// first signal is the one the program reports; a second one gives up the wait for a reply.
volatile std::sig_atomic_t signalCaught = 0;
volatile std::sig_atomic_t signalCount = 0;

extern "C" void catchSignal(int signal) {
    if (signalCaught == 0) signalCaught = signal;
    if (signalCount < 2) signalCount = signalCount + 1;
}

bool isTerminal(std::FILE* stream) {
#ifdef _WIN32
    return _isatty(_fileno(stream)) != 0;
#else
    return ::isatty(fileno(stream)) != 0;
#endif
}

#ifdef _WIN32
void catchSignals() {
    std::signal(SIGINT, catchSignal);
    std::signal(SIGTERM, catchSignal);
}

bool inputWaiting() {
    return true;
}
#else
// Interrupted system calls are restarted (the serial line's waits retry by themselves); only the wait
// for an answer on standard input looks at the signal, in inputWaiting. SIGPIPE (standard output or error
// a pipe whose reader has gone, as `k54ctl watch | head -3` leaves it) ends a command as the others do,
// not the process: the write fails, and the command stops before its next request.
void catchSignals() {
    struct sigaction action {};
    action.sa_handler = catchSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (const int signal : {SIGINT, SIGTERM, SIGHUP, SIGPIPE}) sigaction(signal, &action, nullptr);
}

// Waits until standard input has something to read; false when a signal came first.
bool inputWaiting() {
    constexpr int kSignalCheckMs = 100;
    pollfd input{STDIN_FILENO, POLLIN, 0};
    while (signalCaught == 0) {
        if (::poll(&input, 1, kSignalCheckMs) > 0) return true;
    }
    return false;
}
#endif

std::optional<std::string> readInputLine() {
    std::string line;
    if (!inputWaiting() || !std::getline(std::cin, line)) return std::nullopt;
    return line;
}

// A line typed without being shown, on a terminal, asked for once the typing is hidden (keys typed as
// soon as the question shows are neither shown nor thrown away); elsewhere (a pipe, a file) the line as
// it comes.
std::optional<std::string> readHiddenLine(const std::function<void()>& ask) {
#ifdef _WIN32
    const HANDLE input = ::GetStdHandle(STD_INPUT_HANDLE);
    DWORD shown = 0;
    if (!::GetConsoleMode(input, &shown)) {
        ask();
        return readInputLine();
    }
    ::SetConsoleMode(input, shown & ~static_cast<DWORD>(ENABLE_ECHO_INPUT));
#else
    termios shown{};
    if (::tcgetattr(STDIN_FILENO, &shown) != 0) {
        ask();
        return readInputLine();
    }
    termios hidden = shown;
    hidden.c_lflag &= ~static_cast<tcflag_t>(ECHO);
    ::tcsetattr(STDIN_FILENO, TCSAFLUSH, &hidden);  // what was typed before the question goes
#endif
    ask();
    auto line = readInputLine();
#ifdef _WIN32
    ::SetConsoleMode(input, shown);
#else
    ::tcsetattr(STDIN_FILENO, TCSANOW, &shown);
#endif
    std::cerr << std::endl;  // the Enter that was not shown
    return line;
}

#ifdef _WIN32
// The labels and item texts are UTF-8. The console's code page is shared with the shell that started the
// program, so it gets back the one it had.
class Utf8ConsoleOutput {
public:
    Utf8ConsoleOutput() : previous_(::GetConsoleOutputCP()) {
        if (previous_ != 0) ::SetConsoleOutputCP(CP_UTF8);
    }
    ~Utf8ConsoleOutput() {
        if (previous_ != 0) ::SetConsoleOutputCP(previous_);
    }
    Utf8ConsoleOutput(const Utf8ConsoleOutput&) = delete;
    Utf8ConsoleOutput& operator=(const Utf8ConsoleOutput&) = delete;

private:
    UINT previous_;  // 0: no console
};
#endif

}  // namespace

int main(int argc, char** argv) {
    // Before any file or port is opened: a closed standard output must not lend its number to the port.
    const k54::ClosedStandardDescriptors closed = k54::openClosedStandardDescriptors();
#ifdef _WIN32
    const Utf8ConsoleOutput utf8Output;
#endif
    catchSignals();
    // File names as typed, also those the system's code page cannot hold (Cyrillic on a Western
    // Windows, "café" on a Russian one).
    const std::vector<std::string> args = k54::utf8Arguments(argc, argv);
    k54::ctl::Console console(std::cout, std::cerr);
    console.outIsTerminal = isTerminal(stdout);
    console.inIsTerminal = isTerminal(stdin);
    console.readLine = readInputLine;
    console.readSecret = readHiddenLine;
    console.caughtSignal = [] { return static_cast<int>(signalCaught); };
    console.environment = [](const char* name) { return k54::utf8Environment(name); };
    console.caughtSignalCount = [] { return static_cast<int>(signalCount); };
    console.outWasClosed = closed[1];
    console.language = k54::systemLanguage();
    return k54::ctl::runK54ctl(args, console);
}
