// Dates, UUIDs, error records and exceptions.
#include <gtest/gtest.h>

#include <set>

#include "qv/core/Date.h"
#include "qv/core/Error.h"
#include "qv/core/Exception.h"
#include "qv/core/UUID.h"

namespace qv::core {
namespace {

TEST(Date, CountsSecondsFromTheFirstOf2001) {
    // 978307200 is 2001-01-01 00:00:00 GMT in Unix time, so the count from the reference date is
    // zero.
    EXPECT_EQ(Date::dateWithTimeIntervalSince1970(978307200.0).timeIntervalSinceReferenceDate(), 0.0);
    // 2020-01-01 00:00:00 GMT is 1577836800 in Unix time.
    const Date newYear2020 = Date::dateWithTimeIntervalSince1970(1577836800.0);
    // 1577836800 - 978307200 = 599529600.
    EXPECT_EQ(newYear2020.timeIntervalSinceReferenceDate(), 599529600.0);
    EXPECT_EQ(newYear2020.description(), "2020-01-01 00:00:00 +0000");
    // Half a second before the reference date must round down to the previous second; cutting the
    // fraction toward zero would show 2001-01-01 00:00:00.
    EXPECT_EQ(Date(-0.5).description(), "2000-12-31 23:59:59 +0000");
    EXPECT_LT(Date(1), Date(2));
    EXPECT_GT(Date::now(), newYear2020);
}

TEST(UUID, CreatesDistinctUpperCaseVersion4Texts) {
    std::set<std::string> seen;
    for (int round = 0; round < 50; ++round) {
        const auto uuid = UUID::create();
        ASSERT_TRUE(uuid);
        const std::string text = uuid->string();
        ASSERT_EQ(text.size(), 36u);
        // In the 8-4-4-4-12 layout index 14 is the first digit of the third group, which holds the
        // version.
        EXPECT_EQ(text[14], '4');
        EXPECT_NE(text.find_first_of("89AB", 19), std::string::npos);
        EXPECT_EQ(text.find_first_not_of("0123456789ABCDEF-"), std::string::npos) << text;
        seen.insert(text);
    }
    // The set drops duplicates, so 50 entries mean that no two rounds gave the same text.
    EXPECT_EQ(seen.size(), 50u);
}

TEST(UUID, ParsesTheTextFormInEitherCaseAndRejectsOthers) {
    const auto parsed = UUID::fromString("68753a44-4d6f-1226-9c60-0050e4c00067");
    ASSERT_TRUE(parsed);
    // Letter case is not kept: the UUID holds bytes, and string() writes them in upper case.
    EXPECT_EQ(parsed->string(), "68753A44-4D6F-1226-9C60-0050E4C00067");
    EXPECT_EQ(parsed->bytes()[0], 0x68);
    // Three of these have the right length of 36 and still must fail: one with a hyphen moved to
    // the end, one with the non-hex digit G, and one with its groups cut in the wrong places. A
    // length check alone would let them through.
    for (const char* bad : {"", "68753A44-4D6F-1226-9C60-0050E4C0006", "68753A44-4D6F-1226-9C60-0050E4C000677",
                            "68753A444D6F-1226-9C60-0050E4C00067-", "68753A44-4D6F-1226-9C60-0050E4C0006G",
                            "6875-3A44-4D6F-1226-9C600050E4C00067"}) {
        EXPECT_FALSE(UUID::fromString(bad)) << bad;
    }
}

TEST(Error, ReadsFailureReasonAndDescribesItself) {
    const Error withReason("org.example.app", 5,
                                 Dictionary{{NSLocalizedFailureReasonErrorKey, Value("disk full")}});
    EXPECT_EQ(withReason.localizedFailureReason(), "disk full");
    EXPECT_EQ(withReason.description(), "Error Domain=org.example.app Code=5 \"disk full\"");

    const Error withoutReason("org.example.app", -1, Dictionary{{NSLocalizedFailureReasonErrorKey, Value(3)}});
    // The key is present but holds the number 3, so there is no reason to return, and the
    // description below leaves out the quoted part.
    EXPECT_FALSE(withoutReason.localizedFailureReason());  // not a string
    EXPECT_EQ(withoutReason.description(), "Error Domain=org.example.app Code=-1");
}

TEST(Exception, CarriesNameReasonAndUserInformation) {
    try {
        throw Exception("QVException", "Error: a\nat: b:1\nbecause: c");
    } catch (const std::exception& caught) {
        EXPECT_STREQ(caught.what(), "Error: a\nat: b:1\nbecause: c");
        // Catching by the base class shows that Exception derives from std::exception. The pointer
        // form of dynamic_cast yields null on a mismatch, which the next assertion turns into a
        // failure.
        const auto* exception = dynamic_cast<const Exception*>(&caught);
        ASSERT_NE(exception, nullptr);
        EXPECT_EQ(exception->name(), "QVException");
        EXPECT_FALSE(exception->userInfo());
    }
    const Exception withInfo("Other", "r", Dictionary{{"k", Value(1)}});
    ASSERT_TRUE(withInfo.userInfo());
    EXPECT_EQ(withInfo.userInfo()->at("k"), Value(1));
}

}  // namespace
}  // namespace qv::core
