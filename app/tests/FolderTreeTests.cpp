// The Storage page's folder tree without a display: built from diskmeter's post-order lines
// (sizes, names, the folders still open while the walk runs), sorted children, a folder
// dropped after the trash, the rows a page shows, and the picture's squarified layout.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "FolderRows.h"
#include "FolderTree.h"
#include "Treemap.h"

namespace qv::app::test {
namespace {

using Index = FolderTree::Index;

// One line of diskmeter's output: a folder's total and its full path. The order of such lines in a
// vector matters, because it stands for the walk's order, with a folder's own line after those of
// the folders below it.
struct Line {
    std::uint64_t blocks;
    std::string path;
};

// Every folder below (and with) the root as "path size" lines, children largest first, and a
// "?" on folders whose own line never came.
std::string render(const FolderTree& tree) {
    std::string text;
    // An explicit stack in place of recursion. Each folder is written when it is popped, so a
    // parent comes before its children and a whole subtree before the next sibling.
    std::vector<Index> pending{FolderTree::Root};
    while (!pending.empty()) {
        const Index folder = pending.back();
        pending.pop_back();
        text += tree.path(folder) + " " + std::to_string(tree.blocks(folder)) + (tree.reported(folder) ? "" : "?") + "\n";
        const auto& children = tree.sortedChildren(folder);
        // Pushed in reverse because the last one pushed is popped first: with children big 9,
        // first 3 and second 3, the pushes run second, first, big, and big is written first.
        for (auto it = children.rbegin(); it != children.rend(); ++it) pending.push_back(*it);
    }
    return text;
}

// With finished false the tree is left without finish(), as a page sees it while the walk still
// runs.
FolderTree build(const std::string& root, const std::vector<Line>& lines, bool finished = true) {
    FolderTree tree(root);
    for (const auto& line : lines) tree.add(line.blocks, line.path);
    if (finished) tree.finish();
    return tree;
}

TEST(FolderTreeTest, PostOrderLinesBuildTheTreeWithTheScannersSizes) {
    struct Case {
        const char* why;
        std::string root;
        std::vector<Line> lines;
        bool finished;
        std::string expected;
    };
    // The expected text is the output of render(). In the unfinished case only c (10) and d (4)
    // have reported, so /r/a/b, /r/a and /r each show 10 + 4 = 14 with a "?". In the first case
    // /r/a shows its own 30 although its only child holds 10.
    const std::vector<Case> cases = {
        {"a folder's own line replaces the sum of its children (it counts its own files too)",
         "/r",
         {{10, "/r/a/x"}, {30, "/r/a"}, {5, "/r/b"}, {40, "/r"}},
         true,
         "/r 40\n/r/a 30\n/r/a/x 10\n/r/b 5\n"},
        {"siblings largest first, equal sizes in the order the walk found them",
         "/r",
         {{3, "/r/first"}, {9, "/r/big"}, {3, "/r/second"}, {15, "/r"}},
         true,
         "/r 15\n/r/big 9\n/r/first 3\n/r/second 3\n"},
        {"while the walk runs, open folders are the sums of what finished below them",
         "/r",
         {{10, "/r/a/b/c"}, {4, "/r/a/b/d"}},
         false,
         "/r 14?\n/r/a 14?\n/r/a/b 14?\n/r/a/b/c 10\n/r/a/b/d 4\n"},
        {"a folder's line that never came (a broken line) leaves it with the sum below it",
         "/r",
         {{6, "/r/a/b"}, {2, "/r/c"}, {9, "/r"}},
         true,
         "/r 9\n/r/a 6?\n/r/a/b 6\n/r/c 2\n"},
        {"the root / has children /NAME", "/", {{7, "/usr/lib"}, {8, "/usr"}, {8, "/"}}, true, "/ 8\n/usr 8\n/usr/lib 7\n"},
        {"a root with a trailing slash has children ROOT//NAME (diskmeter's own paths)",
         "/r/",
         {{2, "/r//a"}, {3, "/r/"}},
         true,
         "/r/ 3\n/r//a 2\n"},
        {"a line outside the root changes nothing",
         "/r",
         {{2, "/r/a"}, {50, "/rx/a"}, {50, "/elsewhere"}, {2, "/r"}},
         true,
         "/r 2\n/r/a 2\n"},
        {"a name may hold tabs, spaces and bytes that are not UTF-8",
         "/r",
         {{1, "/r/t\tab"}, {2, "/r/\xff name"}, {3, "/r"}},
         true,
         "/r 3\n/r/\xff name 2\n/r/t\tab 1\n"},
        {"a cancelled walk's partial sums come on the way up and are taken as they are",
         "/r",
         {{4, "/r/a/done"}, {1, "/r/a/open/part"}, {2, "/r/a/open"}, {7, "/r/a"}, {7, "/r"}},
         true,
         "/r 7\n/r/a 7\n/r/a/done 4\n/r/a/open 2\n/r/a/open/part 1\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        const FolderTree tree = build(c.root, c.lines, c.finished);
        EXPECT_EQ(render(tree), c.expected);
    }
}

TEST(FolderTreeTest, FindsFoldersByPathAndDropsARemovedOneFromEveryAncestor) {
    // Sizes include what lies below: x is 12 with deep's 10 in it, and /r/a is 20, which is 12 for
    // x, 3 for y and 5 of its own.
    FolderTree tree = build("/r", {{10, "/r/a/x/deep"}, {12, "/r/a/x"}, {3, "/r/a/y"}, {20, "/r/a"}, {5, "/r/b"},
                                   {30, "/r"}});
    const Index x = tree.find("/r/a/x");
    const Index deep = tree.find("/r/a/x/deep");
    ASSERT_NE(x, FolderTree::None);
    ASSERT_NE(deep, FolderTree::None);
    EXPECT_EQ(tree.path(deep), "/r/a/x/deep");
    // The root has depth 0, so a is 1, x is 2 and deep is 3.
    EXPECT_EQ(tree.depth(deep), 3u);
    EXPECT_EQ(tree.find("/r/a/z"), FolderTree::None);
    // The path begins with the same characters as the root but does not lie below it, so comparing
    // the prefix alone would not be enough.
    EXPECT_EQ(tree.find("/rr/a"), FolderTree::None);

    const auto before = tree.generation();
    tree.remove(x);
    EXPECT_NE(tree.generation(), before) << "a view would not redraw";
    // Only x's own 12 comes off each ancestor, 20 to 8 and 30 to 18. Taking off deep's 10 as well
    // would count it twice.
    EXPECT_EQ(render(tree), "/r 18\n/r/a 8\n/r/a/y 3\n/r/b 5\n");
    EXPECT_EQ(tree.find("/r/a/x"), FolderTree::None);
    // An index from before the removal may still be asked about; it answers that the folder is
    // gone.
    EXPECT_FALSE(tree.present(x));
    EXPECT_FALSE(tree.present(deep)) << "what lay below a removed folder is gone too";
    EXPECT_TRUE(tree.present(tree.find("/r/a/y")));

    tree.remove(x);  // twice changes nothing
    // The root cannot be removed: the call leaves the tree as it was.
    tree.remove(FolderTree::Root);
    EXPECT_EQ(render(tree), "/r 18\n/r/a 8\n/r/a/y 3\n/r/b 5\n");
}

TEST(FolderTreeTest, AMillionFoldersFitInAFewTensOfMegabytes) {
    FolderTree tree("/data/root");
    std::string path;
    // 1,000 folders of 1,000 folders each, names as long as usual ones.
    for (int outer = 0; outer < 1000; ++outer) {
        const std::string parent = "/data/root/project-" + std::to_string(outer);
        for (int inner = 0; inner < 1000; ++inner) {
            path = parent + "/module-" + std::to_string(inner);
            tree.add(static_cast<std::uint64_t>(inner + 1), path);
        }
        // The inner sizes run from 1 to 1000 and add up to 500,500, so each parent's line equals
        // the sum of its children.
        tree.add(500500, parent);
    }
    tree.add(500500ull * 1000, "/data/root");
    tree.finish();
    // 1 root, 1,000 outer and 1,000,000 inner folders.
    EXPECT_EQ(tree.count(), 1001001u);
    EXPECT_EQ(tree.blocks(FolderTree::Root), 500500000u);
    // 60 MiB over 1,001,001 folders leaves less than 63 bytes for each.
    EXPECT_LT(tree.memoryUsed(), 60u << 20);
    const auto& top = tree.sortedChildren(tree.find("/data/root/project-7"));
    ASSERT_EQ(top.size(), 1000u);
    // module-999 has the largest size, 1000, and was added last, so only sorting can bring it to
    // the front.
    EXPECT_EQ(tree.name(top.front()), "module-999");
}

TEST(FolderRowsTest, RowsFollowWhatIsExpandedLargestFirstAndRevealOpensTheAncestors) {
    FolderTree tree = build("/r", {{1, "/r/a/a1"}, {4, "/r/a/a2"}, {6, "/r/a"}, {9, "/r/b/b1"}, {9, "/r/b"}, {15, "/r"}});
    FolderRows rows;
    // Writes each row as one space per level, the name and a "|". The root has depth 0 and an
    // empty name, so its row is a bare "|".
    const auto shown = [&] {
        std::string text;
        for (const auto& row : rows.rows(tree)) text += std::string(row.depth, ' ') + std::string(tree.name(row.folder)) + "|";
        return text;
    };
    EXPECT_EQ(shown(), "|") << "only the root until it is expanded";
    rows.setExpanded(FolderTree::Root, true);
    EXPECT_EQ(shown(), "| b| a|");
    // Only the closed ancestor /r/a has to open for a1 to show; b stays collapsed.
    rows.reveal(tree, tree.find("/r/a/a1"));
    EXPECT_EQ(shown(), "| b| a|  a2|  a1|");
    // Rows count from 0 with the root included: root, b, a, a2, a1.
    EXPECT_EQ(rows.rowOf(tree, tree.find("/r/a/a1")), 4u);
    EXPECT_FALSE(rows.rowOf(tree, tree.find("/r/b/b1")).has_value()) << "b is collapsed";
    // A change to the tree reorders the rows without a call to the rows.
    tree.remove(tree.find("/r/b"));
    // What was expanded stays so across the removal: the root and a are still open.
    EXPECT_EQ(shown(), "| a|  a2|  a1|");
    rows.setExpanded(tree.find("/r/a"), false);
    EXPECT_EQ(shown(), "| a|");
}

TEST(TreemapTest, TilesCoverTheAreaInProportionWithoutOverlapAndCloseToSquares) {
    // The sizes come in descending order with zeros last. They include a single tile, a tie, one
    // size that dwarfs the rest and many equal ones.
    const std::vector<std::vector<double>> inputs = {
        {6, 6, 4, 3, 2, 2, 1}, {100}, {50, 50}, {1000, 1, 1, 1}, {5, 4, 3, 0, 0}, std::vector<double>(300, 1.0)};
    const double width = 480, height = 320;
    for (const auto& sizes : inputs) {
        SCOPED_TRACE(testing::PrintToString(sizes.size()) + " sizes, first " + testing::PrintToString(sizes[0]));
        const auto tiles = squarify(sizes, width, height);
        // A size of zero gets a tile too, so tile i always belongs to size i.
        ASSERT_EQ(tiles.size(), sizes.size());
        double total = 0;
        for (double size : sizes) total += size;
        double worst = 1;
        for (std::size_t i = 0; i < tiles.size(); ++i) {
            const auto& t = tiles[i];
            // A tile's area is its size's share of the whole: in the first input 6 of 24 gives a
            // quarter of 480 x 320 = 153,600, which is 38,400. The tolerance is a millionth of the
            // whole area.
            EXPECT_NEAR(t.width * t.height, sizes[i] / total * width * height, 1e-6 * width * height) << i;
            // An empty tile has no usable aspect ratio, since the division below could be by zero,
            // and its position does not matter.
            if (sizes[i] <= 0) continue;
            EXPECT_GE(t.x, -1e-9);
            EXPECT_GE(t.y, -1e-9);
            EXPECT_LE(t.x + t.width, width + 1e-6);
            EXPECT_LE(t.y + t.height, height + 1e-6);
            // The larger of the two ratios is at least 1 whichever side is longer, so 1 means a
            // square.
            worst = std::max(worst, std::max(t.width / t.height, t.height / t.width));
            for (std::size_t j = 0; j < i; ++j) {
                const auto& o = tiles[j];
                const double overlapX = std::min(t.x + t.width, o.x + o.width) - std::max(t.x, o.x);
                const double overlapY = std::min(t.y + t.height, o.y + o.height) - std::max(t.y, o.y);
                // Tiles overlap only if they do so on both axes. Neighbours sharing an edge give
                // about 0 on one axis, and the margin keeps rounding from counting as overlap.
                EXPECT_FALSE(overlapX > 1e-6 && overlapY > 1e-6) << i << " overlaps " << j;
            }
        }
        // Slices would give 300 equal tiles an aspect of 200; rows keep them near squares.
        if (sizes.size() == 300) EXPECT_LT(worst, 3.0);
    }
    // With a total of 0 a share would be 0 / 0. The width must come out as 0, as NaN would not
    // compare equal.
    EXPECT_EQ(squarify({0, 0}, width, height)[0].width, 0);
}

}  // namespace
}  // namespace qv::app::test
