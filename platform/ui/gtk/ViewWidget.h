#pragma once

// The GTK widget of a plain view: it places each child widget at the child's model frame (points,
// y growing upwards from the bottom edge) converted to GTK's y-down coordinates, fills itself with
// the view's background colour, and tells its owner its new size before the children are placed.

#include <gtk/gtk.h>

#include <functional>
#include <optional>

#include "qv/ui/Geometry.h"

namespace qv::ui::gtk {

// A new floating widget.
GtkWidget* newViewWidget();
bool isViewWidget(GtkWidget* widget);

// What the widget asks GTK for (its natural size) and the least it takes.
void setViewWidgetNaturalSize(GtkWidget* viewWidget, Size size);
void setViewWidgetMinimumSize(GtkWidget* viewWidget, Size size);
void setViewWidgetBackground(GtkWidget* viewWidget, std::optional<Color> color);

// Called with the widget's size each time GTK allocates it, before its children are placed, so a
// layout run from here places them at their new frames.
void setViewWidgetAllocated(GtkWidget* viewWidget, std::function<void(Size)> allocated);

// Where a child of a view widget goes, in its parent's y-up coordinates; queues the placement.
void setChildFrame(GtkWidget* child, Rect frame);

}  // namespace qv::ui::gtk
