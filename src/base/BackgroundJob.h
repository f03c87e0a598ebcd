#pragma once
// One job at a time on a thread of its own, kept for the next job: the
// writer that sends a batch of rows while the caller reads the next one.
#include <condition_variable>
#include <exception>
#include <functional>
#include <mutex>
#include <thread>

namespace base {

class TBackgroundJob {
public:
    TBackgroundJob() = default;
    ~TBackgroundJob();  // waits for the job running, if any, and ends the thread
    TBackgroundJob(const TBackgroundJob&) = delete;
    TBackgroundJob& operator=(const TBackgroundJob&) = delete;

    // Starts the job; the previous one must have been waited for.
    void Start(std::function<void()> job);
    // Waits for the job started last; rethrows what it threw. Returns at once
    // when none is running.
    void Wait();
    bool Busy() const;

private:
    void Loop();

    std::thread FThread;
    mutable std::mutex FMutex;
    std::condition_variable FChanged;
    std::function<void()> FJob;
    std::exception_ptr FFailure;
    bool FBusy = false;
    bool FQuit = false;
};

}  // namespace base
