#pragma once

#include <optional>

#include "device/letterbox.h"
#include "ports/display_list.h"

namespace platform::web {

// The page's canvas: the layout letterboxed in it at the device's pixel ratio, as in the window.
// It draws a frame only when that frame changed, or when the canvas, the banner or the artwork
// changed under it.
class PageCanvas {
public:
    // Size in CSS pixels and device pixels per CSS pixel.
    void resize(double width, double height, double pixel_ratio);
    // A press at a point of the canvas in CSS pixels; nothing in the bars.
    std::optional<Point> to_layout(Point canvas) const;

    // Returns whether it drew.
    bool draw(const DisplayList& frame, bool frame_changed, bool banner);
    // Something the last frame showed changed (an image or a font arrived).
    void invalidate() { stale_ = true; }

private:
    double width_ = 0;
    double height_ = 0;
    bool banner_ = false;
    bool stale_ = true;
};

}  // namespace platform::web
