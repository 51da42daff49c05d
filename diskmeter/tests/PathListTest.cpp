/*
 * Checks that buildPath joins parent and name with a slash, except below "/" itself, and that
 * PathList gives the same paths back by index, in the order they were appended.
 */
#include <gtest/gtest.h>

#include "PathList.h"

namespace {

TEST(PathList, ChildPathsAreBuiltWithoutNormalising) {
    struct Case {
        const char* parent;
        const char* name;
        const char* child;
    };
    const Case cases[] = {
        {"/", "usr", "/usr"},                                // no doubled slash below "/"
        {"//", "usr", "///usr"},                             // only "/" itself is special
        {"tree", "a", "tree/a"}, {"tree/", "a", "tree//a"},  // a trailing slash is kept
        {".", "b\tc", "./b\tc"},
    };
    qv::diskmeter::PathList list;
    for (const Case& c : cases) {
        EXPECT_EQ(qv::diskmeter::buildPath(c.parent, c.name), c.child);
        list.append(c.parent, c.name);
    }
    // Has to stop the test on a mismatch, since the loop below indexes cases by the list's size.
    ASSERT_EQ(list.size(), std::size(cases));
    for (std::size_t i = 0; i < list.size(); ++i) {
        EXPECT_EQ(list[i], cases[i].child) << i;
    }
}

}  // namespace
