/*
 * Checks how ControlChannel judges a piece of text as a cancel request and how it holds the
 * control file's descriptor. The first test calls the static pieceCancels alone. The other two
 * create the queue, set up the stream, look at controlFD and tear the stream down, in that order.
 */
#include <fcntl.h>
#include <gtest/gtest.h>

#include "ControlChannel.h"
#include "testsupport/TempDirectory.h"

namespace {

using qv::diskmeter::ControlChannel;

// The whole piece must be valid UTF-8, not just the word: "cancel\xff" is refused for its last
// byte although its first six match.
TEST(ControlChannel, OnlyAValidUtf8PieceStartingWithTheWordCancels) {
    struct Case {
        std::string piece;
        bool cancels;
    };
    const Case cases[] = {
        {"cancel", true},
        {"cancel\n", true},
        {"cancelled by the user", true},
        {"cancel \xc3\xa9 \xf0\x9f\x99\x82", true},  // é and an emoji
        {"Cancel", false},
        {" cancel", false},
        {"can", false},
        {"", false},
        {"xcancel", false},
        {"cancel\xff", false},              // not UTF-8
        {"cancel\xc0\xaf", false},          // overlong form
        {"cancel\xed\xa0\x80", false},      // surrogate
        {"cancel\xf4\x90\x80\x80", false},  // above U+10FFFF
        {"cancel\xe2\x82", false},          // cut short
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ControlChannel::pieceCancels(c.piece), c.cancels) << c.piece;
    }
}

TEST(ControlChannel, WithoutAControlFileTheQueueAnswersFalse) {
    ControlChannel control;
    ASSERT_TRUE(control.createControlQueue());
    control.setupControlStream("/nonexistent/control");
    EXPECT_LT(control.controlFD(), 0);
    EXPECT_FALSE(control.isCancelled());
    control.tearDownControlStream();
    EXPECT_FALSE(control.cancelRequested());
    EXPECT_FALSE(control.isCancelled());
}

TEST(ControlChannel, TheControlFileIsOpenUntilTheTearDown) {
    qv::testsupport::TempDirectory directory;
    const std::string path = directory.write("control", "");
    ControlChannel control;
    ASSERT_TRUE(control.createControlQueue());
    control.setupControlStream(path);
    const int descriptor = control.controlFD();
    ASSERT_GE(descriptor, 0);
    // F_GETFD fails on a closed descriptor, so it tells open from closed without reading the file.
    // The number was saved because controlFD turns negative at the tear-down.
    EXPECT_NE(::fcntl(descriptor, F_GETFD), -1);
    control.tearDownControlStream();
    EXPECT_LT(control.controlFD(), 0);
    EXPECT_EQ(::fcntl(descriptor, F_GETFD), -1);  // closed with its handle
}

}  // namespace
