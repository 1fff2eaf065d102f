#pragma once

#include <optional>

#include "ports/platform.h"

namespace platform {

inline constexpr int layout_width = 640;
inline constexpr int layout_height = 960;

// How the 640 x 960 layout sits in a window (or a browser page) of any size: scaled to fit,
// centred, bars on the sides that are left over. The window and the page both draw and map presses
// by it, so a press lands where the user sees the button.
struct Letterbox {
    double scale = 1;
    double offset_x = 0;
    double offset_y = 0;

    static Letterbox fit(double window_width, double window_height);

    Point to_layout(Point window) const;
    // A touch given as fractions (0 to 1) of a window of that size.
    static Point touch_to_window(double fx, double fy, double window_width, double window_height);
};

// Presses in the bars or past the window's edge reach no screen.
bool in_layout(Point layout);

// Maps a point of the window to the layout; nothing when it lies outside the layout.
std::optional<Point> layout_point(Point window, double window_width, double window_height);

}  // namespace platform
