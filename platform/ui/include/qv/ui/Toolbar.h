#pragma once

// A window's toolbar: a row of items that its delegate supplies by identifier. When the toolbar
// is attached to a window it asks the delegate for the default identifiers and for each item, in
// that order; the platform's flexible space is made by the toolbar itself and takes the room
// left over.

#include <memory>
#include <string>
#include <vector>

#include "qv/ui/Export.h"
#include "qv/ui/View.h"

namespace qv::ui {

class Toolbar;
class Window;

class QV_UI_EXPORT ToolbarItem {
public:
    static std::shared_ptr<ToolbarItem> make(std::string identifier);
    explicit ToolbarItem(std::string identifier);  // use make()

    const std::string& itemIdentifier() const { return myIdentifier; }
    const std::string& label() const { return myLabel; }
    void setLabel(std::string label) { myLabel = std::move(label); }
    const std::string& paletteLabel() const { return myPaletteLabel; }
    void setPaletteLabel(std::string label) { myPaletteLabel = std::move(label); }
    // The view that shows the item (its frame's size is the item's size); null for spaces.
    const std::shared_ptr<View>& view() const { return myView; }
    void setView(std::shared_ptr<View> view) { myView = std::move(view); }
    bool isFlexibleSpace() const;

private:
    std::string myIdentifier;
    std::string myLabel;
    std::string myPaletteLabel;
    std::shared_ptr<View> myView;
};

class QV_UI_EXPORT ToolbarDelegate {
public:
    virtual ~ToolbarDelegate() = default;
    // The item for identifier, made afresh; null for an identifier the delegate does not know.
    virtual std::shared_ptr<ToolbarItem> itemForItemIdentifier(Toolbar& toolbar, const std::string& identifier,
                                                               bool willBeInsertedIntoToolbar) = 0;
    virtual std::vector<std::string> defaultItemIdentifiers(Toolbar& toolbar) = 0;
    virtual std::vector<std::string> allowedItemIdentifiers(Toolbar& toolbar) = 0;
};

// The platform's values.
enum class ToolbarDisplayMode { Default = 0, IconAndLabel = 1, IconOnly = 2, LabelOnly = 3 };
enum class ToolbarSizeMode { Default = 0, Regular = 1, Small = 2 };

class QV_UI_EXPORT Toolbar : public std::enable_shared_from_this<Toolbar> {
public:
    static inline const std::string FlexibleSpaceItemIdentifier = "NSToolbarFlexibleSpaceItem";
    static inline const std::string SpaceItemIdentifier = "NSToolbarSpaceItem";

    static std::shared_ptr<Toolbar> make(std::string identifier);
    explicit Toolbar(std::string identifier);  // use make()

    const std::string& identifier() const { return myIdentifier; }
    // Held weakly, as the platform's toolbar holds its delegate.
    std::shared_ptr<ToolbarDelegate> delegate() const { return myDelegate.lock(); }
    void setDelegate(const std::shared_ptr<ToolbarDelegate>& delegate) { myDelegate = delegate; }

    ToolbarDisplayMode displayMode() const { return myDisplayMode; }
    void setDisplayMode(ToolbarDisplayMode mode) { myDisplayMode = mode; }
    ToolbarSizeMode sizeMode() const { return mySizeMode; }
    void setSizeMode(ToolbarSizeMode mode) { mySizeMode = mode; }
    bool allowsUserCustomization() const { return myAllowsCustomization; }
    void setAllowsUserCustomization(bool allows) { myAllowsCustomization = allows; }
    bool autosavesConfiguration() const { return myAutosaves; }
    void setAutosavesConfiguration(bool autosaves) { myAutosaves = autosaves; }
    bool isVisible() const { return myVisible; }
    void setVisible(bool visible);

    // The items in order, as the delegate supplied them (identifiers it answered null for are
    // left out); empty until the toolbar is attached to a window.
    const std::vector<std::shared_ptr<ToolbarItem>>& items() const { return myItems; }
    // Asks the delegate again for the default identifiers and their items.
    void reloadItems();
    std::shared_ptr<Window> window() const { return myWindow.lock(); }

private:
    friend class Window;
    void attach(const std::shared_ptr<Window>& window);

    std::string myIdentifier;
    std::weak_ptr<ToolbarDelegate> myDelegate;
    ToolbarDisplayMode myDisplayMode = ToolbarDisplayMode::Default;
    ToolbarSizeMode mySizeMode = ToolbarSizeMode::Default;
    bool myAllowsCustomization = false;
    bool myAutosaves = false;
    bool myVisible = true;
    std::vector<std::shared_ptr<ToolbarItem>> myItems;
    std::weak_ptr<Window> myWindow;
};

}  // namespace qv::ui
