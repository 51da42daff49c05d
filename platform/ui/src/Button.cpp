/*
 * Stores what a button shows. A setter saves the value first and then calls contentChanged(), even
 * for an unchanged value, since the peer reads the button's state when told.
 */
#include "qv/ui/Button.h"

namespace qv::ui {

Button::Button(Rect frame) : Control(frame) {}

// Held by shared_ptr from the start: Control::bindEnabled() relies on weak_from_this().
std::shared_ptr<Button> Button::make(Rect frame) { return std::shared_ptr<Button>(new Button(frame)); }

void Button::setTitle(std::string title) {
    myTitle = std::move(title);
    contentChanged();
}

void Button::setImage(std::optional<Image> image) {
    myImage = std::move(image);
    contentChanged();
}

void Button::setImagePosition(ImagePosition position) {
    myImagePosition = position;
    contentChanged();
}

void Button::setBezelStyle(BezelStyle style) {
    myBezelStyle = style;
    contentChanged();
}

void Button::setBordered(bool bordered) {
    myBordered = bordered;
    contentChanged();
}

void Button::setKeyEquivalent(std::string key) {
    myKeyEquivalent = std::move(key);
    contentChanged();
}

void Button::setKeyEquivalentModifierMask(unsigned mask) {
    myKeyModifiers = mask;
    contentChanged();
}

}  // namespace qv::ui
