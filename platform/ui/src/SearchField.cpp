/*
 * Sends the action after each stored edit unless mySendsWhole is set, and on commit in either
 * case.
 */
#include "qv/ui/SearchField.h"

namespace qv::ui {

SearchField::SearchField(Rect frame) : TextField(frame) {}

std::shared_ptr<SearchField> SearchField::make(Rect frame) {
    return std::shared_ptr<SearchField>(new SearchField(frame));
}

void SearchField::userDidChangeText(std::string text) {
    storeEditedText(std::move(text));
    if (!mySendsWhole) sendAction();
}

void SearchField::userDidCommit() { sendAction(); }

}  // namespace qv::ui
