/*
 * Two threads increment a plain counter 100000 times each through the queue; overlapping
 * increments could lose updates and miss 200000.
 */
#include <gtest/gtest.h>

#include <thread>

#include "filesystem/SerialQueue.h"

namespace {

TEST(SerialQueue, RunsWorkFromManyThreadsOneAtATime) {
    auto queue = filesystem::SerialQueue::create("controlQ");
    ASSERT_TRUE(queue);
    EXPECT_EQ(queue->label(), "controlQ");
    long counter = 0;  // plain on purpose: only the queue keeps the threads apart
    auto work = [&] {
        for (int i = 0; i < 100000; ++i) {
            queue->sync([&] { ++counter; });
        }
    };
    std::thread a(work), b(work);
    a.join();
    b.join();
    EXPECT_EQ(counter, 200000);
    // sync also hands back what its callable returns.
    EXPECT_EQ(queue->sync([&] { return counter * 2; }), 400000);
}

}  // namespace
