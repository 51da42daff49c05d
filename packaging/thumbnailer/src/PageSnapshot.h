#pragma once

// Renders an HTML page with WebKitGTK in a window that is never shown, and gives its top
// square (kViewport × kViewport CSS pixels) as an image. The page runs no script and loads
// nothing: a content security policy allows only its own inline styles and data: images, and
// any navigation beyond the first load is refused. Needs a display (GTK); an error without one,
// when the page fails to load, or when it has not rendered within kRenderTimeout.

#include <chrono>
#include <string>

#include "qv/core/Error.h"
#include "qv/ui/Image.h"

namespace qv::thumbnailer {

inline constexpr int kViewport = 800;
inline constexpr std::chrono::seconds kRenderTimeout{20};

// Whether GTK can open a display here (once opened, it stays).
bool canRenderPages();
core::Result<ui::Image> snapshotPage(const std::string& html);

}  // namespace qv::thumbnailer
