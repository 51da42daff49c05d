/*
 * Checks how controls pass on state, clicks and text, and how views place and draw their content.
 * The control tests need no window: they act on a control directly or through the headless driver
 * and look at what its actions recorded. The geometry tests pass bounds to the placement methods
 * and compare the rectangles they return. The snapshot test draws a small view tree into an image,
 * where rows count from the top although y grows upward in the views.
 */
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <vector>

#include "HeadlessEnvironment.h"
#include "qv/ui/Button.h"
#include "qv/ui/HeadlessDriver.h"
#include "qv/ui/ImageView.h"
#include "qv/ui/PopUpButton.h"
#include "qv/ui/SearchField.h"
#include "qv/ui/TextField.h"
#include "qv/ui/TextMetrics.h"

namespace qv::ui {
namespace {

// A boolean that tells its observers of every change, as a bound property does.
struct Observable {
    bool value = false;
    std::map<int, std::function<void()>> observers;
    int next = 0;
    int removed = 0;

    // Ids come from a counter and are not reused, so an unsubscribe function erases its own entry
    // and no later one. It holds a pointer to this object, which must therefore outlive it. The
    // removed count goes up with each call, even if the entry is already gone.
    Unsubscribe subscribe(std::function<void()> changed) {
        int id = next++;
        observers[id] = std::move(changed);
        return [this, id] {
            observers.erase(id);
            ++removed;
        };
    }
    void set(bool now) {
        value = now;
        // Goes over a copy, because an observer may subscribe or unsubscribe while it is being
        // called, and erasing from the map being walked would break the loop. The value is stored
        // first, so an observer that reads it back sees the new one.
        for (auto& [id, observer] : std::map(observers)) observer();
    }
};

TEST(Control, EnabledStateFollowsABindingUntilUnboundOrGone) {
    // Declared outside the inner block so that it outlives the button, whose destruction calls
    // back into it to unsubscribe.
    Observable canGoBack;
    int clicks = 0;
    {
        auto button = Button::make({0, 0, 25, 25});
        button->setAction([&](Control&) { ++clicks; });
        // A binding is a getter and a function that registers for changes. The getter is read at
        // once: the button is disabled here before any change has been announced.
        button->bindEnabled([&] { return canGoBack.value; },
                            [&](std::function<void()> changed) { return canGoBack.subscribe(std::move(changed)); });
        EXPECT_FALSE(button->isEnabled());
        EXPECT_FALSE(HeadlessDriver::click(*button));
        canGoBack.set(true);
        EXPECT_TRUE(button->isEnabled());
        EXPECT_TRUE(HeadlessDriver::click(*button));
        canGoBack.set(false);
        EXPECT_FALSE(button->isEnabled());

        button->setEnabled(true);  // a set value ends the binding
        EXPECT_EQ(canGoBack.removed, 1);
        // With the binding ended there is no observer left to reach, so the false set here leaves
        // the button enabled.
        canGoBack.set(false);
        EXPECT_TRUE(button->isEnabled());

        button->bindEnabled([&] { return canGoBack.value; },
                            [&](std::function<void()> changed) { return canGoBack.subscribe(std::move(changed)); });
        EXPECT_FALSE(button->isEnabled());
    }
    EXPECT_EQ(canGoBack.removed, 2);  // the control ended its registration as it went
    EXPECT_TRUE(canGoBack.observers.empty());
    // Of the two clicks tried, the one on the disabled button was refused and did not run the
    // action.
    EXPECT_EQ(clicks, 1);
}

TEST(Control, ActionsRunOnlyForEnabledVisibleControls) {
    auto container = View::make({0, 0, 100, 100});
    auto button = Button::make({0, 0, 25, 25});
    container->addSubview(button);
    int clicks = 0;
    EXPECT_FALSE(button->performClick());  // no action
    button->setAction([&](Control&) { ++clicks; });
    // The button itself is not hidden; a hidden ancestor is enough to refuse the click.
    container->setHidden(true);
    EXPECT_FALSE(button->performClick());
    container->setHidden(false);
    EXPECT_TRUE(button->performClick());
    button->sendActionOn(ActionTrigger::MouseDown);
    EXPECT_EQ(button->actionTrigger(), ActionTrigger::MouseDown);
    EXPECT_EQ(clicks, 1);
}

TEST(PopUpButton, PullDownItemsRunTheirOwnActionsAndTheFaceIsItemZero) {
    auto popUp = PopUpButton::make({0, 0, 40, 25}, true);
    popUp->addItemsWithTitles({" ", "Normal", "Larger", "Extra large"});
    std::vector<std::string> chosen;
    // Only items 1 and 2 get an action, which leaves item 3 to fall back on the action of the
    // button as a whole.
    for (std::size_t i = 1; i < 3; ++i) {
        popUp->itemAtIndex(i)->setAction([&](MenuItem& item) { chosen.push_back(item.title()); });
    }
    popUp->setAction([&](Control&) { chosen.push_back("button"); });

    EXPECT_EQ(popUp->titleOfSelectedItem(), " ");
    EXPECT_FALSE(popUp->performActionForItemAtIndex(0));  // the face is no choice
    EXPECT_TRUE(popUp->performActionForItemAtIndex(2));
    EXPECT_TRUE(popUp->performActionForItemAtIndex(3));  // no action of its own
    EXPECT_FALSE(popUp->performActionForItemAtIndex(4));
    // Item 1 has an action of its own, so its refusal comes from being disabled and nothing else.
    popUp->itemAtIndex(1)->setEnabled(false);
    EXPECT_FALSE(popUp->performActionForItemAtIndex(1));
    EXPECT_EQ(chosen, (std::vector<std::string>{"Larger", "button"}));
    // A pull-down keeps no selection, even after two choices, though it still reports the face's
    // title as the selected one. Once it no longer pulls down, item 0 is selected and performing
    // an item also selects it.
    EXPECT_EQ(popUp->indexOfSelectedItem(), -1);

    popUp->setPullsDown(false);
    EXPECT_EQ(popUp->indexOfSelectedItem(), 0);
    EXPECT_TRUE(popUp->performActionForItemAtIndex(2));
    EXPECT_EQ(popUp->titleOfSelectedItem(), "Larger");
}

TEST(SearchField, TheActionWaitsForTheCommitWhenItWantsTheWholeString) {
    for (bool whole : {true, false}) {
        auto field = SearchField::make({1, 0, 205, 25});
        field->setSendsWholeSearchString(whole);
        std::vector<std::string> searched;
        field->setAction([&](Control& sender) { searched.push_back(static_cast<SearchField&>(sender).stringValue()); });
        // Enters the text one character at a time and then commits. Without the whole-string
        // setting that makes three actions, \"d\", \"dü\" and \"dü\" again for the commit; ü
        // counts as one step although UTF-8 stores it in two bytes. With the setting, the commit
        // alone acts.
        HeadlessDriver::commitSearch(*field, "dü");
        if (whole) {
            EXPECT_EQ(searched, (std::vector<std::string>{"dü"}));
        } else {
            EXPECT_EQ(searched, (std::vector<std::string>{"d", "dü", "dü"}));
        }
    }
}

TEST(TextField, TitleRectAndLabels) {
    auto field = TextField::make({0, 0, 100, 40});
    EXPECT_TRUE(field->isEditable());
    EXPECT_TRUE(field->isBezeled());
    // A bezel takes 3 from each side and 1 from top and bottom: 100 - 6 = 94 and 40 - 2 = 38.
    // Without it the margin is 2 at the sides and none above or below.
    EXPECT_EQ(field->titleRectForBounds({0, 0, 100, 40}), Rect(3, 1, 94, 38));
    field->setBezeled(false);
    EXPECT_EQ(field->titleRectForBounds({0, 0, 100, 40}), Rect(2, 0, 96, 40));
    // A width of 3 less two margins of 2 would be -1; it is held at 0.
    EXPECT_EQ(field->titleRectForBounds({0, 0, 3, 40}), Rect(2, 0, 0, 40));

    auto label = TextField::labelWithString("Free space");
    EXPECT_FALSE(label->isEditable());
    EXPECT_FALSE(label->isSelectable());
    EXPECT_FALSE(label->isBezeled());
    EXPECT_FALSE(label->drawsBackground());
    Size text = sizeOfLine("Free space", Font::systemFont(13));
    // The text area inside the margins has to hold the measured line, so the label must be wider
    // than its text by at least those margins.
    EXPECT_GE(label->titleRectForBounds(label->bounds()).width, text.width);
    EXPECT_GE(label->frame().height, text.height);
}

TEST(ImageView, ScalingsPlaceTheImage) {
    auto image = Image::fromPixels(100, 50, std::vector<std::uint8_t>(100 * 50 * 4, 255));
    auto view = ImageView::make({0, 0, 400, 100});
    view->setImage(image);
    // The image is 100 × 50 and is centred after scaling. In 400 × 100 the smaller factor of 4 and
    // 2 is used, giving 200 × 100 at x (400 - 200) / 2 = 100. Scaling down only stops at factor 1,
    // and in a width of 50 it uses 0.5, giving y (100 - 25) / 2 = 37.5. Unscaled, the image
    // overhangs small bounds, hence the negative origin (50 - 100) / 2 = -25.
    struct Case {
        ImageScaling scaling;
        Rect bounds;
        Rect expected;
    } cases[] = {
        {ImageScaling::ProportionallyUpOrDown, {0, 0, 400, 100}, {100, 0, 200, 100}},
        {ImageScaling::ProportionallyDown, {0, 0, 400, 100}, {150, 25, 100, 50}},
        {ImageScaling::ProportionallyDown, {0, 0, 50, 100}, {0, 37.5, 50, 25}},
        {ImageScaling::AxesIndependently, {0, 0, 400, 100}, {0, 0, 400, 100}},
        {ImageScaling::None, {0, 0, 50, 10}, {-25, -20, 100, 50}},
    };
    for (const auto& c : cases) {
        view->setImageScaling(c.scaling);
        EXPECT_EQ(view->imageRectForBounds(c.bounds), c.expected) << int(c.scaling);
    }
    view->setImage(std::nullopt);
    EXPECT_EQ(view->imageRectForBounds({0, 0, 10, 10}), Rect());
}

TEST(Snapshot, DrawsTheModelWithYUp) {
    auto root = View::make({0, 0, 20, 10});
    root->setBackgroundColor(Color{1, 0, 0, 1});
    auto corner = View::make({0, 0, 10, 5});  // bottom-left
    corner->setBackgroundColor(Color{0, 0, 1, 1});
    root->addSubview(corner);
    auto label = TextField::labelWithString("Mg");
    label->setFrameOrigin({0, 0});
    auto textArea = View::make({0, 0, 0, 0});

    Image image = root->snapshot();
    ASSERT_EQ(image.pixelWidth(), 20);
    ASSERT_EQ(image.pixelHeight(), 10);
    EXPECT_EQ(image.pixelAt(0, 9), (Rgba{0, 0, 255, 255}));   // bottom-left row of pixels
    EXPECT_EQ(image.pixelAt(19, 0), (Rgba{255, 0, 0, 255}));  // top-right
    // The corner view spans y 0 to 5 of 10, which is rows 5 to 9 counted from the top. This pixel
    // is the last column of its top row, and the next one to the right is already the root's red.
    EXPECT_EQ(image.pixelAt(9, 5), (Rgba{0, 0, 255, 255}));
    EXPECT_EQ(image.pixelAt(10, 5), (Rgba{255, 0, 0, 255}));

    // Text lands in the label's text area: some pixels are inked, the margin is not.
    Image text = label->snapshot();
    // Counts pixels more than half covered, so faint antialiased edges do not pass for text.
    // Column 0 lies in the side margin of a label without a bezel and has to stay fully
    // transparent.
    int inked = 0;
    for (int y = 0; y < text.pixelHeight(); ++y) {
        for (int x = 0; x < text.pixelWidth(); ++x) inked += text.pixelAt(x, y).alpha > 128;
        EXPECT_EQ(text.pixelAt(0, y).alpha, 0);
    }
    EXPECT_GT(inked, 10);
}

}  // namespace
}  // namespace qv::ui
