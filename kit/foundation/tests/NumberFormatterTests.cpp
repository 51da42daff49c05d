/*
 * Checks number-to-text and text-to-number conversion under named locales, and that changed
 * settings reach a formatter already in use. Each test makes its own formatter and sets the locale
 * before the first conversion, because the decimal separator in the expected text comes from it
 * and must not depend on the machine.
 */
#include <QVKit/QVNumberFormatter.h>

#include <gtest/gtest.h>

using namespace qv::kit;
using qv::core::Value;

TEST(QVNumberFormatter, WritesPlainDecimalsWithAtMostEightFractionDigits) {
    const auto formatter = QVNumberFormatter::init();
    formatter->setLocale("en_US");
    EXPECT_EQ(formatter->convertToString(Value(3.14159265358979)), "3.14159265");
    EXPECT_EQ(formatter->convertToString(Value(1234567)), "1234567");
    EXPECT_EQ(formatter->convertToString(Value(-0.5)), "-0.5");
    EXPECT_EQ(formatter->convertToString(Value(true)), "1");
    // A text value is not parsed on the way: it gives the empty string even when it reads as a
    // number.
    EXPECT_EQ(formatter->convertToString(Value("12")), "");
}

// Whole means the entire text here: 2.5 is accepted, while 12abc is refused although it begins
// with a number.
TEST(QVNumberFormatter, ReadsOnlyWholeNumbers) {
    const auto formatter = QVNumberFormatter::init();
    formatter->setLocale("en_US");
    EXPECT_EQ(formatter->convertFromString("2.5"), Value(2.5));
    const auto integer = formatter->convertFromString("-42");
    ASSERT_TRUE(integer);
    EXPECT_TRUE(integer->isInteger());
    EXPECT_EQ(*integer, Value(-42));
    EXPECT_EQ(formatter->convertFromString("abc"), std::nullopt);
    EXPECT_EQ(formatter->convertFromString("12abc"), std::nullopt);
    EXPECT_EQ(formatter->convertFromString(""), std::nullopt);
}

// Each change is seen by the next conversion, also when conversions already built the wrapped
// formatter for the settings before it.
TEST(QVNumberFormatter, FollowsItsLocaleAndChanges) {
    const auto formatter = QVNumberFormatter::init();
    formatter->setLocale("en_US");
    EXPECT_EQ(formatter->convertToString(Value(2.5)), "2.5");
    formatter->setLocale("de_DE");
    EXPECT_EQ(formatter->locale(), "de_DE");
    EXPECT_EQ(formatter->convertToString(Value(2.5)), "2,5");
    EXPECT_EQ(formatter->convertFromString("2,5"), Value(2.5));

    formatter->changeFormatter([](NumberFormatter& wrapped) { wrapped.setMaximumFractionDigits(1); });
    // 2.25 lies exactly halfway, and the tie goes to the even digit: 2,2 and not 2,3.
    EXPECT_EQ(formatter->convertToString(Value(2.25)), "2,2");
    EXPECT_EQ(formatter->formatter()->maximumFractionDigits(), 1);
    EXPECT_EQ(formatter->formatter()->maximumSignificantDigits(), 20);
    // A copy handed out is the caller's: it never reaches back into the object.
    auto copy = *formatter->formatter();
    copy.setLocale("en_US");
    EXPECT_EQ(formatter->locale(), "de_DE");
    EXPECT_EQ(formatter->convertToString(Value(2.5)), "2,5");
}
