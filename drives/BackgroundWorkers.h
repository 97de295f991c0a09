#pragma once
// Threads for one kind of background job of a window, the newest of which counts: a new
// job cancels the one before and never waits for it. Cancelled jobs end on their own;
// the set joins them only when it is destroyed, so a job may post to its owner for as
// long as it runs.

#include <atomic>
#include <functional>
#include <memory>
#include <thread>
#include <vector>

namespace tvx::drives {

class BackgroundWorkers {
public:
    BackgroundWorkers() = default;
    BackgroundWorkers(const BackgroundWorkers&) = delete;
    BackgroundWorkers& operator=(const BackgroundWorkers&) = delete;
    ~BackgroundWorkers();

    // Cancels the current job and runs job on a thread of its own; job watches the flag.
    void start(std::function<void(const std::atomic_bool& cancelled)> job);
    void cancelCurrent();
    // Jobs whose thread has not returned yet, cancelled ones included.
    int running() const;

private:
    struct Worker {
        std::thread thread;
        std::shared_ptr<std::atomic_bool> cancel;
        std::shared_ptr<std::atomic_bool> ended;
    };
    void joinEnded();

    std::vector<Worker> mWorkers; // the last one is the current job's
};

} // namespace tvx::drives
