#pragma once
// Jobs run one after another, in the order started, on a thread of their own
// kept for the next jobs: the writer that sends batches of rows while the
// caller reads the next ones.
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <exception>
#include <functional>
#include <mutex>
#include <thread>

namespace base {

class TBackgroundJob {
public:
    TBackgroundJob() = default;
    ~TBackgroundJob();  // waits for every job started, and ends the thread
    TBackgroundJob(const TBackgroundJob&) = delete;
    TBackgroundJob& operator=(const TBackgroundJob&) = delete;

    // Queues the job behind those started before it and not yet waited for:
    // the thread goes from one to the next without waiting for the caller.
    void Start(std::function<void()> job);
    // Waits for the oldest job not yet waited for; rethrows what it threw.
    // Returns at once when none is left.
    void Wait();
    // Jobs started and not yet waited for.
    bool Busy() const;
    size_t Started() const;

private:
    struct Job {
        std::function<void()> run;
        bool done = false;
        std::exception_ptr failure;
    };
    void Loop();

    std::thread FThread;
    mutable std::mutex FMutex;
    std::condition_variable FChanged;
    std::deque<Job> FJobs;  // not yet waited for, oldest first
    size_t FNext = 0;       // the first of FJobs not yet run
    bool FQuit = false;
};

}  // namespace base
