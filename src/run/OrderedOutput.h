#pragma once
// The output of tables copied at once, told in the plan's order: a table's
// lines (log, counters, its progress, its refused rows) are held until every
// table before it in the plan is done, then told in the order they came.
// What a thread working for no table tells goes out at once.
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <vector>

class TOrderedOutput {
public:
    TOrderedOutput();

    // A run of `tables` tables, in the plan's order.
    void Begin(size_t tables);
    // The calling thread works for table `table` from now on, until Done.
    void Enter(size_t table);
    // Tells f now (under this gate, one telling at a time), or holds it. A
    // table that holds kHeldMax things waits here until its turn comes: a
    // table refusing every row while the tables before it are copied keeps
    // its memory bounded.
    void Tell(const std::function<void()>& f);
    static constexpr size_t kHeldMax = 20000;
    // The calling thread's table is done: the turn passes on, and what the
    // next tables held is told.
    void Done();
    // The run's end: what is still held (tables that never reached Done,
    // tables after one that never started) is told, in order.
    void End();

private:
    void Advance();

    const uint64_t FSerial;
    std::recursive_mutex FLock;
    std::condition_variable_any FTurn;  // the head moved on
    int FTelling = 0;                   // telling under the lock: no wait there
    size_t FHead = 0;
    std::vector<std::deque<std::function<void()>>> FHeld;
    std::vector<bool> FDone;
};
