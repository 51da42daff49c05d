#pragma once

#include <string>

#include "qv/previewservice/Application.h"

namespace qv::preview {

// The application helpers of the plug-in (class operations on the platform's application).

// "DarkAqua" when the user's interface style is dark on a kit that has a dark appearance,
// else "Aqua": the appearance previews are made in.
std::string appearanceNameQL();
// The running application's effective appearance without the platform's 16-character
// prefix ("NSAppearanceName"), or "Aqua".
std::string appearanceName();
// The icon of the main bundle's file.
previewservice::NSImage applicationIcon();

}  // namespace qv::preview
