/*
 * Maps window points to the 640 x 960 layout through one scale and two offsets, which fit works
 * out and to_layout undoes; layout_point joins the two and drops points in the bars.
 */
#include "device/letterbox.h"

#include <algorithm>

namespace platform {

Letterbox Letterbox::fit(double window_width, double window_height) {
    // The default scale of 1 keeps to_layout from dividing by zero.
    if (window_width <= 0 || window_height <= 0) {
        return {};
    }
    // The smaller ratio makes both sides fit: a 1280 x 960 window gives min(2, 1) = 1, with bars
    // of 320 left and right.
    const double scale = std::min(window_width / layout_width, window_height / layout_height);
    return {scale, (window_width - layout_width * scale) / 2,
            (window_height - layout_height * scale) / 2};
}

Point Letterbox::to_layout(Point window) const {
    return {(window.x - offset_x) / scale, (window.y - offset_y) / scale};
}

Point Letterbox::touch_to_window(double fx, double fy, double window_width, double window_height) {
    return {fx * window_width, fy * window_height};
}

bool in_layout(Point layout) {
    return layout.x >= 0 && layout.x < layout_width && layout.y >= 0 && layout.y < layout_height;
}

std::optional<Point> layout_point(Point window, double window_width, double window_height) {
    if (window_width <= 0 || window_height <= 0) {
        return std::nullopt;
    }
    const Point p = Letterbox::fit(window_width, window_height).to_layout(window);
    if (!in_layout(p)) {
        return std::nullopt;
    }
    return p;
}

}  // namespace platform
