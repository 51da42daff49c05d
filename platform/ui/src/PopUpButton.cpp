/*
 * Keeps a list of menu items and one selected index for a button that works either as a pop-up,
 * showing the chosen item, or as a pull-down, showing item 0 as a fixed face. An index of -1 means
 * no selection, and switching to pull-down resets it to that. Changes to the items, mode or
 * selection end in contentChanged(), which passes them to the peer if there is one. A pick comes
 * in through performActionForItemAtIndex(), which updates the selection and then sends one action.
 */
#include "qv/ui/PopUpButton.h"

namespace qv::ui {

MenuItem::MenuItem(std::string title) : myTitle(std::move(title)) {}

PopUpButton::PopUpButton(Rect frame, bool pullsDown) : Button(frame), myPullsDown(pullsDown) {}

std::shared_ptr<PopUpButton> PopUpButton::make(Rect frame, bool pullsDown) {
    return std::shared_ptr<PopUpButton>(new PopUpButton(frame, pullsDown));
}

void PopUpButton::setPullsDown(bool pullsDown) {
    myPullsDown = pullsDown;
    if (pullsDown)
        mySelected = -1;
    else if (mySelected < 0 && !myItems.empty())
        mySelected = 0;
    contentChanged();
}

void PopUpButton::setArrowPosition(PopUpArrowPosition position) {
    myArrowPosition = position;
    contentChanged();
}

std::shared_ptr<MenuItem> PopUpButton::addItemWithTitle(std::string title) {
    auto item = std::make_shared<MenuItem>(std::move(title));
    myItems.push_back(item);
    // A pop-up without a selection takes item 0 on any addition, even after a deliberate
    // selectItemAtIndex(-1).
    if (!myPullsDown && mySelected < 0) mySelected = 0;
    contentChanged();
    return item;
}

void PopUpButton::addItemsWithTitles(const std::vector<std::string>& titles) {
    for (const auto& title : titles) addItemWithTitle(title);
}

std::shared_ptr<MenuItem> PopUpButton::itemAtIndex(std::size_t index) const {
    return index < myItems.size() ? myItems[index] : nullptr;
}

void PopUpButton::removeAllItems() {
    myItems.clear();
    mySelected = -1;
    contentChanged();
}

void PopUpButton::itemsChanged() { contentChanged(); }

void PopUpButton::selectItemAtIndex(long index) {
    // -1 is allowed and clears the selection, so three items accept -1 to 2. The cast keeps the
    // comparison signed; against an unsigned size, -1 would count as a huge index.
    if (myPullsDown || index < -1 || index >= static_cast<long>(myItems.size())) return;
    mySelected = index;
    contentChanged();
}

bool PopUpButton::performActionForItemAtIndex(std::size_t index) {
    if (!isEnabled() || isHiddenOrHasHiddenAncestor() || index >= myItems.size()) return false;
    // Item 0 of a pull-down is its face, not a choice.
    if (myPullsDown && index == 0) return false;
    // A shared copy, so the item outlives an action that empties the list.
    auto item = myItems[index];
    if (!item->isEnabled()) return false;
    // Selected before the action goes out, so a handler that asks for the selected title gets the
    // new one.
    if (!myPullsDown) selectItemAtIndex(static_cast<long>(index));
    // The item's own action, as the platform's menus send it; the button's only for items
    // without one.
    if (auto action = item->action())
        action(*item);
    else
        sendAction();
    return true;
}

std::string PopUpButton::titleOfSelectedItem() const {
    if (myPullsDown) return myItems.empty() ? std::string() : myItems.front()->title();
    return mySelected >= 0 ? myItems[static_cast<std::size_t>(mySelected)]->title() : std::string();
}

}  // namespace qv::ui
