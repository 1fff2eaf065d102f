#pragma once

#include <limits>

#include "ports/platform.h"

namespace shell {

using platform::Point;

// A hit rectangle. Bounds are strict: a press exactly on a bound misses. A button with no x bounds
// spans the whole width.
struct Rect {
    static constexpr double open = std::numeric_limits<double>::infinity();

    double x0 = -open;
    double x1 = open;
    double y0 = -open;
    double y1 = open;

    static constexpr Rect rows(double top, double bottom) { return {-open, open, top, bottom}; }
    static constexpr Rect box(double left, double right, double top, double bottom) {
        return {left, right, top, bottom};
    }

    constexpr bool contains(Point p) const { return x0 < p.x && p.x < x1 && y0 < p.y && p.y < y1; }
};

}  // namespace shell
