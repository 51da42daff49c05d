#pragma once

// Readable test failures for the toolkit's geometry (GoogleTest finds PrintTo by argument type).

#include <ostream>

#include "qv/ui/Geometry.h"

namespace qv::ui {

inline void PrintTo(const Rect& rect, std::ostream* out) {
    *out << "(" << rect.x << ", " << rect.y << ", " << rect.width << " x " << rect.height << ")";
}
inline void PrintTo(const Size& size, std::ostream* out) { *out << size.width << " x " << size.height; }
inline void PrintTo(const Point& point, std::ostream* out) { *out << "(" << point.x << ", " << point.y << ")"; }

}  // namespace qv::ui
