/*
 * Checks the exception's three-line reason: the formatted message, the last path component of the
 * source file with the line number, and the cause. The cause comes from plain text, an Error
 * record or an errno value, with one maker function for each. A code that comes with the cause is
 * kept and passed on by error().
 */
#include <QVKit/QVException.h>

#include <gtest/gtest.h>

#include <cstring>

using namespace qv::kit;
using qv::core::Value;

TEST(QVException, ReasonHasThreeLines) {
    const Value prefs("prefs");
    const auto exception =
        QVException::exceptionAtLineWithReason(42, "/src/kit/Loader.m", "disk full", "load %@", &prefs);
    EXPECT_EQ(exception.name(), "QVException");
    EXPECT_EQ(exception.reason(), "Error: load prefs\nat: Loader.m:42\nbecause: disk full");
    EXPECT_STREQ(exception.what(), exception.reason().c_str());
    EXPECT_FALSE(exception.userInfo());
    // Plain text brings no code, which errorCode() reports as 0.
    EXPECT_EQ(exception.errorCode(), 0);
}

TEST(QVException, FromAnErrorRecord) {
    const qv::core::Error error("org.example", 12, {{qv::core::NSLocalizedFailureReasonErrorKey, Value("no room")}});
    const auto exception = QVException::exceptionAtLineWithError(7, "Saver.cpp", &error, "save %d files", 3);
    EXPECT_EQ(exception.reason(), "Error: save 3 files\nat: Saver.cpp:7\nbecause: no room");
    EXPECT_EQ(exception.errorCode(), 12);
    EXPECT_EQ(exception.error().code(), 12);
    // The error made from the exception carries all three lines as its reason, not just the "no
    // room" it started from.
    EXPECT_EQ(exception.error().localizedFailureReason(), exception.reason());

    // No error: the platform's text for a missing object, and no code.
    const auto without = QVException::exceptionAtLineWithError(8, "Saver.cpp", nullptr, "save");
    EXPECT_EQ(without.reason(), "Error: save\nat: Saver.cpp:8\nbecause: (null)");
    EXPECT_EQ(without.errorCode(), 0);
    // errorCode() stays 0 here, but the error made from it has -1, the same replacement for zero
    // that QVError makes.
    EXPECT_EQ(without.error().code(), -1);
}

TEST(QVException, FromAnErrorNumber) {
    auto exception = QVException::exceptionAtLineWithErrorCode(3, "/a/b/Reader.cpp", ENOSPC, "write %s", "log");
    EXPECT_EQ(exception.reason(), std::string("Error: write log\nat: Reader.cpp:3\nbecause: ") + std::strerror(ENOSPC));
    EXPECT_EQ(exception.errorCode(), ENOSPC);
    // The file's last path component, as paths count it: trailing separators aside.
    EXPECT_EQ(QVException::exceptionAtLineWithErrorCode(3, "/a/b/", ENOSPC, "x").reason(),
              std::string("Error: x\nat: b:3\nbecause: ") + std::strerror(ENOSPC));
    // A code set later shows up in error() as well, so the two cannot drift apart.
    exception.setErrorCode(77);
    EXPECT_EQ(exception.error().code(), 77);
    // Callers that know only the core library's exception type can catch it.
    EXPECT_THROW(throw exception, qv::core::Exception);
}
