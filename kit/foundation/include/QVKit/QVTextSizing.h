#pragma once

// Text sizing on a text field: the height its whole text needs when wrapped to the field's
// text area, as the alert uses to grow its informative text.

#include <QVKit/QVKitExport.h>

#include <qv/ui/Geometry.h>
#include <qv/ui/TextField.h>

namespace qv::kit {

// (width of the field's text area, the sum of the wrapped lines' heights, each rounded to the
// nearest whole number, plus 3). Lines are laid out with 2 points of padding at either end in
// a container as tall as the main screen; an empty text gives a height of 3.
QVKIT_EXPORT qv::ui::Size wrappedContentSize(const qv::ui::TextField& field);

}  // namespace qv::kit
