/*
 * Puts the output of tables copied at the same time into plan order. Begin gives each table a
 * queue of held callbacks and a done flag. Each worker thread calls Enter for its table. Tell
 * either runs a callback at once or queues it. Done and End move the head forward, running queued
 * callbacks in order. One recursive mutex guards all the state, so a callback run under it can
 * call Tell again.
 */
#include "run/OrderedOutput.h"

#include <atomic>

namespace {
// Each gate gets its own serial, so a thread's thread-local table from another gate's Enter never
// counts here.
std::atomic<uint64_t> gSerials{0};
// The table the thread works for, in the gate of that serial.
thread_local uint64_t tSerial = 0;
thread_local size_t tTable = 0;
}  // namespace

TOrderedOutput::TOrderedOutput() : FSerial(++gSerials) {}

void TOrderedOutput::Begin(size_t tables) {
    std::lock_guard<std::recursive_mutex> lock(FLock);
    FHead = 0;
    FHeld.assign(tables, {});
    FDone.assign(tables, false);
}

void TOrderedOutput::Enter(size_t table) {
    tSerial = FSerial;
    tTable = table;
}

void TOrderedOutput::Tell(const std::function<void()>& f) {
    std::unique_lock<std::recursive_mutex> lock(FLock);
    const auto now = [&] { return tSerial != FSerial || tTable >= FHeld.size() || tTable <= FHead; };
    // The wait is skipped while a telling runs under the lock, since that thread holds the mutex
    // the others need.
    if (!now() && FTelling == 0 && FHeld[tTable].size() >= kHeldMax) FTurn.wait(lock, now);
    if (now()) {
        ++FTelling;
        try {
            f();
        } catch (...) {
            --FTelling;
            throw;
        }
        --FTelling;
        return;
    }
    FHeld[tTable].push_back(f);
}

void TOrderedOutput::Done() {
    if (tSerial != FSerial) return;
    tSerial = 0;
    std::lock_guard<std::recursive_mutex> lock(FLock);
    if (tTable < FDone.size()) FDone[tTable] = true;
    Advance();
}

void TOrderedOutput::End() {
    std::lock_guard<std::recursive_mutex> lock(FLock);
    for (size_t i = 0; i < FDone.size(); ++i) FDone[i] = true;
    Advance();
}

void TOrderedOutput::Advance() {
    // The first table not done tells what it held; it tells the rest itself.
    ++FTelling;
    while (FHead < FHeld.size()) {
        std::deque<std::function<void()>> held;
        held.swap(FHeld[FHead]);
        for (const auto& f : held) f();
        if (!FDone[FHead]) break;
        ++FHead;
    }
    --FTelling;
    FTurn.notify_all();
}
