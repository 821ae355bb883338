/*
 * Runs one operation at a time on a single worker thread started at construction. run hands an
 * operation over under the mutex; serve waits for it, runs it unlocked, clears it and queues ended
 * onto the thread the runner lives in. returned waits on the same condition. After quit is set, an
 * operation already handed over still runs before join returns.
 */
#include "app/qt/OperationRunner.h"

#include <QMetaObject>
#include <stdexcept>

namespace k54 {

OperationRunner::OperationRunner() : thread_([this] { serve(); }) {}

OperationRunner::~OperationRunner() {
    {
        const std::lock_guard lock(mutex_);
        quit_ = true;
    }
    changed_.notify_all();
    thread_.join();
}

void OperationRunner::run(std::function<void()> operation) {
    {
        const std::lock_guard lock(mutex_);
        // The operation stays stored until it returns, so this throws while one is pending or
        // still running.
        if (operation_) throw std::logic_error("an operation is already running");
        operation_ = std::move(operation);
    }
    changed_.notify_all();
}

bool OperationRunner::returned(std::chrono::milliseconds wait) {
    std::unique_lock lock(mutex_);
    // With the default zero wait it only checks, without blocking.
    return changed_.wait_for(lock, wait, [this] { return !operation_; });
}

void OperationRunner::serve() {
    std::unique_lock lock(mutex_);
    for (;;) {
        changed_.wait(lock, [this] { return quit_ || operation_; });
        if (!operation_) return;  // quitting, nothing left to run
        // A copy runs while the stored one stays set, so run keeps refusing and returned keeps
        // reporting false.
        const std::function<void()> operation = operation_;
        lock.unlock();
        operation();
        lock.lock();
        // Cleared under the lock before notifying, so a waiting returned sees the end at once.
        operation_ = nullptr;
        changed_.notify_all();
        QMetaObject::invokeMethod(
            this, [this] { emit ended(); }, Qt::QueuedConnection);
    }
}

}  // namespace k54
