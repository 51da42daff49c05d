#include <QVKit/QVDateFormatter.h>

#include <gtest/gtest.h>

#include <optional>

using namespace qv::kit;
using qv::core::Date;

namespace {

const double march4th2021At050607 = 1614834367.0;  // 2021-03-04 05:06:07 GMT, seconds since 1970

struct DCCase {
    const char* text;
    std::optional<const char*> normalized;     // the text handed to the pattern
    std::optional<double> secondsFromGMTTime;  // the parsed date relative to 05:06:07 GMT; none: no date
};

const DCCase dcCases[] = {
    {"2021-03-04T05:06:07+02:00", "2021-03-04 05:06:07 +0200", -7200},
    {"2021-03-04T05:06:07.250-05:00", "2021-03-04 05:06:07 -0500", 5 * 3600},
    {"2021-03-04T05:06:07+00:00", "2021-03-04 05:06:07 GMT", 0},
    {"2021-03-04T05:06:07-00:00", "2021-03-04 05:06:07 GMT", 0},
    {"2021-03-04T05:06:07Z", "2021-03-04 05:06:07 Z", 0},
    {"2021-03-04T05:06:07+01:00\r\n", "2021-03-04 05:06:07 +0100", -3600},
    // A zone of exactly five characters has nothing before them to take a sign from.
    {"2021-03-04T05:06:07+0200", "2021-03-04 05:06:07 +0200", -7200},
    // A date without time leaves two trailing spaces and does not parse.
    {"2021-03-04", "2021-03-04  ", std::nullopt},
    // Too short for the splitting: no date, and no failure.
    {"2021", "2021  ", std::nullopt},
    {"2021-03-04T05:06", "2021-03-04 05:06 ", std::nullopt},
    {"2021-03-04T05:06:07", "2021-03-04 05:06:07 ", std::nullopt},
    {"", std::nullopt, std::nullopt},
};

}  // namespace

TEST(QVDCDateFormatter, NormalisesThenParses) {
    const auto formatter = QVDCDateFormatter::sharedDateFormatter();
    for (const auto& c : dcCases) {
        SCOPED_TRACE(c.text);
        const auto normalized = QVDCDateFormatter::normalizedText(c.text);
        ASSERT_EQ(normalized.has_value(), c.normalized.has_value());
        if (normalized) {
            EXPECT_EQ(*normalized, *c.normalized);
        }
        const auto date = formatter->dateFromString(std::string(c.text));
        ASSERT_EQ(date.has_value(), c.secondsFromGMTTime.has_value());
        if (date) {
            EXPECT_EQ(date->timeIntervalSince1970(), march4th2021At050607 + *c.secondsFromGMTTime);
        }
    }
    EXPECT_EQ(formatter->dateFromString(std::nullopt), std::nullopt);
}

TEST(QVDCDateFormatter, CountsCharactersNotBytes) {
    // Non-ASCII white space around the date part is trimmed like any other.
    const auto normalized = QVDCDateFormatter::normalizedText("\u3000021-03-04 05:06:07 GMT");
    ASSERT_TRUE(normalized);
    EXPECT_EQ(*normalized, "021-03-04 05:06:07 GMT");
}
