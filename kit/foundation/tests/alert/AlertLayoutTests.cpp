// The row width and the button widths at their edges, and the key equivalents, on measured
// widths given directly; the whole window is checked in AlertRunTests.cpp.
#include "alert/QVAlertLayout.h"

#include <gtest/gtest.h>

namespace qv::kit::alert {
namespace {

TEST(AlertLayout, RowWidthFromTitleWidths) {
    struct Case {
        std::vector<double> widths;
        double rowWidth;
    } cases[] = {
        {{}, 1},          // no buttons
        {{20}, 92},       // one narrow title: 91 + 1
        {{20, 40}, 197},  // two narrow: 91 + 91 + 14 + 1
        {{20, 40, 60}, 91 * 3 + 14 + 28 + 1},
        {{20, 40, 60, 70}, 91 * 4 + 14 + 28 + 1},  // nothing more for a fourth
        {{91}, 146},                               // exactly 91 gets 91 + 54
        {{90.9}, 92},                              // just below gets the minimum
        {{100.4}, 155},                            // 154.4 rounds to 154
        {{100.5}, 156},                            // 154.5 rounds up
    };
    for (const auto& c : cases) {
        EXPECT_DOUBLE_EQ(buttonRowWidth(c.widths, kPadding), c.rowWidth) << c.widths.size() << " titles";
    }
}

TEST(AlertLayout, KeyEquivalents) {
    struct Case {
        std::size_t index;
        std::string title;
        std::string key;
    } cases[] = {
        {0, "OK", "\r"},
        {0, "Cancel", "\r"},  // the first button answers Return whatever its title
        {1, "Cancel", "\x1b"},
        {2, "Cancel", "\x1b"},
        {1, "Don't Save", "d"},
        {1, "cancel", "c"},        // only the exact localized word answers Escape
        {1, "Überspringen", "ü"},  // the first character, not the first byte
        {1, "", ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(keyEquivalentFor(c.index, c.title, "Cancel"), c.key) << c.index << " " << c.title;
    }
    EXPECT_EQ(keyEquivalentFor(1, "Abbrechen", "Abbrechen"), "\x1b");
}

TEST(AlertLayout, ResponseCodes) {
    const std::vector<std::string> titles = {"Save", "Cancel", "Save"};
    EXPECT_EQ(responseCodeFor(titles, "Save"), 1000);  // the first match wins
    EXPECT_EQ(responseCodeFor(titles, "Cancel"), 1001);
    EXPECT_EQ(responseCodeFor(titles, "Elsewhere"), 1003);
    EXPECT_EQ(responseCodeFor({}, "OK"), 1000);
}

}  // namespace
}  // namespace qv::kit::alert
