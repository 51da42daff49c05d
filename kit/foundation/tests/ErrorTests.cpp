// Errors in a process whose main bundle has no identifier (the test program is in no bundle).
#include <QVKit/QVError.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>

using namespace qv::kit;
using qv::core::Error;
using qv::core::NSLocalizedFailureReasonErrorKey;
using qv::core::Value;

// Code 0 is replaced by -1 whether the error comes from create or createIn; another code, such as
// 5, is kept.
TEST(QVError, CodeZeroBecomesMinusOne) {
    EXPECT_EQ(QVError::create("reason", 0).code(), -1);
    EXPECT_EQ(QVError::create("reason", 5).code(), 5);
    const auto error = QVError::create("reason", 5);
    // create stores the reason and nothing else. The source file and line are added only by
    // createIn.
    EXPECT_EQ(error.userInfo(), (qv::core::Dictionary{{NSLocalizedFailureReasonErrorKey, Value("reason")}}));
    EXPECT_EQ(QVError::createIn("/src/a.cpp", 1, 0, "x").code(), -1);
}

TEST(QVError, SourceLocationAndFormattedReason) {
    const Value what("prefs");
    // %@ takes the address of a Value, not the Value itself, as the arguments pass through a
    // C-style variable list. The other arguments must match their format letters in type.
    const auto error = QVError::createIn("/src/kit/Loader.cpp", 42, 7, "load %@ (%d)", &what, 3);
    EXPECT_EQ(error.code(), 7);
    EXPECT_EQ(error.localizedFailureReason(), "load prefs (3)");
    EXPECT_EQ(*error.userInfo().at(QVSourceFileKey).string(), "/src/kit/Loader.cpp");
    EXPECT_EQ(error.userInfo().at(QVSourceLineKey), Value(42));
    // Without a main bundle identifier the kit's own names the domain.
    EXPECT_EQ(error.domain(), kitBundleIdentifier());
    // Guards the check above: two empty strings would be equal as well.
    EXPECT_NE(kitBundleIdentifier().find('.'), std::string::npos);
}

TEST(QVError, NoFormatGivesUnknown) {
    // A null format is allowed. The reason falls back to a fixed word, and the source location is
    // still recorded.
    const auto error = QVError::createIn("/src/a.cpp", 9, 4, nullptr);
    EXPECT_EQ(error.localizedFailureReason(), "Unknown");
    EXPECT_EQ(error.userInfo().at(QVSourceLineKey), Value(9));
}

// The three functions differ only in what they hand back (false, a null pointer or nothing), so a
// failing function can fill its caller's error and return in one statement.
TEST(QVError, OneCallFillsTheOutParameterAndReturnsTheFailure) {
    std::optional<Error> error;
    EXPECT_FALSE(errorNO(&error, "/src/a.cpp", 3, 0, "failed %s", "here"));
    ASSERT_TRUE(error);
    // The code passed was 0, so the replacement by -1 holds on this path too.
    EXPECT_EQ(error->code(), -1);
    EXPECT_EQ(error->localizedFailureReason(), "failed here");

    std::optional<Error> second;
    EXPECT_EQ(errorNil(&second, "/src/b.cpp", 4, 9, "nil"), nullptr);
    ASSERT_TRUE(second);
    EXPECT_EQ(second->code(), 9);

    std::optional<Error> third;
    errorVoid(&third, "/src/c.cpp", 5, 2, "void %lu", 8ul);
    ASSERT_TRUE(third);
    EXPECT_EQ(third->localizedFailureReason(), "void 8");

    // No out-parameter: nothing is built, the failure value still comes back.
    EXPECT_FALSE(errorNO(nullptr, "/src/a.cpp", 3, 1, "ignored"));
    EXPECT_EQ(errorNil(nullptr, "/src/a.cpp", 3, 1, "ignored"), nullptr);
    errorVoid(nullptr, "/src/a.cpp", 3, 1, "ignored");
}

TEST(QVError, FailureSentences) {
    // The action is written to follow "Failed to" and comes without a full stop, which the
    // function adds; the detail is a whole sentence of its own.
    EXPECT_EQ(buildErrorString("read the file", "It is empty."), "Failed to read the file. It is empty.");
    EXPECT_EQ(buildFunctionErrorString(-1, "open the file", "open"),
              "Failed to open the file. open() returned error: -1");

    // buildErrnoString takes the number from errno, not from an argument. It has to be called
    // straight after the failure, before another call can overwrite errno.
    errno = ENOENT;
    EXPECT_EQ(buildErrnoString("open the file", "open"),
              std::string("Failed to open the file. open() returned error: 2 ") + std::strerror(ENOENT));
    // A number with no system message still appears in the sentence, followed by a fixed text.
    errno = 99999;
    EXPECT_EQ(buildErrnoString("open the file", "open"),
              "Failed to open the file. open() returned error: 99999 Unknown error");
}
