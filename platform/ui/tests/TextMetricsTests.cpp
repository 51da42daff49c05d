#include <gtest/gtest.h>

#include <cmath>
#include <sstream>
#include <string>
#include <vector>

#include "qv/ui/TextMetrics.h"

namespace qv::ui {
namespace {

const Font Regular = Font::systemFont(13);

// Greedy word wrapping from one-line widths: how many lines text needs in width, words never
// broken (the texts below have no word wider than the widths used).
int greedyLineCount(const std::string& text, const Font& font, double width) {
    std::istringstream words(text);
    std::string word, line;
    int lines = 0;
    while (words >> word) {
        std::string candidate = line.empty() ? word : line + " " + word;
        if (!line.empty() && sizeOfLine(candidate, font).width > width) {
            ++lines;
            line = word;
        } else {
            line = candidate;
        }
    }
    return lines + (line.empty() ? 0 : 1);
}

std::string paragraph(int words) {
    const char* vocabulary[] = {"storage", "is", "measured", "in", "blocks", "below", "every", "directory"};
    std::string text;
    for (int i = 0; i < words; ++i) {
        if (i > 0) text += ' ';
        text += vocabulary[i % 8];
    }
    return text;
}

TEST(TextMetrics, OneLineSizesFollowThePointSizeExactly) {
    // Absolute sizes without metric hinting: twice the size is twice the width, to rounding
    // noise, and fractional widths stay fractional.
    Size small = sizeOfLine("Cancel and Continue", Font::systemFont(13));
    Size large = sizeOfLine("Cancel and Continue", Font::systemFont(26));
    EXPECT_GT(small.width, 50);
    EXPECT_NEAR(large.width, 2 * small.width, 0.02 * small.width);
    EXPECT_NEAR(large.height, 2 * small.height, 0.02 * small.height);
    EXPECT_GT(small.height, 13);
    EXPECT_LT(small.height, 20);
    EXPECT_GT(sizeOfLine("Cancel and Continue", Font::boldSystemFont(13)).width, small.width);
    EXPECT_LT(sizeOfLine("Cancel", Font::labelFont(11)).width, sizeOfLine("Cancel", Regular).width);
}

TEST(TextMetrics, LineFeedsAddLinesAndMalformedTextIsMeasuredWithReplacements) {
    Size one = sizeOfLine("OK", Regular);
    Size two = sizeOfLine("OK\nOK", Regular);
    EXPECT_DOUBLE_EQ(two.width, one.width);
    EXPECT_NEAR(two.height, 2 * one.height, 0.5);
    EXPECT_EQ(sizeOfLine("a\xff"
                         "b",
                         Regular),
              sizeOfLine("a\xEF\xBF\xBD"
                         "b",
                         Regular));
}

TEST(TextMetrics, WrappedHeightCountsRoundedLinesOfTheWrapping) {
    EXPECT_EQ(wrappedTextHeight("", Regular, 200), 0);
    const double line = std::round(sizeOfLine("Xg", Regular).height);
    EXPECT_EQ(wrappedTextHeight("Short", Regular, 200), line);

    const std::string text = paragraph(60);
    for (double width : {120.0, 200.0, 311.0}) {
        int lines = greedyLineCount(text, Regular, width);
        EXPECT_GT(lines, 2) << width;
        EXPECT_EQ(wrappedTextHeight(text, Regular, width), lines * line) << "width " << width;
    }
    // A final line feed (or other paragraph end) closes the last line and starts none.
    struct Case {
        const char* text;
        int lines;
    } endings[] = {{"Short\n", 1}, {"Short\r\n", 1}, {"Short\u2029", 1}, {"\n", 1}, {"\n\n", 2}, {"a\n\nb", 3}};
    for (const auto& c : endings) EXPECT_EQ(wrappedTextHeight(c.text, Regular, 200), c.lines * line) << c.text;
    // A word wider than the width is broken rather than left to overflow.
    EXPECT_GE(wrappedTextHeight("incomprehensibilities", Regular, 40), 2 * line);
    // Widths beyond what Pango counts in, and no number at all, wrap nowhere.
    EXPECT_EQ(wrappedTextHeight(text, Regular, 1e12), line);
    EXPECT_EQ(wrappedTextHeight(text, Regular, std::nan("")), line);
}

TEST(TextMetrics, ContainerHeightCountsOnlyLinesThatFitWhole) {
    const std::string text = paragraph(60);
    const double unrounded = sizeOfLine("Xg", Regular).height;
    const double line = std::round(unrounded);
    struct Case {
        double container;
        double expected;
    } cases[] = {
        {0, 0},
        {unrounded - 0.01, 0},
        {unrounded, line},
        {2.5 * unrounded, 2 * line},
        {1e9, wrappedTextHeight(text, Regular, 200)},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(wrappedTextHeight(text, Regular, 200, c.container), c.expected) << "container " << c.container;
    }
}

}  // namespace
}  // namespace qv::ui
