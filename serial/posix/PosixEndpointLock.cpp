/*
 * Guards a network endpoint with the serial lock-file scheme, under an "LCK..k54-net_" name in the
 * default lock folder.
 */
#include "serial/net/EndpointLock.h"

#include "serial/posix/DeviceLock.h"

namespace k54 {

struct EndpointLock::Native {
    DeviceLock lock;
};

EndpointLock::EndpointLock() : native_(std::make_unique<Native>()) {}

EndpointLock::~EndpointLock() = default;

bool EndpointLock::acquire(const std::string& endpoint) {
    holder_.reset();
    holderName_.clear();
    const auto outcome = native_->lock.acquireNamed(defaultLockFolder(), "LCK..k54-net_" + endpointFileName(endpoint));
    // Both locked and notLockable count as success; only a live holder refuses, and then its pid
    // and command name are kept.
    if (outcome != DeviceLock::Outcome::heldByAnother) return true;
    if (const auto pid = native_->lock.holder()) {
        holder_ = *pid;
        holderName_ = processName(*pid);
    }
    return false;
}

void EndpointLock::release() {
    native_->lock.release();
}

}  // namespace k54
