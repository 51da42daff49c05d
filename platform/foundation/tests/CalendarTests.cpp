/*
 * Tests Calendar by turning dates into fields and back again, with expected values worked out
 * beforehand for GMT and Paris. It also covers out-of-range fields and one calendar shared between
 * threads.
 */
#include "qv/foundation/Calendar.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

using namespace qv::foundation;
using qv::core::Date;

TEST(Calendar, GregorianFieldsOfKnownDates) {
    const auto calendar = Calendar::gregorian();
    ASSERT_TRUE(calendar);
    EXPECT_EQ(calendar->identifier(), "gregorian");
    EXPECT_EQ(calendar->timeZone(), "GMT");
    // The fields run year, month, day, weekday, day of year, hour, minute, second, millisecond.
    // Weekdays count from Sunday as 1, so Thursday is 5; 29 February is day 31 + 29 = 60.
    const struct {
        double since1970;
        DateComponents expected;
    } cases[] = {
        {0.0, {1970, 1, 1, 5, 1, 0, 0, 0, 0}},                   // a Thursday
        {1582977600.25, {2020, 2, 29, 7, 60, 12, 0, 0, 250}},    // leap day, a Saturday
        {1609459199.0, {2020, 12, 31, 5, 366, 23, 59, 59, 0}},   // last day of a leap year
        {-12219292800.0, {1582, 10, 15, 6, 278, 0, 0, 0, 0}},    // first Gregorian day, ten days dropped
        {-12219292801.0, {1582, 10, 4, 5, 277, 23, 59, 59, 0}},  // and the Julian day before
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.since1970);
        const Date date = Date::dateWithTimeIntervalSince1970(c.since1970);
        EXPECT_EQ(calendar->components(date), c.expected);
        EXPECT_EQ(calendar->date(c.expected), date);
    }
}

TEST(Calendar, TimeZonesShiftTheFieldsAndFieldsCarryOver) {
    const auto paris = Calendar::gregorian("Europe/Paris");
    ASSERT_TRUE(paris);
    // This is 2019-12-31 23:00 GMT, which is midnight in Paris, one hour ahead in winter.
    const DateComponents midnightInParis = paris->components(Date::dateWithTimeIntervalSince1970(1577833200.0));
    EXPECT_EQ(midnightInParis.year, 2020);
    EXPECT_EQ(midnightInParis.day, 1);
    EXPECT_EQ(midnightInParis.hour, 0);

    const auto gmt = Calendar::gregorian();
    // Fields out of range roll over instead of failing: month 13 of 2019 is January 2020, and 32
    // January is 1 February.
    EXPECT_EQ(gmt->date({2019, 13, 1}), gmt->date({2020, 1, 1}));
    EXPECT_EQ(gmt->date({2020, 1, 32}), gmt->date({2020, 2, 1}));
}

TEST(Calendar, OneInstanceServesManyThreads) {
    const auto calendar = Calendar::gregorian();
    std::atomic<int> mismatches = 0;
    std::vector<std::thread> threads;
    // index is captured by value, because the loop goes on changing it while the threads run.
    for (int index = 0; index < 8; ++index)
        threads.emplace_back([&, index] {
            for (int day = 0; day < 300; ++day) {
                // Each thread has its own run of days: index 3, day 10 is day 3010 at 00:00:03.
                const Date date = Date::dateWithTimeIntervalSince1970((index * 1000 + day) * 86400.0 + index);
                if (calendar->date(calendar->components(date)) != date) ++mismatches;
            }
        });
    for (auto& thread : threads) thread.join();
    EXPECT_EQ(mismatches, 0);
}
