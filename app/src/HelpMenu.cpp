/*
 * Runs two toolbar controls as a pair: a term committed in the search field goes to the help
 * manager, and its answer comes back as entries of the pull-down. The constructor and each search
 * end in showMatches, which rebuilds the pull-down from nothing, so no entry of an earlier search
 * stays behind. This object holds both controls and hands them to the toolbar as the views of its
 * items.
 */
#include "HelpMenu.h"

#include <QVKit/QVLog.h>
#include <qv/ui/Accessibility.h>
#include "Localized.h"

namespace qv::app {
namespace {

// The item search answers every match; the menu lists this many.
constexpr std::int64_t MenuResultLimit = 10;

}  // namespace

HelpMenu::HelpMenu()
    : myManager(help::QVHelpManager::init()), myMenu(ui::PopUpButton::make({0, 0, 190, 26}, true)),
      mySearchField(ui::SearchField::make({0, 0, 200, 26})) {
    // An empty term with no matches gives the menu its face and home entry before the first
    // search.
    showMatches("", {});
    mySearchField->setSendsWholeSearchString(true);
    // Its toolbar label is not shown (the toolbar shows icons and controls only).
    ui::setAccessibilityLabel(*mySearchField, localized("Search Help"));
    mySearchField->setAction([this](ui::Control&) { search(mySearchField->stringValue()); });
}

void HelpMenu::showHelp() { myManager->showHelp(); }

void HelpMenu::showHelpAnchor(const std::string& anchor) { myManager->showHelpAnchor(anchor); }

void HelpMenu::search(const std::string& term) {
    // Clearing the field brings back the bare menu without asking the manager.
    if (term.empty()) {
        showMatches(term, {});
        return;
    }
    myManager->searchForItemsWithSearchString(
        term, MenuResultLimit,
        [this, term](const std::vector<help::QVHelpFileEntry>& matches) { showMatches(term, matches); });
}

void HelpMenu::showMatches(const std::string& term, const std::vector<help::QVHelpFileEntry>& matches) {
    myMenu->removeAllItems();
    myMenu->addItemWithTitle(localized("Help"));  // the pull-down's face
    myMenu->addItemWithTitle(localized(HomeTitle))->setAction([this](ui::MenuItem&) { showHelp(); });
    if (!term.empty() && matches.empty())
        myMenu->addItemWithTitle(localizedFormat("No help topics for \u201c%@\u201d", term))->setEnabled(false);
    std::size_t listed = 0;
    for (const auto& match : matches) {
        // The count goes up before the titles are looked at, so a match without a title uses up a
        // place: of ten matches with one untitled, nine are listed.
        if (listed++ == MenuResultLimit) break;
        const auto titles = myManager->localizedTitlesForItem(match);
        if (titles.empty()) continue;
        // The entry keeps its own copy of match, since the vector belongs to the caller and the
        // click comes later.
        myMenu->addItemWithTitle(titles.front())->setAction([this, match](ui::MenuItem&) {
            myManager->performActionForItem(match);
        });
    }
    myMenu->itemsChanged();
    if (!term.empty()) qv_log_debug(1, "Help search %s: %s matches", term, std::to_string(matches.size()));
}

std::shared_ptr<ui::ToolbarItem> HelpMenu::itemForItemIdentifier(ui::Toolbar&, const std::string& identifier, bool) {
    auto item = ui::ToolbarItem::make(identifier);
    if (identifier == MenuItemIdentifier) {
        item->setLabel(localized("Help"));
        item->setView(myMenu);
    } else if (identifier == SearchItemIdentifier) {
        item->setLabel(localized("Search Help"));
        item->setView(mySearchField);
    } else {
        return nullptr;
    }
    return item;
}

std::vector<std::string> HelpMenu::defaultItemIdentifiers(ui::Toolbar&) {
    return {ui::Toolbar::FlexibleSpaceItemIdentifier, SearchItemIdentifier, MenuItemIdentifier};
}

std::vector<std::string> HelpMenu::allowedItemIdentifiers(ui::Toolbar& toolbar) {
    return defaultItemIdentifiers(toolbar);
}

}  // namespace qv::app
