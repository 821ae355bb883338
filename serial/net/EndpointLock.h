#pragma once

// One network port held by one program at a time, as a serial port is: a second window or k54ctl on
// the same host and TCP port is refused with the holder's process id. (A device server in raw mode
// takes any number of clients and mixes their bytes on the one line, so the refusal is ours to make.)
// POSIX: a lock file of the serial convention, LCK..k54-net_<host>_<port>, in the system's lock folder;
// Windows: a file in the temporary folder that its holder keeps open for itself.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

namespace k54 {

class EndpointLock {
public:
    EndpointLock();
    ~EndpointLock();
    EndpointLock(const EndpointLock&) = delete;
    EndpointLock& operator=(const EndpointLock&) = delete;

    // Holds the endpoint ("192.0.2.10:4001"); false when a live process holds it (holder() tells
    // which). Where no lock can be kept at all, the endpoint is taken without one.
    bool acquire(const std::string& endpoint);
    void release();
    std::optional<int64_t> holder() const { return holder_; }
    std::string holderName() const { return holderName_; }

private:
    struct Native;
    std::unique_ptr<Native> native_;
    std::optional<int64_t> holder_;
    std::string holderName_;
};

// The endpoint as a part of a file name: every character but letters, digits, '.' and '-' becomes '_'.
std::string endpointFileName(const std::string& endpoint);

}  // namespace k54
