#include <QVKit/QVDateFormatter.h>

#include "testsupport/ScopedEnvironment.h"

#include <gtest/gtest.h>

#include <cctype>

using namespace qv::kit;
using qv::core::Date;

TEST(QVDateFormatter, DisplayFormatSpeaksThePreferredLanguageWithRelativeDays) {
    // LANGUAGE counts only while a locale is set, as with gettext.
    const auto formatter = [] {
        qv::testsupport::ScopedEnvironment locale("LC_ALL", "en_GB.UTF-8");
        qv::testsupport::ScopedEnvironment languages("LANGUAGE", "en_GB:de");
        return QVDisplayDateFormatter::init();
    }();
    EXPECT_EQ(formatter->formatter()->locale(), "en_GB");
    EXPECT_TRUE(formatter->formatter()->doesRelativeDateFormatting());
    const auto lowered = [&](const Date& date) {
        std::string text = formatter->stringFromDate(date);
        for (auto& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        return text;
    };
    EXPECT_EQ(lowered(Date::now()).rfind("today", 0), 0u) << lowered(Date::now());
    EXPECT_EQ(lowered(Date(Date::now().timeIntervalSinceReferenceDate() - 86400)).rfind("yesterday", 0), 0u);
    // Days further away keep the medium date style of the language: day before month in British English.
    EXPECT_EQ(formatter->stringFromDate(Date::dateWithTimeIntervalSince1970(1577836800.0)).rfind("1 Jan 2020", 0), 0u)
        << formatter->stringFromDate(Date::dateWithTimeIntervalSince1970(1577836800.0));
}
