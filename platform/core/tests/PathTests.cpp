/*
 * Checks through one table that appendingPathComponent puts a single slash between path and
 * component, however many either side brings, and drops those at the component's end.
 */
#include "qv/core/Path.h"

#include <gtest/gtest.h>

namespace qv::core {
namespace {

TEST(Path, AppendingPathComponent) {
    // Edge rows: an empty component adds no slash, the root keeps its own, and an empty path
    // leaves "a/b" relative instead of making it "/a/b".
    struct Case {
        const char* path;
        const char* component;
        const char* joined;
    } cases[] = {
        {"/book/en.lproj", "index.html", "/book/en.lproj/index.html"},
        {"/book/en.lproj/", "index.html", "/book/en.lproj/index.html"},
        {"/book/en.lproj", "/pages/a.html", "/book/en.lproj/pages/a.html"},
        {"/book//", "//a//", "/book/a"},
        {"/book/en.lproj", "", "/book/en.lproj"},  // the folder itself
        {"/", "a", "/a"},
        {"/", "", "/"},
        {"", "a/b", "a/b"},
        {"relative", "x", "relative/x"},
        {"/book", "../up", "/book/../up"},  // not normalised: the caller judges
    };
    for (const auto& c : cases)
        EXPECT_EQ(appendingPathComponent(c.path, c.component), c.joined) << c.path << " + " << c.component;
}

}  // namespace
}  // namespace qv::core
