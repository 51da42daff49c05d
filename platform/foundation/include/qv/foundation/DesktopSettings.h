#pragma once

// The desktop's appearance settings: its colour-scheme preference and accent colour, read
// through GSettings ("color-scheme" and "accent-color" of the desktop interface schema).
// Hosts that choose the appearance for their run, and tests, set an override, which wins over
// the desktop. Safe from any thread.

#include <optional>
#include <string>

#include "qv/foundation/Export.h"

namespace qv::foundation {

enum class DesktopColorScheme { Default, PreferDark, PreferLight };

// The override when set, else the desktop setting; none when neither is available.
QV_FOUNDATION_EXPORT std::optional<DesktopColorScheme> desktopColorScheme();
QV_FOUNDATION_EXPORT void setDesktopColorSchemeOverride(std::optional<DesktopColorScheme> scheme);

// The accent colour by the desktop's name for it ("blue", "teal", ...): the override when set,
// else the desktop setting; none where the desktop has no accent colour.
QV_FOUNDATION_EXPORT std::optional<std::string> desktopAccentColor();
QV_FOUNDATION_EXPORT void setDesktopAccentColorOverride(std::optional<std::string> color);

}  // namespace qv::foundation
