#pragma once

// Our own icon lookup, so named images need no display: the icon theme directories under each
// $XDG_DATA_HOME and $XDG_DATA_DIRS entry (…/icons/<theme>/<size>/<context>/<name>.{svg,png}),
// Adwaita before hicolor.

#include <string>
#include <vector>

namespace qv::ui {

// The files the themes have for names, best first: the first name before the others, a
// scalable SVG before PNGs, larger sizes before smaller ones; symbolicFirst puts the symbolic
// forms ("<name>-symbolic") before the full-colour ones, else after them. Callers load the
// first that loads (an SVG needs gdk-pixbuf's SVG loader).
std::vector<std::string> findThemedIcons(const std::vector<std::string>& names, bool symbolicFirst);

}  // namespace qv::ui
