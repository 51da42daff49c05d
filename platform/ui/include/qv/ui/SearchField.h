#pragma once

// A search field: an editable text field whose action runs when the user commits the text
// (Enter), and, unless sendsWholeSearchString, also as the text changes.

#include <memory>
#include <string>

#include "qv/ui/TextField.h"

namespace qv::ui {

class QV_UI_EXPORT SearchField : public TextField {
public:
    static std::shared_ptr<SearchField> make(Rect frame = {});
    ViewKind kind() const override { return ViewKind::SearchField; }

    bool sendsWholeSearchString() const { return mySendsWhole; }
    void setSendsWholeSearchString(bool whole) { mySendsWhole = whole; }

    // Backends report the user's editing: the text as it now reads (the action runs only when
    // the field does not wait for the whole string), and the commit (the action runs).
    void userDidChangeText(std::string text);
    void userDidCommit();

protected:
    explicit SearchField(Rect frame);

private:
    bool mySendsWhole = false;
};

}  // namespace qv::ui
