#pragma once

// A drawing of the model itself, with cairo and Pango: backgrounds, control faces and titles,
// text in the measuring fonts, images as their views place them. The headless backend's
// snapshots, and a view's snapshot while it has no peer.

#include "qv/ui/Image.h"

namespace qv::ui {

class View;

// The view and its visible subviews at the view's bounds' size and backing scale.
Image renderView(const View& view);

}  // namespace qv::ui
