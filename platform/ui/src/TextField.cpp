/*
 * Stores a text field's content and appearance, and works out the area its text occupies. The
 * setters store their value and then call contentChanged(), without comparing it with the old one.
 * A label is an ordinary field with its interaction and decoration switched off and its frame
 * fitted to one line of text.
 */
#include "qv/ui/TextField.h"

#include <cmath>

#include "qv/ui/TextMetrics.h"

namespace qv::ui {

TextField::TextField(Rect frame) : Control(frame) {}

std::shared_ptr<TextField> TextField::make(Rect frame) { return std::shared_ptr<TextField>(new TextField(frame)); }

std::shared_ptr<TextField> TextField::labelWithString(std::string text) {
    auto field = make();
    field->mySelectable = false;
    field->myEditable = false;
    field->myBezeled = false;
    field->myBordered = false;
    field->myDrawsBackground = false;
    Size size = sizeOfLine(text, field->font());
    // The text area is inset 2 points each side: the frame adds them back.
    field->setFrameSize({std::ceil(size.width) + 4, std::ceil(size.height)});
    field->setStringValue(std::move(text));
    return field;
}

void TextField::setStringValue(std::string text) {
    myStringValue = std::move(text);
    contentChanged();
}

void TextField::setPlaceholderString(std::optional<std::string> text) {
    myPlaceholder = std::move(text);
    contentChanged();
}

void TextField::setSelectable(bool selectable) {
    mySelectable = selectable;
    contentChanged();
}

void TextField::setEditable(bool editable) {
    myEditable = editable;
    contentChanged();
}

void TextField::setBezeled(bool bezeled) {
    myBezeled = bezeled;
    contentChanged();
}

void TextField::setBordered(bool bordered) {
    myBordered = bordered;
    contentChanged();
}

void TextField::setDrawsBackground(bool draws) {
    myDrawsBackground = draws;
    contentChanged();
}

void TextField::setTextColor(std::optional<Color> color) {
    myTextColor = color;
    contentChanged();
}

void TextField::setLineBreakMode(LineBreakMode mode) {
    myLineBreakMode = mode;
    contentChanged();
}

// A bezel or border takes one more point on each side. Bounds of 100 × 20 at the origin give {3,
// 1, 94, 18} with one, and {2, 0, 96, 20} without. Bounds too small for the insets give a size of
// 0, not a negative one.
Rect TextField::titleRectForBounds(Rect bounds) const {
    double frame = (myBezeled || myBordered) ? 1 : 0;
    return {bounds.x + 2 + frame, bounds.y + frame, std::max(0.0, bounds.width - 4 - 2 * frame),
            std::max(0.0, bounds.height - 2 * frame)};
}

}  // namespace qv::ui
