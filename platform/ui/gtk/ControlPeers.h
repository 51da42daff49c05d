#pragma once

// The peers of the controls, one file each: buttons as GtkButton, text fields as GtkLabel,
// image views as GtkPicture, pop-up buttons as GtkMenuButton with a popover, search fields as
// GtkSearchEntry, scroll views as GtkScrolledWindow. Each shows the control's state and reports the user's actions to the model.

#include <memory>

#include "Backend.h"

namespace qv::ui {
class Button;
class ImageView;
class PopUpButton;
class ScrollView;
class SearchField;
class TextField;
}  // namespace qv::ui

namespace qv::ui::gtk {

std::unique_ptr<ViewPeer> makeButtonPeer(Button& button);
std::unique_ptr<ViewPeer> makeTextFieldPeer(TextField& field);
std::unique_ptr<ViewPeer> makeImageViewPeer(ImageView& view);
std::unique_ptr<ViewPeer> makePopUpButtonPeer(PopUpButton& button);
std::unique_ptr<ViewPeer> makeSearchFieldPeer(SearchField& field);
std::unique_ptr<ViewPeer> makeScrollViewPeer(ScrollView& view);

}  // namespace qv::ui::gtk
