/*
 * Splits a rectangle into tiles whose areas are proportional to the sizes given. Sizes are scaled
 * so that their areas add up to the whole rectangle, then taken in input order, row by row. Each
 * row is cut off the rectangle still free, and the next row works on what remains.
 */
#include "Treemap.h"

#include <algorithm>
#include <limits>
#include <numeric>

namespace qv::app {
namespace {

// The worst aspect ratio of a row of areas summing to sum, laid along a side of length side.
double worst(double smallest, double largest, double sum, double side) {
    const double side2 = side * side, sum2 = sum * sum;
    return std::max(side2 * largest / sum2, sum2 / (side2 * smallest));
}

}  // namespace

std::vector<TreemapTile> squarify(const std::vector<double>& sizes, double width, double height) {
    std::vector<TreemapTile> tiles(sizes.size());
    const double total = std::accumulate(sizes.begin(), sizes.end(), 0.0,
                                         [](double sum, double size) { return sum + std::max(size, 0.0); });
    // Past this point the scale divides by a positive total; otherwise the caller still gets one
    // empty tile per size.
    if (total <= 0 || width <= 0 || height <= 0) return tiles;
    const double scale = width * height / total;
    double x = 0, y = 0, w = width, h = height;
    std::size_t next = 0;
    while (next < sizes.size()) {
        if (sizes[next] <= 0) {
            ++next;
            continue;
        }
        // The row grows while it makes its worst tile no worse.
        const double side = std::min(w, h);
        std::size_t end = next;
        double sum = 0, smallest = std::numeric_limits<double>::max(), largest = 0, ratio = 0;
        while (end < sizes.size() && sizes[end] > 0) {
            const double area = sizes[end] * scale;
            const double candidate =
                worst(std::min(smallest, area), std::max(largest, area), sum + area, side);
            // The first tile is taken whatever its ratio, so a row is never empty and next moves
            // on. With areas 6, 6, 4 and side 4 the worst ratio goes 2.67, 1.5, 4: the row closes
            // with two tiles, 3 thick and 2 long.
            if (end > next && candidate > ratio) break;
            sum += area;
            smallest = std::min(smallest, area);
            largest = std::max(largest, area);
            ratio = candidate;
            ++end;
        }
        // The row fills a strip across the shorter side.
        const double thickness = sum / side;
        double along = 0;
        for (std::size_t i = next; i < end; ++i) {
            const double length = sizes[i] * scale / thickness;
            // The same comparison that made h the shorter side, so the tiles stack downwards here.
            if (w >= h) {
                tiles[i] = {x, y + along, thickness, length};
            } else {
                tiles[i] = {x + along, y, length, thickness};
            }
            along += length;
        }
        if (w >= h) {
            x += thickness;
            w = std::max(0.0, w - thickness);
        } else {
            y += thickness;
            h = std::max(0.0, h - thickness);
        }
        next = end;
    }
    return tiles;
}

}  // namespace qv::app
