/*
 * Tests how MainQueue hands work to the main thread. Queued work runs when the main loop turns,
 * which the tests do by hand with runPending, and they expect to be started on the main thread
 * themselves.
 */
#include "qv/foundation/MainQueue.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

namespace qv::foundation {
namespace {

TEST(MainQueue, TellsTheMainThreadFromOthers) {
    EXPECT_TRUE(MainQueue::isMainThread());
    bool onMain = true;
    std::thread([&] { onMain = MainQueue::isMainThread(); }).join();
    EXPECT_FALSE(onMain);
}

TEST(MainQueue, AsyncWorkRunsLaterInOrderOnTheMainThread) {
    std::vector<int> order;
    MainQueue::async([&] { order.push_back(1); });
    MainQueue::async([&] { order.push_back(2); });
    EXPECT_TRUE(order.empty());  // never at once, even from the main thread
    // Joined before the loop turns, so the third item is surely queued behind the first two. A -3
    // would show that it ran on the wrong thread.
    std::thread([&] { MainQueue::async([&] { order.push_back(MainQueue::isMainThread() ? 3 : -3); }); }).join();
    MainQueue::runPending();
    EXPECT_EQ(order, (std::vector<int>{1, 2, 3}));
}

TEST(MainQueue, SyncFromAnotherThreadWaitsForTheMainLoop) {
    std::atomic<bool> returned{false};
    bool ranOnMain = false;
    std::thread worker([&] {
        MainQueue::sync([&] { ranOnMain = MainQueue::isMainThread(); });
        returned = true;
    });
    // The worker cannot return before the main thread turns its loop.
    while (!returned) {
        MainQueue::runPending();
        std::this_thread::yield();
    }
    // Joining before the loop above would deadlock, with each thread waiting for the other.
    worker.join();
    EXPECT_TRUE(ranOnMain);
}

TEST(MainQueue, SyncOnTheMainThreadRunsAtOnce) {
    int runs = 0;
    MainQueue::sync([&] { ++runs; });
    EXPECT_EQ(runs, 1);
    // Zero means that sync queued nothing.
    EXPECT_EQ(MainQueue::runPending(), 0);
}

}  // namespace
}  // namespace qv::foundation
