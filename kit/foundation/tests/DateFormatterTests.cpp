/*
 * Checks the date formatter classes against one fixed instant, writing it as text and reading that
 * text back. A table drives the classes with a fixed pattern through their shared instances. Tests
 * that change a formatter work on a fresh object from init(), so the shared instances keep the
 * settings that the table expects. The other tests cover missing and unreadable input, replacing
 * or changing the wrapped DateFormatter, time zones, locales and the style-based format.
 */
#include <QVKit/QVDateFormatter.h>

#include <gtest/gtest.h>

#include <functional>

using namespace qv::kit;
using qv::core::Date;

namespace {

// Midnight without seconds or a fraction, so that patterns which leave these out, such as the one
// that writes "01-01-20 00:00", still read back to exactly this instant.
const Date newYear2020 = Date::dateWithTimeIntervalSince1970(1577836800.0);  // 2020-01-01 00:00:00 GMT

struct FormatCase {
    // Expected both as the formatter's name() and as the label of its queue.
    const char* className;
    // A function rather than a stored pointer: the shared instance is asked for when the test
    // runs, not while static objects are being set up. The return type is the base class, so one
    // table holds them all.
    std::function<std::shared_ptr<QVDateFormatter>()> shared;
    const char* expected;  // the text for newYear2020
};

// A new class with a fixed pattern belongs here. Its text must hold enough to rebuild newYear2020,
// or the test below needs an exception for it.
const FormatCase formatCases[] = {
    {"QVDateFormatter", [] { return QVDateFormatter::sharedDateFormatter(); }, "2020-01-01 00:00:00.000 +0000"},
    {"QVSortableDateFormatter", [] { return QVSortableDateFormatter::sharedDateFormatter(); }, "20200101000000"},
    {"QVISO8601DateFormatter", [] { return QVISO8601DateFormatter::sharedDateFormatter(); },
     "2020-01-01T00:00:00+0000"},
    {"QVFallbackDateFormatter", [] { return QVFallbackDateFormatter::sharedDateFormatter(); },
     "Wed, 01 Jan 2020 00:00:00 GMT"},
    {"QVRFC1123DateFormatter", [] { return QVRFC1123DateFormatter::sharedDateFormatter(); },
     "Wed, 1 Jan 2020 00:00:00 GMT"},
    {"QVShortDateFormatter", [] { return QVShortDateFormatter::sharedDateFormatter(); },
     "Wed, 1 Jan 2020 00:00:00 GMT"},
    {"QVDayOfYearFormatter", [] { return QVDayOfYearFormatter::sharedDateFormatter(); }, "1"},
    {"QVDOSDateFormatter", [] { return QVDOSDateFormatter::sharedDateFormatter(); }, "01-01-20 00:00"},
    {"QVDCDateFormatter", [] { return QVDCDateFormatter::sharedDateFormatter(); }, "2020-01-01 00:00:00 GMT"},
};

}  // namespace

// Relies on the shared instances still having their first settings. A test elsewhere in this
// program that changes one has to put it back.
TEST(QVDateFormatter, EachFixedFormatWritesAndReadsBackItsOwnText) {
    for (const auto& c : formatCases) {
        SCOPED_TRACE(c.className);
        const auto formatter = c.shared();
        ASSERT_TRUE(formatter);
        EXPECT_EQ(formatter->name(), c.className);
        EXPECT_EQ(formatter->queue()->label(), c.className);
        EXPECT_EQ(formatter->timeZone(), "GMT");
        EXPECT_EQ(formatter->stringFromDate(newYear2020), c.expected);
        // The day-of-year pattern holds no year, so its text names a day in 1970.
        if (std::string(c.className) != "QVDayOfYearFormatter") {
            EXPECT_EQ(formatter->dateFromString(std::string(c.expected)), newYear2020);
        }
    }
}

// HTTP and mail dates: written with "GMT"; the lower-case form written before, "UTC" and offsets
// still read.
TEST(QVDateFormatter, HTTPDatesWriteGMTAndReadOtherSpellings) {
    // The two classes differ in the day: one writes "1", the other pads it to "01". Each is given
    // the spelling that it writes itself.
    const struct {
        std::shared_ptr<QVDateFormatter> formatter;
        const char* day;
    } formatters[] = {{QVRFC1123DateFormatter::init(), "1"}, {QVFallbackDateFormatter::init(), "01"}};
    for (const auto& f : formatters) {
        const std::string prefix = std::string("Wed, ") + f.day + " Jan 2020 ";
        // All four name the same instant. The last one is 01:00 in a zone one hour ahead, and
        // 01:00 minus 1 hour is 00:00 GMT.
        for (const char* zone : {"00:00:00 GMT", "00:00:00 gmt", "00:00:00 UTC", "01:00:00 +0100"}) {
            EXPECT_EQ(f.formatter->dateFromString(prefix + zone), newYear2020) << prefix + zone;
        }
        // An unknown zone makes the whole text unreadable. It is not skipped or taken as GMT,
        // which would give a date that may be hours off.
        EXPECT_EQ(f.formatter->dateFromString(prefix + "00:00:00 nowhere"), std::nullopt);
    }
}

TEST(QVDateFormatter, EachClassHasItsOwnSharedInstance) {
    EXPECT_EQ(QVSortableDateFormatter::sharedDateFormatter(), QVSortableDateFormatter::sharedDateFormatter());
    // The cast gives both sides the same pointer type; what is compared is which object they point
    // to.
    EXPECT_NE(static_cast<std::shared_ptr<QVDateFormatter>>(QVSortableDateFormatter::sharedDateFormatter()),
              QVDateFormatter::sharedDateFormatter());
    // init() makes an object of the caller's own, which can be changed without touching the users
    // of the shared one.
    EXPECT_NE(QVSortableDateFormatter::init(), QVSortableDateFormatter::sharedDateFormatter());
}

// Neither direction throws for missing input. A missing date becomes empty text, and missing,
// empty or unreadable text becomes std::nullopt.
TEST(QVDateFormatter, MissingInputsGiveEmptyTextOrNoDate) {
    const auto formatter = QVDateFormatter::init();
    EXPECT_EQ(formatter->stringFromDate(std::nullopt), "");
    EXPECT_EQ(formatter->dateFromString(std::nullopt), std::nullopt);
    EXPECT_EQ(formatter->dateFromString(std::string()), std::nullopt);
    EXPECT_EQ(formatter->dateFromString(std::string("not a date")), std::nullopt);
    // The whole text has to match.
    EXPECT_EQ(formatter->dateFromString(std::string("2020-01-01 00:00:00.000 +0000 and more")), std::nullopt);
}

// Without a pattern there is no object at all, so callers have to test the returned pointer before
// they use it.
TEST(QVDateFormatter, InitWithFormatNeedsAPattern) {
    EXPECT_EQ(QVDateFormatter::initWithFormat(std::string()), nullptr);
    EXPECT_EQ(QVDateFormatter::initWithFormat(std::nullopt), nullptr);
    const auto formatter = QVDateFormatter::initWithFormat(std::string("yyyy/MM/dd"));
    ASSERT_TRUE(formatter);
    EXPECT_EQ(formatter->formatter()->locale(), "en_US_POSIX");
    EXPECT_EQ(formatter->stringFromDate(newYear2020), "2020/01/01");
    // The pattern has no time and no zone, so getting midnight GMT back shows that a formatter
    // made this way also works in GMT.
    EXPECT_EQ(formatter->dateFromString(std::string("2020/01/01")), newYear2020);
}

TEST(QVDateFormatter, ReplacingTheWrappedFormatter) {
    const auto formatter = QVDateFormatter::init();
    DateFormatter replacement;
    replacement.setDateFormat("yyyy");
    replacement.setTimeZone("Asia/Tokyo");
    formatter->setFormatter(replacement);
    // The object wraps the replacement's settings, not the caller's object: changing that
    // afterwards changes nothing here.
    replacement.setDateFormat("MM");
    // Stops the test here on a null pointer, because the next line dereferences it.
    ASSERT_TRUE(formatter->formatter());
    EXPECT_EQ(formatter->formatter()->dateFormat(), "yyyy");
    EXPECT_EQ(formatter->timeZone(), "Asia/Tokyo");
    // Tokyo is nine hours ahead, so the instant is 09:00 on 1 January there and the year is still
    // 2020.
    EXPECT_EQ(formatter->stringFromDate(newYear2020), "2020");
    // Taking the wrapped formatter away leaves a usable object: the getters and both conversions
    // give their empty results instead of failing.
    formatter->setFormatter(std::nullopt);
    EXPECT_EQ(formatter->formatter(), nullptr);
    EXPECT_EQ(formatter->timeZone(), "");
    EXPECT_EQ(formatter->stringFromDate(newYear2020), "");
    EXPECT_EQ(formatter->dateFromString(std::string("2020")), std::nullopt);
    // With nothing to pass by reference, the callback must not be called; the failure inside it
    // fires if it is.
    formatter->changeFormatter([](DateFormatter&) { ADD_FAILURE() << "ran without a formatter"; });
}

TEST(QVDateFormatter, ChangesThroughTheObjectTakeEffectAtOnce) {
    const auto formatter = QVDateFormatter::init();
    // This conversion has to come before the change. Without it, a formatter that kept using what
    // it built on first use would go unnoticed.
    EXPECT_EQ(formatter->stringFromDate(newYear2020), "2020-01-01 00:00:00.000 +0000");  // built once
    formatter->changeFormatter([](DateFormatter& wrapped) {
        wrapped.setDateFormat("d MMMM yyyy HH:mm");
        wrapped.setLocale("de_DE");
        wrapped.setTimeZone("Europe/Berlin");
    });
    // Berlin is one hour ahead of GMT in January, so 00:00 becomes 01:00, and the month name comes
    // from the German locale.
    EXPECT_EQ(formatter->stringFromDate(newYear2020), "1 Januar 2020 01:00");
    EXPECT_EQ(formatter->formatter()->locale(), "de_DE");
    // A copy handed out is the caller's: it never reaches back into the object.
    auto copy = *formatter->formatter();
    copy.setLocale("en_US");
    EXPECT_EQ(formatter->formatter()->locale(), "de_DE");
    EXPECT_EQ(formatter->stringFromDate(newYear2020), "1 Januar 2020 01:00");
}

TEST(QVDateFormatter, TimeZoneChangesTheText) {
    const auto formatter = QVISO8601DateFormatter::init();
    formatter->setTimeZone("Europe/Paris");
    EXPECT_EQ(formatter->timeZone(), "Europe/Paris");
    // The zone changes both the clock time and the written offset: 00:00 GMT is 01:00 at +0100,
    // still the same instant.
    EXPECT_EQ(formatter->stringFromDate(newYear2020), "2020-01-01T01:00:00+0100");
    EXPECT_EQ(formatter->dateFromString(std::string("2020-01-01T01:00:00+0100")), newYear2020);
}

// The sortable format uses plain en_US where the other two use en_US_POSIX, so the locale is not
// one constant shared by the classes.
TEST(QVDateFormatter, LocalesFollowTheClass) {
    EXPECT_EQ(QVDateFormatter::init()->formatter()->locale(), "en_US_POSIX");
    EXPECT_EQ(QVSortableDateFormatter::init()->formatter()->locale(), "en_US");
    EXPECT_EQ(QVRFC1123DateFormatter::init()->formatter()->locale(), "en_US_POSIX");
}

TEST(QVDateFormatter, FinderFormatUsesMediumDateAndShortTime) {
    const auto formatter = QVFinderDateFormatter::init();
    EXPECT_EQ(formatter->formatter()->dateStyle(), DateFormatter::Style::Medium);
    EXPECT_EQ(formatter->formatter()->timeStyle(), DateFormatter::Style::Short);
    EXPECT_FALSE(formatter->formatter()->doesRelativeDateFormatting());
    const std::string text = formatter->stringFromDate(newYear2020);
    // Looks only for the date part and leaves the spelling of the time open.
    EXPECT_NE(text.find("Jan 1, 2020"), std::string::npos) << text;
    // The short time style has no seconds, so reading back works only because newYear2020 falls on
    // a full minute.
    EXPECT_EQ(formatter->dateFromString(text), newYear2020);
}
