// Handlers for the end-of-program signals: async-signal-safe, a byte written to
// a pipe per signal (see StopSignals.h).
#include "base/StopSignals.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>

namespace base {

namespace {

constexpr int kSignals[] = {SIGINT, SIGTERM, SIGHUP};

int gPipe[2] = {-1, -1};
std::atomic<int> gFirst{0};
// SIGHUP ignored when the program started (nohup) stays ignored. SIGINT and
// SIGTERM are always taken: a shell starts a background job with SIGINT
// ignored, and a job stopped with Ctrl-C or kill must still stop cleanly.
bool gIgnored[NSIG] = {};

void OnStopSignal(int signal) {
    const int saved = errno;
    int expected = 0;
    if (!gFirst.compare_exchange_strong(expected, signal)) {
        // A stop is already under way: the second request is not to wait for it.
        EndBySignal(signal);
    }
    const unsigned char byte = static_cast<unsigned char>(signal);
    ssize_t w;
    do {
        w = ::write(gPipe[1], &byte, 1);
    } while (w < 0 && errno == EINTR);
    errno = saved;
}

void Install(int signal) {
    struct sigaction act {};
    act.sa_handler = gIgnored[signal] ? SIG_IGN : OnStopSignal;
    sigemptyset(&act.sa_mask);
    act.sa_flags = SA_RESTART;
    ::sigaction(signal, &act, nullptr);
}

}  // namespace

int InstallStopSignals() {
    if (gPipe[0] >= 0) return gPipe[0];
    if (::pipe2(gPipe, O_CLOEXEC | O_NONBLOCK) != 0) {
        gPipe[0] = gPipe[1] = -1;
        return -1;
    }
    for (int s : kSignals) {
        struct sigaction old {};
        ::sigaction(s, nullptr, &old);
        gIgnored[s] = s == SIGHUP && old.sa_handler == SIG_IGN;
        Install(s);
    }
    return gPipe[0];
}

void ReclaimStopSignals() {
    if (gPipe[0] < 0) return;
    for (int s : kSignals) {
        struct sigaction now {};
        ::sigaction(s, nullptr, &now);
        const bool ours = gIgnored[s] ? now.sa_handler == SIG_IGN
                                      : !(now.sa_flags & SA_SIGINFO) && now.sa_handler == OnStopSignal;
        if (!ours) Install(s);
    }
}

int TakeStopSignal() {
    if (gPipe[0] < 0) return 0;
    unsigned char byte = 0;
    ssize_t r;
    do {
        r = ::read(gPipe[0], &byte, 1);
    } while (r < 0 && errno == EINTR);
    return r == 1 ? byte : 0;
}

int ReceivedStopSignal() { return gFirst.load(); }

// Only async-signal-safe calls: the handler ends the process with it too, while
// the signal is blocked for that handler (hence the unblock).
void EndBySignal(int signal) {
    struct sigaction act {};
    act.sa_handler = SIG_DFL;
    sigemptyset(&act.sa_mask);
    ::sigaction(signal, &act, nullptr);
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, signal);
    ::pthread_sigmask(SIG_UNBLOCK, &set, nullptr);
    ::raise(signal);
    ::_exit(128 + signal);
}

const char* StopSignalName(int signal) {
    switch (signal) {
    case SIGINT: return "SIGINT";
    case SIGTERM: return "SIGTERM";
    case SIGHUP: return "SIGHUP";
    default: return "?";
    }
}

}  // namespace base
