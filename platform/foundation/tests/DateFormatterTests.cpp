/*
 * Tests DateFormatter in both directions around one fixed instant. Most tests start from
 * withPattern, then change a setting and look at the next output, since a setter has to take
 * effect even after the formatter has been used. Patterns and styles are two ways to set the same
 * output, and the one set last wins.
 */
#include "qv/foundation/DateFormatter.h"

#include <gtest/gtest.h>

using namespace qv::foundation;
using qv::core::Date;

namespace {

// The half second is exact in a double, so SSS prints 500 and reading back can be compared with
// plain equality.
const Date newYear2020 = Date::dateWithTimeIntervalSince1970(1577836800.5);  // 2020-01-01 00:00:00.500 GMT

DateFormatter withPattern(const char* pattern, const char* locale = "en_US_POSIX") {
    DateFormatter formatter;
    formatter.setDateFormat(pattern);
    formatter.setLocale(locale);
    return formatter;
}

}  // namespace

TEST(DateFormatter, PatternsWriteAndReadBack) {
    const struct {
        const char* pattern;
        const char* timeZone;
        const char* expected;
    } cases[] = {
        {"yyyy-MM-dd HH:mm:ss.SSS Z", "GMT", "2020-01-01 00:00:00.500 +0000"},
        {"yyyy-MM-dd HH:mm:ss.SSS Z", "Europe/Paris", "2020-01-01 01:00:00.500 +0100"},
        {"EEE, d MMM yyyy HH:mm:ss.SSS z", "GMT", "Wed, 1 Jan 2020 00:00:00.500 GMT"},
        {"'day' D 'of' yyyy, SSS", "GMT", "day 1 of 2020, 500"},
    };
    // The last pattern has no month or hour. It reads back equal because the fields it leaves out
    // fall to midnight, which is what this instant is in GMT.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.expected);
        auto formatter = withPattern(c.pattern);
        formatter.setTimeZone(c.timeZone);
        EXPECT_EQ(formatter.stringFromDate(newYear2020), c.expected);
        EXPECT_EQ(formatter.dateFromString(c.expected), newYear2020);
    }
}

// Out-of-range fields are refused here, whereas Calendar::date carries them over: month 13 and 30
// February both give nullopt. One trailing space is enough to refuse an otherwise good text.
TEST(DateFormatter, ParsingIsStrictAndWhole) {
    auto formatter = withPattern("yyyy-MM-dd");
    EXPECT_TRUE(formatter.dateFromString("2020-01-01"));
    EXPECT_EQ(formatter.dateFromString("2020-01-01 "), std::nullopt);
    EXPECT_EQ(formatter.dateFromString("2020-13-01"), std::nullopt);
    EXPECT_EQ(formatter.dateFromString("2020-02-30"), std::nullopt);
    EXPECT_EQ(formatter.dateFromString(""), std::nullopt);
}

TEST(DateFormatter, StylesAndPatternsReplaceEachOther) {
    auto formatter = withPattern("yyyy", "en_US");
    formatter.setDateStyle(DateFormatter::Style::Medium);
    formatter.setTimeStyle(DateFormatter::Style::Short);
    // dateFormat() still gives the old pattern while the styles decide the output.
    EXPECT_EQ(formatter.dateFormat(), "yyyy");
    const std::string styled = formatter.stringFromDate(newYear2020);
    // rfind from position 0 is a prefix test, so the wording of the time after the date is left
    // open.
    EXPECT_EQ(styled.rfind("Jan 1, 2020", 0), 0u) << styled;
    formatter.setDateFormat("yyyy");
    EXPECT_EQ(formatter.dateStyle(), DateFormatter::Style::None);
    EXPECT_EQ(formatter.timeStyle(), DateFormatter::Style::None);
    EXPECT_EQ(formatter.stringFromDate(newYear2020), "2020");
}

TEST(DateFormatter, CopiesTakeTheSettingsAndStayIndependent) {
    auto original = withPattern("yyyy-MM-dd HH:mm");
    original.setTimeZone("Asia/Tokyo");
    EXPECT_EQ(original.stringFromDate(newYear2020), "2020-01-01 09:00");  // the engine is built
    DateFormatter copy = original;
    EXPECT_EQ(copy.dateFormat(), "yyyy-MM-dd HH:mm");
    EXPECT_EQ(copy.locale(), "en_US_POSIX");
    EXPECT_EQ(copy.timeZone(), "Asia/Tokyo");
    copy.setTimeZone("GMT");
    EXPECT_EQ(copy.stringFromDate(newYear2020), "2020-01-01 00:00");
    EXPECT_EQ(original.stringFromDate(newYear2020), "2020-01-01 09:00");
    // The target has already formatted in Tokyo time, so assignment must replace its built engine
    // as well as its settings.
    original = copy;
    EXPECT_EQ(original.stringFromDate(newYear2020), "2020-01-01 00:00");
}
