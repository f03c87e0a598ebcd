#include "base/BackgroundJob.h"

#include <utility>

namespace base {

TBackgroundJob::~TBackgroundJob() {
    {
        std::unique_lock<std::mutex> lock(FMutex);
        FChanged.wait(lock, [this] { return FNext == FJobs.size(); });
        FQuit = true;
    }
    FChanged.notify_all();
    if (FThread.joinable()) FThread.join();
}

void TBackgroundJob::Start(std::function<void()> job) {
    {
        std::lock_guard<std::mutex> lock(FMutex);
        FJobs.push_back(Job{std::move(job), false, nullptr});
        // Made on the first job: most objects that could have a writer never need one.
        if (!FThread.joinable()) FThread = std::thread([this] { Loop(); });
    }
    FChanged.notify_all();
}

void TBackgroundJob::Wait() {
    std::exception_ptr failure;
    {
        std::unique_lock<std::mutex> lock(FMutex);
        if (FJobs.empty()) return;
        FChanged.wait(lock, [this] { return FJobs.front().done; });
        failure = std::move(FJobs.front().failure);
        FJobs.pop_front();
        --FNext;
    }
    if (failure) std::rethrow_exception(failure);
}

bool TBackgroundJob::Busy() const { return Started() > 0; }

size_t TBackgroundJob::Started() const {
    std::lock_guard<std::mutex> lock(FMutex);
    return FJobs.size();
}

void TBackgroundJob::Loop() {
    std::unique_lock<std::mutex> lock(FMutex);
    for (;;) {
        FChanged.wait(lock, [this] { return FQuit || FNext < FJobs.size(); });
        if (FNext == FJobs.size()) return;  // asked to quit, nothing left to run
        std::function<void()> job = std::move(FJobs[FNext].run);
        lock.unlock();
        std::exception_ptr failure;
        try {
            job();
        } catch (...) {
            failure = std::current_exception();
        }
        job = nullptr;  // what the job holds goes before the caller hears it is done
        lock.lock();
        // FNext still names this job: Wait removes only jobs that are done.
        FJobs[FNext].done = true;
        FJobs[FNext].failure = failure;
        ++FNext;
        FChanged.notify_all();
    }
}

}  // namespace base
