/*
 * Pins the rules for comparing dates. Sameness is decided on rounded milliseconds, while earlier
 * and later go by the exact time, and any date counts as later than a missing one. The last test
 * checks that callers share one Gregorian calendar object.
 */
#include <QVKit/QVDate.h>

#include <gtest/gtest.h>

#include <qv/foundation/Calendar.h>

using namespace qv::kit;
using qv::core::Date;

TEST(Dates, ComparisonsWithNoDate) {
    const Date date(100.0);
    EXPECT_FALSE(isSameAs(date, std::nullopt));
    EXPECT_FALSE(isEarlierThan(date, std::nullopt));
    EXPECT_FALSE(isEqualToOrEarlierThan(date, std::nullopt));
    EXPECT_TRUE(isLaterThan(date, std::nullopt));
    EXPECT_TRUE(isEqualToOrLaterThan(date, std::nullopt));
}

// The ordering functions do not build on isSameAs. For 100.0004 the two dates are the same, yet
// the first is still earlier and isEqualToOrLaterThan is false. For 100.0006 the other date rounds
// to 100001 ms against 100000 ms, so sameness ends too.
TEST(Dates, ComparisonsWithADate) {
    const Date date(100.0);
    const struct {
        double other;
        bool same, earlier, earlierOrEqual, later, laterOrEqual;
    } cases[] = {
        {100.0, true, false, true, false, true},
        {101.0, false, true, true, false, false},
        {99.0, false, false, false, true, true},
        // 0.4 ms apart, both round to the same millisecond: the same, though not equal.
        {100.0004, true, true, true, false, false},
        {100.0006, false, true, true, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.other);
        const Date other(c.other);
        EXPECT_EQ(isSameAs(date, other), c.same);
        EXPECT_EQ(isEarlierThan(date, other), c.earlier);
        EXPECT_EQ(isEqualToOrEarlierThan(date, other), c.earlierOrEqual);
        EXPECT_EQ(isLaterThan(date, other), c.later);
        EXPECT_EQ(isEqualToOrLaterThan(date, other), c.laterOrEqual);
    }
}

TEST(Dates, FarDatesAreNotTheSame) {
    // Millisecond counts beyond the 64-bit integer range must still differ.
    EXPECT_FALSE(isSameAs(Date(1e300), Date(-1e300)));
    // 1e17 seconds are 1e20 ms, while a signed 64-bit integer ends near 9.2e18. Counts clamped to
    // that limit would make these two dates look the same.
    EXPECT_FALSE(isSameAs(Date(1e17), Date(2e17)));
    EXPECT_TRUE(isSameAs(Date(1e17), Date(1e17)));
}

TEST(Dates, OneSharedGregorianCalendar) {
    const auto shared = calendar();
    ASSERT_TRUE(shared);
    EXPECT_EQ(shared, calendar());
    EXPECT_EQ(shared->identifier(), "gregorian");
    // Read-only yet usable: the shared calendar computes dates.
    EXPECT_EQ(shared->components(qv::core::Date::dateWithTimeIntervalSince1970(0.0)).year, 1970);
}
