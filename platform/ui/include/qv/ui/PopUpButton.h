#pragma once

// A pop-up button with a menu of items. A pull-down one (pullsDown) shows item 0 as its face
// (the title item, which carries the image) and lists the others; choosing an item runs the
// item's action, or the button's own for an item without one. A pop-up one also selects the
// chosen item and shows it.

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "qv/ui/Button.h"
#include "qv/ui/Image.h"

namespace qv::ui {

class QV_UI_EXPORT MenuItem {
public:
    using Action = std::function<void(MenuItem& sender)>;
    explicit MenuItem(std::string title);

    const std::string& title() const { return myTitle; }
    void setTitle(std::string title) { myTitle = std::move(title); }
    const std::optional<Image>& image() const { return myImage; }
    void setImage(std::optional<Image> image) { myImage = std::move(image); }
    const Action& action() const { return myAction; }
    void setAction(Action action) { myAction = std::move(action); }
    bool isEnabled() const { return myEnabled; }
    void setEnabled(bool enabled) { myEnabled = enabled; }
    long tag() const { return myTag; }
    void setTag(long tag) { myTag = tag; }

private:
    std::string myTitle;
    std::optional<Image> myImage;
    Action myAction;
    bool myEnabled = true;
    long myTag = 0;
};

// Where the pop-up arrow goes (the platform's values).
enum class PopUpArrowPosition { NoArrow = 0, ArrowAtCenter = 1, ArrowAtBottom = 2 };

class QV_UI_EXPORT PopUpButton : public Button {
public:
    static std::shared_ptr<PopUpButton> make(Rect frame = {}, bool pullsDown = false);
    ViewKind kind() const override { return ViewKind::PopUpButton; }

    bool pullsDown() const { return myPullsDown; }
    void setPullsDown(bool pullsDown);
    PopUpArrowPosition arrowPosition() const { return myArrowPosition; }
    void setArrowPosition(PopUpArrowPosition position);

    // Item changes made through the returned pointers reach the peer after itemsChanged().
    const std::vector<std::shared_ptr<MenuItem>>& items() const { return myItems; }
    std::shared_ptr<MenuItem> addItemWithTitle(std::string title);
    void addItemsWithTitles(const std::vector<std::string>& titles);
    std::shared_ptr<MenuItem> itemAtIndex(std::size_t index) const;
    void removeAllItems();
    void itemsChanged();

    // -1 when nothing is selected. A pull-down keeps no selection of its own.
    long indexOfSelectedItem() const { return mySelected; }
    void selectItemAtIndex(long index);
    // What choosing item index does: selects it (pop-up only), runs its action (the button's
    // for an item without one). False for a disabled button or item, or an index out of range.
    bool performActionForItemAtIndex(std::size_t index);
    // The face's title: item 0 of a pull-down, the selected item of a pop-up, else "".
    std::string titleOfSelectedItem() const;

protected:
    PopUpButton(Rect frame, bool pullsDown);

private:
    bool myPullsDown;
    PopUpArrowPosition myArrowPosition = PopUpArrowPosition::ArrowAtCenter;
    std::vector<std::shared_ptr<MenuItem>> myItems;
    long mySelected = -1;
};

}  // namespace qv::ui
