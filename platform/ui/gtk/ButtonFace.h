#pragma once

// What a button shows on its face: its title in its font, its image, or both, placed as the
// image position says. Shared by push buttons and pop-up buttons.

#include <gtk/gtk.h>

#include <optional>
#include <string>

#include "qv/ui/Button.h"

namespace qv::ui::gtk {

struct ButtonFace {
    std::string title;
    std::optional<Image> image;
    ImagePosition imagePosition = ImagePosition::NoImage;
    Font font = Font::systemFont(13);
};

// A new floating widget showing face; a template image takes the text colour of owner.
GtkWidget* newButtonFaceWidget(const ButtonFace& face, GtkWidget* owner);

// The buttons' look for a bezel style and border.
void setButtonLook(GtkWidget* button, BezelStyle style, bool bordered, bool isDefault);

}  // namespace qv::ui::gtk
