#include "base/BackgroundJob.h"

#include <stdexcept>
#include <utility>

namespace base {

TBackgroundJob::~TBackgroundJob() {
    {
        std::unique_lock<std::mutex> lock(FMutex);
        FChanged.wait(lock, [this] { return !FBusy; });
        FQuit = true;
    }
    FChanged.notify_all();
    if (FThread.joinable()) FThread.join();
}

void TBackgroundJob::Start(std::function<void()> job) {
    {
        std::lock_guard<std::mutex> lock(FMutex);
        if (FBusy) throw std::logic_error("a background job is still running");
        FJob = std::move(job);
        FFailure = nullptr;
        FBusy = true;
        // Made on the first job: most objects that could have a writer never need one.
        if (!FThread.joinable()) FThread = std::thread([this] { Loop(); });
    }
    FChanged.notify_all();
}

void TBackgroundJob::Wait() {
    std::exception_ptr failure;
    {
        std::unique_lock<std::mutex> lock(FMutex);
        FChanged.wait(lock, [this] { return !FBusy; });
        failure = std::exchange(FFailure, nullptr);
    }
    if (failure) std::rethrow_exception(failure);
}

bool TBackgroundJob::Busy() const {
    std::lock_guard<std::mutex> lock(FMutex);
    return FBusy;
}

void TBackgroundJob::Loop() {
    std::unique_lock<std::mutex> lock(FMutex);
    for (;;) {
        FChanged.wait(lock, [this] { return FQuit || (FBusy && FJob); });
        if (FQuit) return;
        std::function<void()> job = std::move(FJob);
        FJob = nullptr;
        lock.unlock();
        std::exception_ptr failure;
        try {
            job();
        } catch (...) {
            failure = std::current_exception();
        }
        lock.lock();
        FFailure = failure;
        FBusy = false;
        FChanged.notify_all();
    }
}

}  // namespace base
