/*
 * Starts a program as a child process with its standard output on a pipe and its standard error in
 * a file. Tests can then read that output line by line or all at once, signal the child and wait
 * for its exit, each within a deadline. Reads go through fillBuffer, which polls the pipe and
 * appends to one buffer that readLine cuts at newlines and readRest empties. waitExit reaps the
 * child with waitpid and keeps its status, and the destructor kills and reaps a child still
 * running. runProgram wraps a whole run; standardDescriptorsOf checks another process's first
 * three descriptors.
 */
#include "tests/support/ChildProcess.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <thread>
#include <utility>

#include "tests/support/ScratchDir.h"

// The calling process's environment, passed to posix_spawn as it stands.
extern char** environ;

namespace k54::test {

namespace {

using Clock = std::chrono::steady_clock;
constexpr std::size_t kReadChunk = 4096;

[[noreturn]] void fail(const std::string& what, int error) {
    throw std::runtime_error(what + ": " + std::strerror(error));
}

// Time left for poll, rounded up so a wait never ends before the deadline, and 0 once the deadline
// has passed: 1.2 ms left gives 2.
int millisecondsUntil(Clock::time_point deadline) {
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now());
    return static_cast<int>(std::max<std::chrono::milliseconds::rep>(left.count(), 0));
}

// The program name followed by the arguments, as posix_spawn wants them; points into `words`.
std::vector<char*> argumentVector(std::vector<std::string>& words) {
    std::vector<char*> argv;
    for (std::string& word : words) argv.push_back(word.data());
    // posix_spawn needs the list ended by a null pointer. The pointers stay valid only while
    // `words` lives unchanged.
    argv.push_back(nullptr);
    return argv;
}

// Owns one posix_spawn file-actions object: it is set up on construction, destroyed at scope exit
// and cannot be copied.
class SpawnActions {
public:
    SpawnActions() { posix_spawn_file_actions_init(&actions_); }
    ~SpawnActions() { posix_spawn_file_actions_destroy(&actions_); }
    SpawnActions(const SpawnActions&) = delete;
    SpawnActions& operator=(const SpawnActions&) = delete;
    posix_spawn_file_actions_t* get() { return &actions_; }

private:
    posix_spawn_file_actions_t actions_{};
};

// Gives the exit code of a normal exit, 128 plus the signal number for a killed child (SIGKILL
// gives 137), and -1 otherwise.
int exitStatusOf(int waitStatus) {
    if (WIFEXITED(waitStatus)) return WEXITSTATUS(waitStatus);
    if (WIFSIGNALED(waitStatus)) return 128 + WTERMSIG(waitStatus);
    return -1;
}

std::string fileText(const std::filesystem::path& path) {
    std::ifstream file(path);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

}  // namespace

ChildProcess::ChildProcess(const std::string& program, const std::vector<std::string>& args,
                           const std::string& stderrPath) {
    std::array<int, 2> pipeFds{-1, -1};
    // O_CLOEXEC keeps both pipe ends out of the program. The dup2 action below gives the child a
    // fresh descriptor 1 without that flag.
    if (::pipe2(pipeFds.data(), O_CLOEXEC) != 0) fail("cannot make a pipe", errno);
    SpawnActions actions;
    posix_spawn_file_actions_adddup2(actions.get(), pipeFds[1], STDOUT_FILENO);
    posix_spawn_file_actions_addopen(actions.get(), STDERR_FILENO, stderrPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                     0600);
    std::vector<std::string> words{program};
    words.insert(words.end(), args.begin(), args.end());
    const std::vector<char*> argv = argumentVector(words);
    // posix_spawn returns an error number instead of setting errno. The write end is closed right
    // after in either case, so the read end sees end of file once the child's copies close.
    const int spawned = ::posix_spawn(&pid_, program.c_str(), actions.get(), nullptr, argv.data(), environ);
    ::close(pipeFds[1]);
    stdoutFd_ = pipeFds[0];
    if (spawned != 0) {
        ::close(stdoutFd_);
        fail("cannot start " + program, spawned);
    }
    // A process descriptor lets waitExit() wait for the end with poll(); glibc 2.36 declares
    // pidfd_open without C linkage, so the system call is made directly.
    pidFd_ = static_cast<int>(::syscall(SYS_pidfd_open, pid_, 0));
}

ChildProcess::~ChildProcess() {
    // A child still running is killed and reaped, with up to 5 s for waitExit.
    if (running()) {
        sendSignal(SIGKILL);
        waitExit(std::chrono::seconds(5));
    }
    if (pidFd_ >= 0) ::close(pidFd_);
    ::close(stdoutFd_);
}

// Returns true after appending one chunk of up to kReadChunk bytes, and false on timeout or once
// output has ended. End of file, or a read or poll error other than EINTR, marks the output ended
// for good.
bool ChildProcess::fillBuffer(Clock::time_point deadline) {
    while (!outputEnded_) {
        pollfd readable{stdoutFd_, POLLIN, 0};
        const int ready = ::poll(&readable, 1, millisecondsUntil(deadline));
        if (ready == 0) return false;
        if (ready < 0 && errno == EINTR) continue;
        std::string chunk(kReadChunk, '\0');
        const ssize_t count = ready > 0 ? ::read(stdoutFd_, chunk.data(), chunk.size()) : -1;
        if (count > 0) {
            buffered_.append(chunk, 0, static_cast<std::size_t>(count));
            return true;
        }
        if (count < 0 && errno == EINTR) continue;
        outputEnded_ = true;
    }
    return false;
}

// Returns one line without its newline. A last line with no newline stays in the buffer; readRest
// returns it.
std::optional<std::string> ChildProcess::readLine(std::chrono::milliseconds timeout) {
    const auto deadline = Clock::now() + timeout;
    for (;;) {
        const auto end = buffered_.find('\n');
        if (end != std::string::npos) {
            std::string line = buffered_.substr(0, end);
            buffered_.erase(0, end + 1);
            return line;
        }
        if (!fillBuffer(deadline)) return std::nullopt;
    }
}

std::string ChildProcess::readRest(std::chrono::milliseconds timeout) {
    const auto deadline = Clock::now() + timeout;
    while (!outputEnded_ && Clock::now() < deadline) fillBuffer(deadline);
    // Returns everything read so far and empties the buffer, whether or not output ended before
    // the deadline.
    return std::exchange(buffered_, {});
}

void ChildProcess::sendSignal(int signalNumber) {
    if (running()) ::kill(pid_, signalNumber);
}

std::optional<int> ChildProcess::waitExit(std::chrono::milliseconds timeout) {
    // The reaped status is kept, because waitpid reports the child only once.
    if (exitStatus_) return exitStatus_;
    const auto deadline = Clock::now() + timeout;
    for (;;) {
        int status = 0;
        if (::waitpid(pid_, &status, WNOHANG) == pid_) {
            exitStatus_ = exitStatusOf(status);
            return exitStatus_;
        }
        if (Clock::now() >= deadline) return std::nullopt;
        // Returns when the child ends or the deadline passes; waitpid is then tried again.
        waitForEnd(deadline);
    }
}

void ChildProcess::waitForEnd(Clock::time_point deadline) const {
    if (pidFd_ >= 0) {
        pollfd ended{pidFd_, POLLIN, 0};
        ::poll(&ended, 1, millisecondsUntil(deadline));
        return;
    }
    // No process descriptor (an old kernel): look again shortly.
    std::this_thread::sleep_for(std::min<Clock::duration>(deadline - Clock::now(), std::chrono::milliseconds(5)));
}

// Output is read until it ends or the timeout passes, then the exit gets a timeout of its own. The
// child lives in an inner scope so it is destroyed, and killed if still running, before standard
// error is read. An exit status of -1 means the program did not exit within the timeout.
ProgramResult runProgram(const std::string& program, const std::vector<std::string>& args,
                         std::chrono::milliseconds timeout) {
    const ScratchDir dir("k54-run-");
    const auto errPath = dir.path() / "stderr";
    ProgramResult result;
    {
        ChildProcess child(program, args, errPath.string());
        result.out = child.readRest(timeout);
        result.exitStatus = child.waitExit(timeout).value_or(-1);
    }
    result.err = fileText(errPath);
    return result;
}

// Reads the /proc links of descriptors 0-2, retrying every 5 ms until all three can be read or the
// deadline passes. If any link can't be read, the whole try starts over.
std::optional<std::vector<std::string>> standardDescriptorsOf(pid_t pid, std::chrono::milliseconds timeout) {
    const auto deadline = Clock::now() + timeout;
    const std::filesystem::path fds = std::filesystem::path("/proc") / std::to_string(pid) / "fd";
    for (;;) {
        std::vector<std::string> targets;
        std::error_code error;
        for (int fd = 0; fd < 3; ++fd) {
            const auto target = std::filesystem::read_symlink(fds / std::to_string(fd), error);
            if (error) break;
            targets.push_back(target.string());
        }
        if (targets.size() == 3) return targets;
        if (Clock::now() >= deadline) return std::nullopt;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
}

}  // namespace k54::test
