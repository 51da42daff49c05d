#pragma once

// The headless tests' process set-up: the headless backend chosen before anything else, user
// preferences in a private file, and log lines caught for the tests that look at them.

#include <ostream>
#include <string>

#include "qv/ui/Geometry.h"

namespace qv::ui {

// Readable failures for geometry.
inline void PrintTo(const Rect& rect, std::ostream* out) {
    *out << "(" << rect.x << ", " << rect.y << ", " << rect.width << " x " << rect.height << ")";
}
inline void PrintTo(const Size& size, std::ostream* out) { *out << size.width << " x " << size.height; }
inline void PrintTo(const Point& point, std::ostream* out) { *out << "(" << point.x << ", " << point.y << ")"; }

}  // namespace qv::ui

namespace qv::ui::testing {

// Lines the process log received since the last call.
std::string takeLoggedText();

}  // namespace qv::ui::testing
