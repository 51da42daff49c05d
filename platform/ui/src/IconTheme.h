#pragma once

// Our own icon lookup, so named images need no display: the icon theme directories under each
// $XDG_DATA_HOME and $XDG_DATA_DIRS entry (…/icons/<theme>/<size>/<context>/<name>.{svg,png}),
// Adwaita before hicolor.

#include <optional>
#include <string>
#include <vector>

namespace qv::ui {

// The best file for the first of names the themes have: a scalable SVG, else the largest PNG.
// symbolicFirst prefers the symbolic forms ("<name>-symbolic") over the full-colour ones.
std::optional<std::string> findThemedIcon(const std::vector<std::string>& names, bool symbolicFirst);

}  // namespace qv::ui
