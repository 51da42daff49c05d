#include <QVKit/QVDateFormatter.h>
#include <QVKit/QVNumberFormatter.h>

#include <gtest/gtest.h>

#include <atomic>
#include <barrier>
#include <set>
#include <thread>
#include <vector>

using namespace qv::kit;
using qv::core::Date;

namespace {

constexpr int threadCount = 8;

// Runs work(threadIndex) on threadCount threads released together.
template <class Work>
void runTogether(Work work) {
    std::barrier start(threadCount);
    std::vector<std::thread> threads;
    for (int index = 0; index < threadCount; ++index)
        threads.emplace_back([&, index] {
            start.arrive_and_wait();
            work(index);
        });
    for (auto& thread : threads) thread.join();
}

}  // namespace

TEST(FormatterConcurrency, OneSharedDateFormatterServesManyThreads) {
    const auto formatter = QVISO8601DateFormatter::sharedDateFormatter();
    std::atomic<int> failures = 0;
    runTogether([&](int index) {
        for (int step = 0; step < 500; ++step) {
            const Date date(index * 1000003.0 + step * 86401.0);
            const auto text = formatter->stringFromDate(date);
            if (formatter->dateFromString(text) != date) ++failures;
        }
    });
    EXPECT_EQ(failures, 0);
}

TEST(FormatterConcurrency, RacingFirstUsesMakeOneQueueAndOneSharedInstance) {
    const auto formatter = QVDateFormatter::init();
    std::vector<qv::core::SerialQueue*> queues(threadCount);
    std::vector<QVRFC1123DateFormatter*> shared(threadCount);
    runTogether([&](int index) {
        formatter->stringFromDate(Date(index));
        queues[index] = formatter->queue().get();
        shared[index] = QVRFC1123DateFormatter::sharedDateFormatter().get();
    });
    EXPECT_EQ(std::set(queues.begin(), queues.end()).size(), 1u);
    EXPECT_EQ(std::set(shared.begin(), shared.end()).size(), 1u);
}

TEST(FormatterConcurrency, SharedNumberFormatterServesManyThreads) {
    const auto formatter = QVNumberFormatter::sharedNumberFormatter();
    std::atomic<int> failures = 0;
    runTogether([&](int index) {
        for (int step = 0; step < 500; ++step) {
            const qv::core::Value number(index * 10000 + step);
            if (formatter->convertFromString(formatter->convertToString(number)) != number) ++failures;
        }
    });
    EXPECT_EQ(failures, 0);
}
