/*
 * Keeps a toolbar's items and rebuilds them from its delegate whenever it is attached to a window
 * or told to reload. The delegate lists identifiers and supplies an item for each, apart from the
 * two kinds of space. The toolbar refers to its window and delegate weakly, and reports changes
 * through toolbarDidChange(), where the window takes in the item views and lays itself out.
 */
#include "qv/ui/Toolbar.h"

#include "qv/ui/Window.h"

namespace qv::ui {

ToolbarItem::ToolbarItem(std::string identifier) : myIdentifier(std::move(identifier)) {}

std::shared_ptr<ToolbarItem> ToolbarItem::make(std::string identifier) {
    return std::make_shared<ToolbarItem>(std::move(identifier));
}

bool ToolbarItem::isFlexibleSpace() const { return myIdentifier == Toolbar::FlexibleSpaceItemIdentifier; }

Toolbar::Toolbar(std::string identifier) : myIdentifier(std::move(identifier)) {}

std::shared_ptr<Toolbar> Toolbar::make(std::string identifier) {
    return std::make_shared<Toolbar>(std::move(identifier));
}

void Toolbar::setVisible(bool visible) {
    if (visible == myVisible) return;
    myVisible = visible;
    if (auto window = myWindow.lock()) window->toolbarDidChange();
}

void Toolbar::attach(const std::shared_ptr<Window>& window) {
    myWindow = window;
    // Emptied before the reload, so reloadItems() has no items from an earlier attachment to
    // detach from the new window.
    myItems.clear();
    if (window) reloadItems();
}

void Toolbar::reloadItems() {
    // The old items' views leave the window: the delegate makes new ones.
    if (auto window = myWindow.lock()) window->detachItemViews(myItems);
    myItems.clear();
    auto delegate = myDelegate.lock();
    // Without a delegate the toolbar ends up empty, and the window is still told.
    if (delegate) {
        for (const auto& identifier : delegate->defaultItemIdentifiers(*this)) {
            // The spaces are the toolbar's own, as on the platform: no delegate makes them.
            if (identifier == FlexibleSpaceItemIdentifier || identifier == SpaceItemIdentifier) {
                myItems.push_back(ToolbarItem::make(identifier));
                continue;
            }
            // A delegate may answer null for an identifier; that item is left out.
            if (auto item = delegate->itemForItemIdentifier(*this, identifier, true)) myItems.push_back(item);
        }
    }
    if (auto window = myWindow.lock()) window->toolbarDidChange();
}

}  // namespace qv::ui
