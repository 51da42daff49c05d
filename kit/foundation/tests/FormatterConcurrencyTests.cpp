/*
 * Uses formatters from eight threads at once and checks that no result is lost or mixed up. Each
 * test passes its loop to runTogether, which releases the threads together and joins them before
 * it returns, so the checks after it run alone. Failures inside the conversion loops are counted
 * in an atomic and checked once at the end. One test changes a shared instance and has to restore
 * it for the other tests in the program.
 */
#include <QVKit/QVDateFormatter.h>
#include <QVKit/QVNumberFormatter.h>

#include <gtest/gtest.h>

#include <atomic>
#include <barrier>
#include <set>
#include <string>
#include <thread>
#include <vector>

using namespace qv::kit;
using qv::core::Date;

namespace {

constexpr int threadCount = 8;

// Runs work(threadIndex) on threadCount threads released together.
template <class Work>
void runTogether(Work work) {
    // Must expect exactly as many arrivals as threads are started. With fewer threads, all of them
    // would wait here for ever.
    std::barrier start(threadCount);
    std::vector<std::thread> threads;
    // The index is captured by value because the loop goes on changing it; the barrier and the
    // work are captured by reference.
    for (int index = 0; index < threadCount; ++index)
        threads.emplace_back([&, index] {
            // Without this wait the first threads could be done before the last ones start, and
            // the calls would hardly overlap.
            start.arrive_and_wait();
            work(index);
        });
    // Also keeps those references valid, as no thread outlives this call.
    for (auto& thread : threads) thread.join();
}

}  // namespace

TEST(FormatterConcurrency, OneSharedDateFormatterServesManyThreads) {
    const auto formatter = QVISO8601DateFormatter::sharedDateFormatter();
    std::atomic<int> failures = 0;
    runTogether([&](int index) {
        for (int step = 0; step < 500; ++step) {
            // Each step moves by a day and a second, so both the date and the time in the text
            // change. The values are whole seconds because this format writes no fraction and the
            // date must read back equal.
            const Date date(index * 1000003.0 + step * 86401.0);
            const auto text = formatter->stringFromDate(date);
            if (formatter->dateFromString(text) != date) ++failures;
        }
    });
    EXPECT_EQ(failures, 0);
}

// Setters run while other threads convert on the same shared instance. Every text must be the
// date in one of the zones as a whole (never a formatter caught half-changed), and the run must
// be clean under ThreadSanitizer.
TEST(FormatterConcurrency, SettersMayRunWhileASharedFormatterConverts) {
    const auto formatter = QVDateFormatter::sharedDateFormatter();
    const Date date = Date::dateWithTimeIntervalSince1970(1577836800.0);
    // One text for each zone that the changer sets: GMT, Tokyo and Paris.
    const std::set<std::string> texts = {"2020-01-01 00:00:00.000 +0000", "2020-01-01 09:00:00.000 +0900",
                                         "2020-01-01 01:00:00.000 +0100"};
    // Thread 0 makes the changes, so seven threads convert.
    std::atomic<int> converting = threadCount - 1;
    std::atomic<int> failures = 0;
    runTogether([&](int index) {
        if (index == 0) {
            // The changer: time zones, whole-formatter changes, replacements and new queues,
            // until every converter is done.
            for (int round = 0; converting.load() > 0; ++round) {
                formatter->setTimeZone(round % 2 ? "Asia/Tokyo" : "GMT");
                formatter->changeFormatter([&](DateFormatter& wrapped) {
                    // The pattern writes digits only, so the change of locale adds no further text
                    // to the set above.
                    wrapped.setLocale(round % 3 ? "en_US_POSIX" : "en_GB");
                    // Rounds 0, 5, 10 and so on switch to Paris; the others keep the zone set just
                    // before.
                    wrapped.setTimeZone(round % 5 ? wrapped.timeZone() : "Europe/Paris");
                });
                // Reading a copy and setting it back are two separate steps. Nothing is lost in
                // between only because no other thread changes the formatter.
                auto settings = *formatter->formatter();
                formatter->setFormatter(std::move(settings));
                // A new queue while conversions still run on the old one.
                if (round % 7 == 0) formatter->setQueue(std::make_shared<qv::core::SerialQueue>("QVDateFormatter"));
                if (formatter->timeZone().empty()) ++failures;
            }
            return;
        }
        for (int step = 0; step < 300; ++step) {
            if (!texts.contains(formatter->stringFromDate(date))) ++failures;
            // Each text carries its own offset, so it must read as the same date whichever zone is
            // set at that moment.
            for (const auto& text : texts)
                if (formatter->dateFromString(text) != date) ++failures;
        }
        // Has to be reached by every converter, since the changer loops until the count is 0.
        --converting;
    });
    EXPECT_EQ(failures, 0);
    // Puts back the zone and locale that the table test of the shared instances expects.
    formatter->setTimeZone("GMT");
    formatter->changeFormatter([](DateFormatter& wrapped) { wrapped.setLocale("en_US_POSIX"); });
    EXPECT_EQ(formatter->stringFromDate(date), "2020-01-01 00:00:00.000 +0000");
}

TEST(FormatterConcurrency, RacingFirstUsesMakeOneQueueAndOneSharedInstance) {
    // A fresh object, so its queue has not been asked for before the threads race.
    const auto formatter = QVDateFormatter::init();
    // Each thread writes only the slot of its own index, so the vectors need no lock.
    std::vector<qv::core::SerialQueue*> queues(threadCount);
    std::vector<QVRFC1123DateFormatter*> shared(threadCount);
    runTogether([&](int index) {
        formatter->stringFromDate(Date(index));
        queues[index] = formatter->queue().get();
        shared[index] = QVRFC1123DateFormatter::sharedDateFormatter().get();
    });
    // A set drops duplicates, so size 1 means that all eight threads saw the same object.
    EXPECT_EQ(std::set(queues.begin(), queues.end()).size(), 1u);
    EXPECT_EQ(std::set(shared.begin(), shared.end()).size(), 1u);
}

TEST(FormatterConcurrency, SharedNumberFormatterServesManyThreads) {
    const auto formatter = QVNumberFormatter::sharedNumberFormatter();
    std::atomic<int> failures = 0;
    runTogether([&](int index) {
        for (int step = 0; step < 500; ++step) {
            // Gives each thread its own range, for example 30000 to 30499 for thread 3, so a
            // result taken from another thread cannot pass as right.
            const qv::core::Value number(index * 10000 + step);
            if (formatter->convertFromString(formatter->convertToString(number)) != number) ++failures;
        }
    });
    EXPECT_EQ(failures, 0);
}
