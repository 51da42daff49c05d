#include <QVKit/QVSynchronizable.h>

#include <gtest/gtest.h>

using namespace qv::kit;

TEST(QVSynchronizable, QueueIsMadeOnceWithTheNameAndCanBeReplaced) {
    QVSynchronizable object("scanner");
    const auto first = object.queue();
    ASSERT_TRUE(first);
    EXPECT_EQ(first->label(), "scanner");
    EXPECT_EQ(object.queue(), first);

    const auto replacement = std::make_shared<qv::core::SerialQueue>("other");
    object.setQueue(replacement);
    EXPECT_EQ(object.queue(), replacement);
    object.setQueue(replacement);  // the queue already held: nothing changes
    EXPECT_EQ(object.queue(), replacement);

    // Work already holding the old queue keeps it alive and usable.
    EXPECT_EQ(first->sync([] { return 5; }), 5);
}
