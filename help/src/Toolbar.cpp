// The toolbar's items, supplied by identifier: back/forward, home, font size, the optional
// share item and the search field, with their controls' actions and enabled bindings.
#include <QVHelp/QVHelpManager.h>

#include <qv/ui/Accessibility.h>
#include <qv/ui/Image.h>

#include "HelpStrings.h"

namespace qv::help {
namespace {

using qv::ui::Button;
using qv::ui::Rect;

// Shared look of the picture buttons in the back/forward, home and share items; the font size
// control is a pop-up button and repeats these settings itself. The frame is in the coordinates of
// the item view that the caller adds the button to. The button gets no title here, so each caller
// gives it an accessibility label.
std::shared_ptr<Button> toolbarButton(Rect frame, qv::ui::ImageName image, qv::ui::Control::Action action) {
    auto button = Button::make(frame);
    button->setBezelStyle(qv::ui::BezelStyle::TexturedRounded);
    button->setImage(qv::ui::Image::named(image));
    button->setImagePosition(qv::ui::ImagePosition::ImageOnly);
    button->setAction(std::move(action));
    return button;
}

}  // namespace

// The order here is the order in the bar. The flexible space sits before the search field and
// takes up the slack, which keeps the field at the far end. With myShowShareButton off the list
// has five identifiers; with it on, the share item becomes the fourth of six.
std::vector<std::string> QVHelpManager::defaultItemIdentifiers(qv::ui::Toolbar&) {
    std::vector<std::string> identifiers = {NavigationToolbarItemIdentifier, HomeToolbarItemIdentifier,
                                            FontSizeToolbarItemIdentifier};
    if (myShowShareButton) identifiers.push_back(ShareToolbarItemIdentifier);
    identifiers.push_back(qv::ui::Toolbar::FlexibleSpaceItemIdentifier);
    identifiers.push_back(SearchToolbarItemIdentifier);
    return identifiers;
}

// Same list as the default one: setup() turns customization off, so there is no larger set to
// choose from, and the share item is allowed only while myShowShareButton is on.
std::vector<std::string> QVHelpManager::allowedItemIdentifiers(qv::ui::Toolbar& toolbar) {
    return defaultItemIdentifiers(toolbar);
}

// Builds a new item on each call. The create methods also store their view and control in members,
// so after a second call for the same identifier those members refer to the newer item's controls.
std::shared_ptr<qv::ui::ToolbarItem> QVHelpManager::itemForItemIdentifier(qv::ui::Toolbar&,
                                                                          const std::string& identifier, bool) {
    if (identifier == NavigationToolbarItemIdentifier) return createNavigationToolbar(identifier);
    if (identifier == HomeToolbarItemIdentifier) return createHomeToolbar(identifier);
    if (identifier == FontSizeToolbarItemIdentifier) return createFontSizeToolbar(identifier);
    if (identifier == ShareToolbarItemIdentifier) return createShareToolbar(identifier);
    if (identifier == SearchToolbarItemIdentifier) return createSearchToolbar(identifier);
    // An identifier without a create method ends here, among them the flexible space, which the
    // toolkit itself defines.
    return nullptr;
}

// Last step of every create method: wraps the finished view in an item. The key is looked up once,
// and the same text serves as label and palette label.
std::shared_ptr<qv::ui::ToolbarItem> QVHelpManager::makeItem(const std::string& identifier, const std::string& labelKey,
                                                             std::shared_ptr<qv::ui::View> view) const {
    auto item = qv::ui::ToolbarItem::make(identifier);
    const auto label = helpLocalizedString(labelKey);
    item->setLabel(label);
    item->setPaletteLabel(label);
    item->setView(std::move(view));
    return item;
}

// Ties a control's enabled state to one of the manager's observable keys: the first closure reads
// the value, the second subscribes to its changes. Both hold the manager weakly, because the
// manager owns the control and the control keeps the closures; a strong pointer would make a
// cycle. The manager must already be owned by a shared_ptr, or shared_from_this() throws.
void QVHelpManager::bindEnabled(qv::ui::Control& control, const std::string& key) {
    std::weak_ptr<QVHelpManager> weakSelf = shared_from_this();
    control.bindEnabled(
        [weakSelf, key] {
            const auto manager = weakSelf.lock();
            if (!manager) return false;
            const auto value = manager->valueForKey(key);
            // A missing value and one that is not a boolean both count as false, so a mistyped key
            // leaves the control disabled.
            return value && value->boolean().value_or(false);
        },
        [weakSelf, key](std::function<void()> changed) -> qv::ui::Unsubscribe {
            const auto manager = weakSelf.lock();
            if (!manager) return [] {};
            // The observation has to outlive this call. The returned closure shares its ownership,
            // so it stays alive as long as the closure does, and calling the closure ends it. The
            // change's content is ignored: the callback only reports that something changed.
            auto observation = std::make_shared<qv::foundation::KeyValueObservation>(
                manager->addObserver(key, [changed](const qv::foundation::KeyValueChange&) { changed(); }));
            return [observation] { observation->invalidate(); };
        });
}

// Two 25-point buttons with a gap of 4 fill the view: 25 + 4 + 25 = 54, which is why the second
// one starts at x = 29. A change to one width must be carried through to the other numbers.
std::shared_ptr<qv::ui::ToolbarItem> QVHelpManager::createNavigationToolbar(const std::string& identifier) {
    std::weak_ptr<QVHelpManager> weakSelf = shared_from_this();
    myNavigationToolbarItemView = qv::ui::View::make({0, 0, 54, 25});
    myGoBackButton = toolbarButton({0, 0, 25, 25}, qv::ui::ImageName::GoBack, [weakSelf](qv::ui::Control&) {
        if (const auto manager = weakSelf.lock()) manager->goBack();
    });
    // The buttons show only their pictures: the names are what a screen reader says.
    qv::ui::setAccessibilityLabel(*myGoBackButton, helpLocalizedString("Back"));
    bindEnabled(*myGoBackButton, "canGoBack");
    myGoForwardButton = toolbarButton({29, 0, 25, 25}, qv::ui::ImageName::GoForward, [weakSelf](qv::ui::Control&) {
        if (const auto manager = weakSelf.lock()) manager->goForward();
    });
    qv::ui::setAccessibilityLabel(*myGoForwardButton, helpLocalizedString("Forward"));
    bindEnabled(*myGoForwardButton, "canGoForward");
    myNavigationToolbarItemView->addSubview(myGoBackButton);
    myNavigationToolbarItemView->addSubview(myGoForwardButton);
    return makeItem(identifier, "Back/Forward", myNavigationToolbarItemView);
}

// Unlike back and forward, the home button has no enabled binding, so no key of the manager
// switches it off.
std::shared_ptr<qv::ui::ToolbarItem> QVHelpManager::createHomeToolbar(const std::string& identifier) {
    std::weak_ptr<QVHelpManager> weakSelf = shared_from_this();
    myHomeToolbarItemView = qv::ui::View::make({0, 0, 25, 25});
    myHomeButton = toolbarButton({0, 0, 25, 25}, qv::ui::ImageName::Home, [weakSelf](qv::ui::Control&) {
        if (const auto manager = weakSelf.lock()) manager->goHome();
    });
    qv::ui::setAccessibilityLabel(*myHomeButton, helpLocalizedString("Home"));
    myHomeToolbarItemView->addSubview(myHomeButton);
    return makeItem(identifier, "Home", myHomeToolbarItemView);
}

// A pop-up button whose first entry is the picture shown on the button itself; the three sizes
// follow it as menu items, each calling its own setter on the manager.
std::shared_ptr<qv::ui::ToolbarItem> QVHelpManager::createFontSizeToolbar(const std::string& identifier) {
    std::weak_ptr<QVHelpManager> weakSelf = shared_from_this();
    myFontSizeToolbarItemView = qv::ui::View::make({0, 0, 40, 25});
    myFontSizeButton = qv::ui::PopUpButton::make({0, 0, 40, 25}, true);
    myFontSizeButton->setBezelStyle(qv::ui::BezelStyle::TexturedRounded);
    myFontSizeButton->setArrowPosition(qv::ui::PopUpArrowPosition::NoArrow);
    myFontSizeButton->setImagePosition(qv::ui::ImagePosition::ImageOnly);
    auto face = myFontSizeButton->addItemWithTitle(" ");
    // If the named picture is missing, the face keeps its blank title and the menu still works.
    // The template flag is set on the resized picture.
    if (auto image = qv::ui::Image::named(qv::ui::ImageName::FontPanel)) {
        auto small = image->resized({18, 18});
        small.setTemplate(true);
        face->setImage(small);
    }
    // Each row pairs a text key with the setter it triggers, so another size needs only a row here
    // and its setter.
    const struct {
        const char* key;
        void (QVHelpManager::*choose)();
    } sizes[] = {{"Normal", &QVHelpManager::setFontSizeNormal},
                 {"Larger", &QVHelpManager::setFontSizeLarge},
                 {"Extra large", &QVHelpManager::setFontSizeExtraLarge}};
    for (const auto& size : sizes) {
        auto item = myFontSizeButton->addItemWithTitle(helpLocalizedString(size.key));
        // The setter is copied into the closure. Capturing size by reference would leave a
        // dangling reference, since the table is gone when this method returns and the item is
        // chosen later.
        item->setAction([weakSelf, choose = size.choose](qv::ui::MenuItem&) {
            if (const auto manager = weakSelf.lock()) ((*manager).*choose)();
        });
    }
    myFontSizeButton->itemsChanged();
    qv::ui::setAccessibilityLabel(*myFontSizeButton, helpLocalizedString("Font size"));
    myFontSizeToolbarItemView->addSubview(myFontSizeButton);
    return makeItem(identifier, "Font size", myFontSizeToolbarItemView);
}

// The button is inset by 2 points on each side: 2 + 21 + 2 = 25, so the view keeps the height of
// the other items.
std::shared_ptr<qv::ui::ToolbarItem> QVHelpManager::createShareToolbar(const std::string& identifier) {
    std::weak_ptr<QVHelpManager> weakSelf = shared_from_this();
    myShareToolbarItemView = qv::ui::View::make({0, 0, 25, 25});
    myShareButton = toolbarButton({2, 2, 21, 21}, qv::ui::ImageName::Share, [weakSelf](qv::ui::Control& sender) {
        if (const auto manager = weakSelf.lock()) manager->shareHelp(sender);
    });
    myShareButton->sendActionOn(qv::ui::ActionTrigger::MouseDown);
    qv::ui::setAccessibilityLabel(*myShareButton, helpLocalizedString("Share page"));
    // The binding covers the button only; shareHelp() asks canShare() again before it does
    // anything.
    bindEnabled(*myShareButton, "canShare");
    myShareToolbarItemView->addSubview(myShareButton);
    return makeItem(identifier, "Share page", myShareToolbarItemView);
}

// The field starts at x = 1 and is 205 wide, which fills the view's 206.
std::shared_ptr<qv::ui::ToolbarItem> QVHelpManager::createSearchToolbar(const std::string& identifier) {
    std::weak_ptr<QVHelpManager> weakSelf = shared_from_this();
    mySearchToolbarItemView = qv::ui::View::make({0, 0, 206, 25});
    mySearchField = qv::ui::SearchField::make({1, 0, 205, 25});
    mySearchField->setFont(qv::ui::Font::systemFont(13));
    mySearchField->setSendsWholeSearchString(true);
    mySearchField->setAction([weakSelf](qv::ui::Control& sender) {
        // This is the overload that takes the sending control, not the one in WebSearch.cpp that
        // takes an engine and a query.
        if (const auto manager = weakSelf.lock()) manager->performSearch(sender);
    });
    qv::ui::setAccessibilityLabel(*mySearchField, helpLocalizedString("Search"));
    mySearchToolbarItemView->addSubview(mySearchField);
    return makeItem(identifier, "Search", mySearchToolbarItemView);
}

}  // namespace qv::help
