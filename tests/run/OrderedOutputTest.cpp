// The gate of what tables copied at once tell: in the plan's order, whatever
// the order they told it in; at once for a thread of no table; and a table
// held behind another waits, with its memory bounded, for its turn.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "run/OrderedOutput.h"

namespace {

struct Told {
    std::mutex m;
    std::vector<std::string> lines;
    void Add(const std::string& s) {
        std::lock_guard<std::mutex> lk(m);
        lines.push_back(s);
    }
};

TEST(OrderedOutput, TablesTellInThePlansOrder) {
    TOrderedOutput gate;
    Told told;
    gate.Begin(3);
    // Table 2 tells first, then table 1, then table 0, each on its own thread;
    // a thread of no table tells at once.
    std::thread t2([&] {
        gate.Enter(2);
        gate.Tell([&] { told.Add("2a"); });
        gate.Tell([&] { told.Add("2b"); });
        gate.Done();
    });
    t2.join();
    std::thread t1([&] {
        gate.Enter(1);
        gate.Tell([&] { told.Add("1a"); });
        gate.Done();
    });
    t1.join();
    gate.Tell([&] { told.Add("run"); });
    std::thread t0([&] {
        gate.Enter(0);
        gate.Tell([&] { told.Add("0a"); });
        gate.Done();
    });
    t0.join();
    gate.End();
    EXPECT_EQ(told.lines, (std::vector<std::string>{"run", "0a", "1a", "2a", "2b"}));
}

TEST(OrderedOutput, ATableThatNeverStartedDoesNotHoldTheOthersPastTheEnd) {
    TOrderedOutput gate;
    Told told;
    gate.Begin(3);
    std::thread t2([&] {
        gate.Enter(2);
        gate.Tell([&] { told.Add("2a"); });
        gate.Done();
    });
    t2.join();
    EXPECT_TRUE(told.lines.empty()) << "held behind tables 0 and 1";
    gate.End();  // the run stopped before tables 0 and 1 started
    EXPECT_EQ(told.lines, std::vector<std::string>{"2a"});
}

TEST(OrderedOutput, ATableHeldBehindAnotherWaitsAtItsBoundForItsTurn) {
    TOrderedOutput gate;
    Told told;
    gate.Begin(2);
    std::atomic<size_t> sent{0};
    std::thread t1([&] {
        gate.Enter(1);
        for (size_t i = 0; i < TOrderedOutput::kHeldMax + 10; ++i) {
            gate.Tell([&, i] { told.Add("1:" + std::to_string(i)); });
            ++sent;
        }
        gate.Done();
    });
    // It holds kHeldMax and then waits: table 0 is still being copied.
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (sent < TOrderedOutput::kHeldMax && std::chrono::steady_clock::now() < until)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_EQ(sent, TOrderedOutput::kHeldMax) << "it waits at its bound";
    EXPECT_TRUE(told.lines.empty());

    gate.Enter(0);
    gate.Tell([&] { told.Add("0a"); });
    gate.Done();
    t1.join();
    gate.End();
    ASSERT_EQ(told.lines.size(), TOrderedOutput::kHeldMax + 11);
    EXPECT_EQ(told.lines.front(), "0a");
    for (size_t i = 0; i < TOrderedOutput::kHeldMax + 10; ++i) ASSERT_EQ(told.lines[i + 1], "1:" + std::to_string(i));
}

}  // namespace
