// wrappedContentSize on a text field: the field's text width, and line heights rounded one by
// one, measured by Pango in the field's own font.
#include <QVKit/QVTextSizing.h>

#include <qv/ui/HeadlessDriver.h>
#include <qv/ui/Screen.h>
#include <qv/ui/TextField.h>
#include <qv/ui/TextMetrics.h>

#include <gtest/gtest.h>

#include <cmath>

namespace qv::kit {
namespace {

using qv::ui::Font;

class TextSizing : public ::testing::Test {
protected:
    static void SetUpTestSuite() { ASSERT_TRUE(qv::ui::HeadlessDriver::install()); }
    void SetUp() override {
        qv::ui::HeadlessDriver::setMainScreen(qv::ui::Screen({0, 0, 1440, 900}, {0, 0, 1440, 875}, 1));
    }

    static std::shared_ptr<qv::ui::TextField> label(std::string text, double width, const Font& font) {
        auto field = qv::ui::TextField::make({0, 0, width, 20});
        field->setBezeled(false);
        field->setFont(font);
        field->setStringValue(std::move(text));
        return field;
    }
};

TEST_F(TextSizing, HeightIsTheSumOfRoundedLineHeightsPlusThree) {
    const Font font = Font::labelFont(11);
    const double lineHeight = std::round(qv::ui::sizeOfLine("Xg", font).height);
    struct Case {
        std::string text;
        int lines;
    } cases[] = {
        {"", 0},
        {"One short line", 1},
        {"One\nTwo\nThree", 3},
        {"A\n\nB", 3},  // an empty line still takes its height
        // A final line feed ends the last line; the empty place after it holds no glyph.
        {"Scan finished\n", 1},
        {"\n\n", 2},
        {"One\nTwo\n\n", 3},
    };
    for (const auto& c : cases) {
        const auto size = wrappedContentSize(*label(c.text, 300, font));
        EXPECT_DOUBLE_EQ(size.width, 296) << "the text area of a borderless field";
        EXPECT_DOUBLE_EQ(size.height, c.lines * lineHeight + 3) << c.text;
    }
}

TEST_F(TextSizing, AFinalLineFeedAddsNoLine) {
    // 11-point lines are 13 high: the figures a 296-wide field gives.
    const Font font = Font::labelFont(11);
    ASSERT_EQ(std::round(qv::ui::sizeOfLine("Xg", font).height), 13);
    EXPECT_EQ(wrappedContentSize(*label("Scan finished\n", 296, font)), (qv::ui::Size{292, 16}));
    EXPECT_EQ(wrappedContentSize(*label("\n\n", 296, font)).height, 29);
}

TEST_F(TextSizing, LongTextWrapsToTheFieldAndStopsAtTheScreen) {
    const Font font = Font::labelFont(11);
    std::string text;
    for (int i = 0; i < 60; ++i) text += "Folders and files that take the most room. ";
    const double narrow = wrappedContentSize(*label(text, 200, font)).height;
    const double wide = wrappedContentSize(*label(text, 600, font)).height;
    EXPECT_GT(narrow, wide);
    // Wrapped to the text area less 2 points of padding at either end.
    EXPECT_DOUBLE_EQ(wide, qv::ui::wrappedTextHeight(text, font, 600 - 4 - 4) + 3);

    qv::ui::HeadlessDriver::setMainScreen(qv::ui::Screen({0, 0, 800, 100}, {0, 0, 800, 100}, 1));
    const double cut = wrappedContentSize(*label(text, 200, font)).height;
    EXPECT_LE(cut, 100 + 3 + 1);
    EXPECT_GT(cut, 80);
}

}  // namespace
}  // namespace qv::kit
