/*
 * Tests NumberFormatter writing numbers as text and reading them back, under a locale that each
 * test sets itself.
 */
#include "qv/foundation/NumberFormatter.h"

#include <gtest/gtest.h>

using namespace qv::foundation;
using qv::core::Value;

TEST(NumberFormatter, WritesPlainDecimalsInItsLocale) {
    NumberFormatter formatter;
    formatter.setLocale("en_US");
    EXPECT_EQ(formatter.stringFromNumber(Value(1234567)), "1234567");  // no grouping
    EXPECT_EQ(formatter.stringFromNumber(Value(3.14159)), "3.142");    // three fraction digits by default
    EXPECT_EQ(formatter.stringFromNumber(Value(false)), "0");
    // A string isn't a number even when it looks like one, and gives empty text; a boolean counts
    // as 0 or 1.
    EXPECT_EQ(formatter.stringFromNumber(Value("1")), "");
    formatter.setMaximumFractionDigits(5);
    EXPECT_EQ(formatter.stringFromNumber(Value(3.14159)), "3.14159");
    formatter.setLocale("fr_FR");
    EXPECT_EQ(formatter.stringFromNumber(Value(-2.5)), "-2,5");
}

TEST(NumberFormatter, ReadsIntegersAndRealsFromWholeTexts) {
    NumberFormatter formatter;
    formatter.setLocale("en_US");
    // This is 2^53 + 1, which a double can't hold, so passing through one would give ...992.
    const auto integer = formatter.numberFromString("9007199254740993");
    ASSERT_TRUE(integer);
    EXPECT_TRUE(integer->isInteger());
    EXPECT_EQ(*integer, Value(std::int64_t{9007199254740993}));
    const auto real = formatter.numberFromString("0.25");
    ASSERT_TRUE(real);
    EXPECT_FALSE(real->isInteger());
    EXPECT_EQ(*real, Value(0.25));
    // The whole text must be the number: a trailing letter or a leading space refuses it.
    EXPECT_EQ(formatter.numberFromString("1.5x"), std::nullopt);
    EXPECT_EQ(formatter.numberFromString(" 1"), std::nullopt);
    EXPECT_EQ(formatter.numberFromString(""), std::nullopt);
}
