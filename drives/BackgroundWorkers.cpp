/*
 * Runs jobs on threads of their own, asking the latest one to stop when a new one starts. A job
 * shares two flags with its Worker: one asks it to stop, the other tells that it has ended.
 */
#include "drives/BackgroundWorkers.h"

#include <algorithm>

namespace tvx::drives {

BackgroundWorkers::~BackgroundWorkers()
{
    // All flags are raised before the first join, so the jobs wind down side by side; one that
    // ignores its flag blocks here.
    for (Worker& worker : mWorkers)
        worker.cancel->store(true);
    for (Worker& worker : mWorkers)
        if (worker.thread.joinable())
            worker.thread.join();
}

void BackgroundWorkers::joinEnded()
{
    // An ended job has only its return left: joining it costs nothing.
    auto ended = std::stable_partition(mWorkers.begin(), mWorkers.end(),
                                       [](const Worker& worker) { return !worker.ended->load(); });
    for (auto it = ended; it != mWorkers.end(); ++it)
        if (it->thread.joinable())
            it->thread.join();
    mWorkers.erase(ended, mWorkers.end());
}

void BackgroundWorkers::start(std::function<void(const std::atomic_bool& cancelled)> job)
{
    cancelCurrent();
    // Cancelled jobs that are still winding down stay listed, so start does not wait for them.
    joinEnded();
    auto cancel = std::make_shared<std::atomic_bool>(false);
    auto ended = std::make_shared<std::atomic_bool>(false);
    std::thread thread([job = std::move(job), cancel, ended] {
        job(*cancel);
        ended->store(true);
    });
    mWorkers.push_back(Worker{std::move(thread), std::move(cancel), std::move(ended)});
}

void BackgroundWorkers::cancelCurrent()
{
    if (!mWorkers.empty())
        mWorkers.back().cancel->store(true);
}

int BackgroundWorkers::running() const
{
    return int(std::count_if(mWorkers.begin(), mWorkers.end(),
                             [](const Worker& worker) { return !worker.ended->load(); }));
}

} // namespace tvx::drives
