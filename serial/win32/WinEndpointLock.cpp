/*
 * Keeps a network endpoint exclusive on Windows with a temp-folder file that the holder keeps open
 * for writing with delete-on-close. Another acquirer's CREATE_ALWAYS then fails with a sharing
 * violation, and it reads the holder's pid from the file.
 */
#include "serial/net/EndpointLock.h"

#include "serial/win32/UniqueHandle.h"

#include <windows.h>

#include <charconv>
#include <string>

namespace k54 {

namespace {

std::wstring lockPath(const std::string& endpoint) {
    std::wstring folder(MAX_PATH + 1, L'\0');
    // When the buffer is too small, GetTempPathW returns the size it needs, which is larger than
    // the buffer; the folder then becomes empty and the name is relative to the current directory.
    const DWORD length = ::GetTempPathW(static_cast<DWORD>(folder.size()), folder.data());
    folder.resize(length > folder.size() ? 0 : length);
    const std::string name = "k54-net_" + endpointFileName(endpoint) + ".lock";
    return folder + std::wstring(name.begin(), name.end());
}

// The process id the holder wrote into its lock file; nothing when it cannot be read.
std::optional<int64_t> holderOf(const std::wstring& path) {
    UniqueHandle file(::CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                    nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file.valid()) return std::nullopt;
    // Up to 32 bytes are read, and from_chars takes the leading decimal digits: "1234" gives 1234,
    // while empty or non-numeric text, or 0, gives nothing.
    std::string text(32, '\0');
    DWORD got = 0;
    if (!::ReadFile(file.get(), text.data(), static_cast<DWORD>(text.size()), &got, nullptr)) return std::nullopt;
    int64_t pid = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + got, pid);
    if (error != std::errc{} || pid <= 0) return std::nullopt;
    return pid;
}

}  // namespace

struct EndpointLock::Native {
    UniqueHandle file;
};

EndpointLock::EndpointLock() : native_(std::make_unique<Native>()) {}

EndpointLock::~EndpointLock() = default;

bool EndpointLock::acquire(const std::string& endpoint) {
    release();
    holder_.reset();
    holderName_.clear();
    const std::wstring path = lockPath(endpoint);
    // Kept open for writing by its holder alone, and gone when the holder closes it or ends.
    UniqueHandle file(::CreateFileW(path.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_DELETE, nullptr,
                                    CREATE_ALWAYS, FILE_ATTRIBUTE_TEMPORARY | FILE_FLAG_DELETE_ON_CLOSE, nullptr));
    if (!file.valid()) {
        // Any other failure, such as a folder that cannot be written, counts as unlockable and
        // returns true, like the POSIX notLockable.
        if (::GetLastError() != ERROR_SHARING_VIOLATION) return true;  // no lock can be kept: go on without
        // holder_ stays empty when the pid cannot be read, and holderName_ is never filled on this
        // side.
        holder_ = holderOf(path);
        return false;
    }
    const std::string pid = std::to_string(::GetCurrentProcessId());
    DWORD written = 0;
    // Write results are ignored: the open handle is the lock itself, and the pid only serves to
    // name the holder.
    static_cast<void>(::WriteFile(file.get(), pid.data(), static_cast<DWORD>(pid.size()), &written, nullptr));
    static_cast<void>(::FlushFileBuffers(file.get()));
    native_->file = std::move(file);
    return true;
}

void EndpointLock::release() {
    // Dropping the handle ends the lock, since the file is deleted once its last handle closes.
    native_->file = UniqueHandle();
}

}  // namespace k54
