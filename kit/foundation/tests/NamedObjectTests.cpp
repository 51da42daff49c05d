/*
 * Checks the three ways to make a named object: from an optional string that must hold text, from
 * a C string that may be empty but not null, and without a name, which produces a generated one.
 */
#include <QVKit/QVNamedObject.h>

#include <gtest/gtest.h>

using namespace qv::kit;

TEST(QVNamedObject, NamesMustBeGivenAndNonEmpty) {
    EXPECT_EQ(QVNamedObject::initWithName(std::string()), nullptr);
    EXPECT_EQ(QVNamedObject::initWithName(std::nullopt), nullptr);
    const auto named = QVNamedObject::initWithName(std::string("scanner"));
    ASSERT_TRUE(named);
    EXPECT_EQ(named->name(), "scanner");
    EXPECT_EQ(named->logLevel(), 0);
    // Negative levels are kept as given, not raised to 0.
    named->setLogLevel(-3);
    EXPECT_EQ(named->logLevel(), -3);
}

TEST(QVNamedObject, UTF8NamesAreKeptAsGiven) {
    const auto empty = QVNamedObject::initWithUTF8Name("");
    ASSERT_TRUE(empty);
    EXPECT_EQ(empty->name(), "");
    EXPECT_EQ(QVNamedObject::initWithUTF8Name("Grün")->name(), "Grün");
    EXPECT_EQ(QVNamedObject::initWithUTF8Name(nullptr), nullptr);
}

TEST(QVNamedObject, UnnamedObjectsGetUniqueUUIDNames) {
    const auto first = QVNamedObject::init();
    const auto second = QVNamedObject::init();
    ASSERT_TRUE(first && second);
    // A UUID in text form has 32 hexadecimal digits and 4 hyphens.
    EXPECT_EQ(first->name().size(), 36u);
    EXPECT_NE(first->name(), second->name());
}
