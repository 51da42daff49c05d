#pragma once

// The window's Help menu, at the right of its toolbar: a pull-down whose first entry opens the
// help book on its home page, and a search field whose committed term is answered through the
// help manager's item search, the matching pages then listed in the pull-down below the first
// entry. Pages ask for their context help through showHelpAnchor. Main thread only.

#include <QVHelp/QVHelpManager.h>

#include <memory>
#include <string>

#include "qv/ui/PopUpButton.h"
#include "qv/ui/SearchField.h"
#include "qv/ui/Toolbar.h"

namespace qv::app {

class HelpMenu : public ui::ToolbarDelegate {
public:
    static inline const std::string MenuItemIdentifier = "helpmenu";
    static inline const std::string SearchItemIdentifier = "helpsearch";
    // The first entry's title.
    static inline const std::string HomeTitle = "Diagnostics Help";

    HelpMenu();

    void showHelp();
    void showHelpAnchor(const std::string& anchor);
    // The item search for term; the pull-down then lists the matches.
    void search(const std::string& term);

    const std::shared_ptr<help::QVHelpManager>& manager() const { return myManager; }
    const std::shared_ptr<ui::PopUpButton>& menu() const { return myMenu; }
    const std::shared_ptr<ui::SearchField>& searchField() const { return mySearchField; }

    std::shared_ptr<ui::ToolbarItem> itemForItemIdentifier(ui::Toolbar& toolbar, const std::string& identifier,
                                                           bool willBeInsertedIntoToolbar) override;
    std::vector<std::string> defaultItemIdentifiers(ui::Toolbar& toolbar) override;
    std::vector<std::string> allowedItemIdentifiers(ui::Toolbar& toolbar) override;

private:
    void showMatches(const std::string& term, const std::vector<help::QVHelpFileEntry>& matches);

    std::shared_ptr<help::QVHelpManager> myManager;
    std::shared_ptr<ui::PopUpButton> myMenu;
    std::shared_ptr<ui::SearchField> mySearchField;
};

}  // namespace qv::app
