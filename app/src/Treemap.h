#pragma once

// A squarified treemap: areas in proportion to sizes, laid out in rows along the shorter side
// so that the tiles stay close to squares (which makes them easy to compare and to click).

#include <vector>

namespace qv::app {

struct TreemapTile {
    double x = 0, y = 0, width = 0, height = 0;
};

// One tile per size, in the same order; sizes largest first give the best layout. Sizes of
// zero or less get empty tiles.
std::vector<TreemapTile> squarify(const std::vector<double>& sizes, double width, double height);

}  // namespace qv::app
