#pragma once
// The window's operations on a thread of their own, one at a time, so that the window's thread never
// waits on the line. The window hands an operation over and learns, on its own thread, that it has ended;
// it never blocks on the operation thread. What an operation does to the window it carries to the
// window's thread (QtForm).
#include <QObject>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>

namespace k54 {

class OperationRunner final : public QObject {
    Q_OBJECT
public:
    OperationRunner();
    // Waits for the operation in progress; the window gives it up first (and keeps serving its carried
    // calls) so that it ends at once.
    ~OperationRunner() override;
    OperationRunner(const OperationRunner&) = delete;
    OperationRunner& operator=(const OperationRunner&) = delete;

    // Starts the operation on the operation thread; one must not be running.
    void run(std::function<void()> operation);
    // Whether the operation has returned, waiting at most `wait` for it.
    bool returned(std::chrono::milliseconds wait = std::chrono::milliseconds::zero());

signals:
    // On the window's thread, once the operation has returned.
    void ended();

private:
    void serve();

    std::mutex mutex_;
    std::condition_variable changed_;
    std::function<void()> operation_;  // the one given and not yet returned
    bool quit_ = false;
    std::thread thread_;
};

}  // namespace k54
