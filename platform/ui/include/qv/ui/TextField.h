#pragma once

// A text field. The system uses it as a label (not selectable, not editable, no bezel, no
// background): the text wraps to the field's text area, titleRectForBounds(), and is drawn from
// the top. Made by make() it starts as an editable, bezeled field, as the platform's does.

#include <memory>
#include <optional>
#include <string>

#include "qv/ui/Control.h"

namespace qv::ui {

// What a field does with text it cannot show whole (the platform's values). Wrapping fields
// less than two lines high show one line cut at the frame.
enum class LineBreakMode { WordWrapping = 0, TruncatingTail = 4 };

class QV_UI_EXPORT TextField : public Control {
public:
    static std::shared_ptr<TextField> make(Rect frame = {});
    // A label: not selectable, not editable, no bezel, no background, system font 13, sized to
    // fit its text on one line.
    static std::shared_ptr<TextField> labelWithString(std::string text);
    ViewKind kind() const override { return ViewKind::TextField; }

    const std::string& stringValue() const { return myStringValue; }
    void setStringValue(std::string text);
    // Grey text shown while the value is empty; none shows nothing.
    const std::optional<std::string>& placeholderString() const { return myPlaceholder; }
    void setPlaceholderString(std::optional<std::string> text);

    bool isSelectable() const { return mySelectable; }
    void setSelectable(bool selectable);
    bool isEditable() const { return myEditable; }
    void setEditable(bool editable);
    bool isBezeled() const { return myBezeled; }
    void setBezeled(bool bezeled);
    bool isBordered() const { return myBordered; }
    void setBordered(bool bordered);
    bool drawsBackground() const { return myDrawsBackground; }
    void setDrawsBackground(bool draws);
    std::optional<Color> textColor() const { return myTextColor; }
    void setTextColor(std::optional<Color> color);
    // TruncatingTail: one line, ended with an ellipsis where it is wider than the text area.
    LineBreakMode lineBreakMode() const { return myLineBreakMode; }
    void setLineBreakMode(LineBreakMode mode);

    // The text area inside bounds: inset 2 points left and right, and 1 more point on every side
    // for a bezel or border.
    Rect titleRectForBounds(Rect bounds) const;

protected:
    explicit TextField(Rect frame);
    // Backends call it as the user types: stores the text without notifying the peer.
    void storeEditedText(std::string text) { myStringValue = std::move(text); }

private:
    std::string myStringValue;
    std::optional<std::string> myPlaceholder;
    bool mySelectable = true;
    bool myEditable = true;
    bool myBezeled = true;
    bool myBordered = false;
    bool myDrawsBackground = true;
    std::optional<Color> myTextColor;
    LineBreakMode myLineBreakMode = LineBreakMode::WordWrapping;
};

}  // namespace qv::ui
