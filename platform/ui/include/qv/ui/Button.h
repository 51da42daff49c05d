#pragma once

// A push button: a title and/or an image, a bezel style, and a key equivalent that the window
// answers by clicking the button (Return "\r", Escape "\x1b", or a character).

#include <memory>
#include <optional>
#include <string>

#include "qv/ui/Control.h"
#include "qv/ui/Image.h"

namespace qv::ui {

// The platform's bezel styles (values as the platform has them).
enum class BezelStyle {
    Rounded = 1,
    RegularSquare = 2,
    Disclosure = 5,
    ShadowlessSquare = 6,
    Circular = 7,
    TexturedSquare = 8,
    HelpButton = 9,
    SmallSquare = 10,
    TexturedRounded = 11,
    RoundRect = 12,
    Recessed = 13,
    RoundedDisclosure = 14,
    Inline = 15,
};

// Where the image goes relative to the title (the platform's values).
enum class ImagePosition {
    NoImage = 0,
    ImageOnly = 1,
    ImageLeft = 2,
    ImageRight = 3,
    ImageBelow = 4,
    ImageAbove = 5,
    ImageOverlaps = 6,
};

// Modifier bits of a key equivalent (the platform's values).
namespace KeyModifier {
enum : unsigned { None = 0, Shift = 1u << 17, Control = 1u << 18, Option = 1u << 19, Command = 1u << 20 };
}

class QV_UI_EXPORT Button : public Control {
public:
    // A rounded push button with an empty title, system font 13.
    static std::shared_ptr<Button> make(Rect frame = {});
    ViewKind kind() const override { return ViewKind::Button; }

    const std::string& title() const { return myTitle; }
    void setTitle(std::string title);
    const std::optional<Image>& image() const { return myImage; }
    void setImage(std::optional<Image> image);
    ImagePosition imagePosition() const { return myImagePosition; }
    void setImagePosition(ImagePosition position);
    BezelStyle bezelStyle() const { return myBezelStyle; }
    void setBezelStyle(BezelStyle style);
    bool isBordered() const { return myBordered; }
    void setBordered(bool bordered);

    // "" for none.
    const std::string& keyEquivalent() const { return myKeyEquivalent; }
    void setKeyEquivalent(std::string key);
    unsigned keyEquivalentModifierMask() const { return myKeyModifiers; }
    void setKeyEquivalentModifierMask(unsigned mask);

protected:
    explicit Button(Rect frame);

private:
    std::string myTitle;
    std::optional<Image> myImage;
    ImagePosition myImagePosition = ImagePosition::NoImage;
    BezelStyle myBezelStyle = BezelStyle::Rounded;
    bool myBordered = true;
    std::string myKeyEquivalent;
    unsigned myKeyModifiers = KeyModifier::None;
};

}  // namespace qv::ui
