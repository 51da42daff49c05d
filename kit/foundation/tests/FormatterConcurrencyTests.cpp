#include <QVKit/QVDateFormatter.h>
#include <QVKit/QVNumberFormatter.h>

#include <gtest/gtest.h>

#include <atomic>
#include <barrier>
#include <charconv>
#include <chrono>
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

// Raises counter to at least value.
void raiseTo(std::atomic<int>& counter, int value) {
    for (int seen = counter.load(); seen < value && !counter.compare_exchange_weak(seen, value);) {}
}

// Changes numbered in the order they are made, and the highest whose call has returned: a
// conversion that starts after change n returned must show change n or a later one, never
// an earlier one (a replica that missed a change) and never one not made yet.
struct NumberedChanges {
    std::atomic<int> made = 0;      // counted up inside the change, under the formatter's lock
    std::atomic<int> returned = 0;  // raised once the changing call has returned
    std::atomic<int> converters = threadCount - changerCount;
    std::atomic<int> stale = 0, conversions = 0;

    static constexpr int changerCount = 2;

    // A changer's loop until the converters are done: change(takeNumber) makes one change on the
    // formatter and calls takeNumber() inside it for the change's number. Between changes the
    // changer sleeps a little, so that some conversions find their replica up to date and some
    // find it out of date (a sleeper gets the processor back sooner than one that yields).
    template <class Change>
    void changeUntilConvertersAreDone(Change change) {
        while (converters.load() > 0) {
            int number = 0;
            change([&] { return number = ++made; });
            raiseTo(returned, number);
            std::this_thread::sleep_for(std::chrono::microseconds(20));
        }
    }

    // A converter goes on for a number of conversions, and until the changers have made enough
    // changes to meet many conversions (under a sanitizer they may start late).
    bool keepConverting(int step) const { return step < 1500 || (made.load() < 200 && step < 200000); }

    // Counts a conversion that showed change number shown, started when before had returned
    // and ended when after had been made.
    void check(int shown, int before, int after) {
        ++conversions;
        if (shown < before || shown > after) ++stale;
    }
};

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

// Changes from two threads and conversions from six, all on one formatter: every conversion
// shows the settings of the latest change returned before it started, or of a later one.
// Each change writes its number into the pattern, so every text tells which change it shows.
TEST(FormatterConcurrency, ADateConversionStartedAfterAChangeShowsIt) {
    const auto formatter = QVDateFormatter::init();
    const Date date = Date::dateWithTimeIntervalSince1970(1577836800.0);
    NumberedChanges changes;
    runTogether([&](int index) {
        if (index < NumberedChanges::changerCount) {
            changes.changeUntilConvertersAreDone([&](auto takeNumber) {
                formatter->changeFormatter([&](DateFormatter& wrapped) {
                    wrapped.setDateFormat("'#" + std::to_string(takeNumber()) + "' yyyy");
                });
            });
            return;
        }
        for (int step = 0; changes.keepConverting(step); ++step) {
            const int before = changes.returned.load();
            const std::string text = formatter->stringFromDate(date);
            int shown = -1;
            if (text == "2020-01-01 00:00:00.000 +0000")
                shown = 0;  // the settings before any change
            else if (text.starts_with("#") && text.ends_with(" 2020"))
                std::from_chars(text.data() + 1, text.data() + text.size(), shown);
            if (shown < 0) ADD_FAILURE() << "unexpected text " << text;
            changes.check(shown, before, changes.made.load());
        }
        --changes.converters;
    });
    EXPECT_EQ(changes.stale, 0) << "of " << changes.conversions << " conversions, " << changes.made << " changes";
    EXPECT_GE(changes.made, 200);
}

// The same for the number formatter. Its settings say less (a decimal separator and a count of
// fraction digits: 30 states), so a text names its change only up to a multiple of 30; a
// conversion during which 30 changes or more were made cannot be judged and is left out.
TEST(FormatterConcurrency, ANumberConversionStartedAfterAChangeShowsIt) {
    constexpr int states = 30;
    const auto formatter = QVNumberFormatter::init();
    formatter->changeFormatter([](NumberFormatter& wrapped) {
        wrapped.setLocale("en_US");
        wrapped.setMaximumFractionDigits(states / 2);
    });
    NumberedChanges changes;
    runTogether([&](int index) {
        if (index < NumberedChanges::changerCount) {
            changes.changeUntilConvertersAreDone([&](auto takeNumber) {
                formatter->changeFormatter([&](NumberFormatter& wrapped) {
                    const int number = takeNumber();
                    wrapped.setLocale(number % states < states / 2 ? "de_DE" : "en_US");
                    wrapped.setMaximumFractionDigits(number % (states / 2) + 1);
                });
            });
            return;
        }
        for (int step = 0; changes.keepConverting(step); ++step) {
            const int before = changes.returned.load();
            const std::string text = formatter->convertToString(qv::core::Value(1.0 / 3.0));
            const int after = changes.made.load();
            // "0,333" is a state below 15, "0.333" one from 15 on, with as many threes as the
            // state (modulo 15) plus one.
            const std::size_t threes = text.size() - 2;
            if (text.size() < 3 || text.find_first_not_of('3', 2) != std::string::npos ||
                (text.substr(0, 2) != "0," && text.substr(0, 2) != "0.")) {
                ADD_FAILURE() << "unexpected text " << text;
                continue;
            }
            const int state = int(threes) - 1 + (text[1] == '.' ? states / 2 : 0);
            if (after - before >= states - 1) continue;
            // The first change from before on with this state; 0 for the settings set before
            // the run, which share their state with change 29.
            int shown = before + ((state - before % states) % states + states) % states;
            if (before == 0 && state == states - 1) shown = 0;
            changes.check(shown, before, after);
        }
        --changes.converters;
    });
    EXPECT_EQ(changes.stale, 0) << "of " << changes.conversions << " judged conversions, " << changes.made
                                << " changes";
    EXPECT_GE(changes.made, 200);
    EXPECT_GT(changes.conversions, 1000);
}
