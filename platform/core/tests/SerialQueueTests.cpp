/*
 * Puts three synchronisation types under contention: a queue that runs work on the calling thread,
 * a slot that makes a queue on first request, and a guard that runs its body once. A shared helper
 * holds eight threads at a barrier and releases them together, so that they race for the same
 * call. Results land in locals captured by reference and are checked after the threads are joined,
 * so the final checks need no locking.
 */
#include "qv/core/SerialQueue.h"

#include <gtest/gtest.h>

#include <atomic>
#include <barrier>
#include <set>
#include <thread>
#include <vector>

namespace qv::core {
namespace {

constexpr int threadCount = 8;

template <class Work>
void runOnThreads(Work work) {
    std::barrier start(threadCount);
    std::vector<std::thread> threads;
    for (int index = 0; index < threadCount; ++index) {
        // index is copied because the loop goes on changing it; start and work can be taken by
        // reference because all threads are joined before this function returns.
        threads.emplace_back([&, index] {
            start.arrive_and_wait();
            work(index);
        });
    }
    for (auto& thread : threads) thread.join();
}

TEST(SerialQueue, WorkRunsOnTheCallerWithoutOverlapAndReturnsItsResult) {
    SerialQueue queue("org.example.queue");
    EXPECT_EQ(queue.label(), "org.example.queue");
    EXPECT_EQ(queue.sync([] { return std::this_thread::get_id(); }), std::this_thread::get_id());

    int inside = 0;
    int maximumInside = 0;
    long total = 0;  // plain ints: only the queue protects them
    runOnThreads([&](int) {
        for (int round = 0; round < 2000; ++round) {
            queue.sync([&] {
                // Overlapping work could raise inside to 2, and maximumInside would remember it
                // after the decrement.
                maximumInside = std::max(maximumInside, ++inside);
                ++total;
                --inside;
            });
        }
    });
    EXPECT_EQ(maximumInside, 1);
    EXPECT_EQ(total, threadCount * 2000L);
}

TEST(SerialQueueSlot, MakesOneQueueUnderRacingFirstUseAndCanBeReplaced) {
    SerialQueueSlot slot;
    EXPECT_EQ(slot.current(), nullptr);
    std::vector<std::shared_ptr<SerialQueue>> seen(threadCount);
    // Each thread writes only its own element of a vector sized beforehand, so seen needs no lock.
    runOnThreads([&](int index) { seen[index] = slot.get("first"); });
    for (const auto& queue : seen) EXPECT_EQ(queue, seen.front());
    EXPECT_EQ(seen.front()->label(), "first");

    auto replacement = std::make_shared<SerialQueue>("second");
    slot.set(replacement);
    EXPECT_EQ(slot.get("ignored"), replacement);
    slot.set(replacement);  // the same queue again changes nothing
    EXPECT_EQ(slot.current(), replacement);
    slot.set(nullptr);
    EXPECT_EQ(slot.get("third")->label(), "third");
}

TEST(OnceGuard, RunsOnceUnderRacingCallersAndAgainAfterAThrow) {
    OnceGuard guard;
    std::atomic<int> runs{0};
    std::atomic<int> sawDone{0};
    runOnThreads([&](int) {
        guard.run([&] {
            // The sleep keeps the winner busy while the others arrive; a run() that returned early
            // to them would let them read runs as 0.
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
            ++runs;
        });
        if (runs == 1) ++sawDone;  // losers must wait for the winner's work
    });
    EXPECT_EQ(runs, 1);
    EXPECT_EQ(sawDone, threadCount);

    OnceGuard retried;
    EXPECT_THROW(retried.run([] { throw std::runtime_error("no"); }), std::runtime_error);
    int laterRuns = 0;
    retried.run([&] { ++laterRuns; });
    EXPECT_EQ(laterRuns, 1);
}

}  // namespace
}  // namespace qv::core
