#pragma once

#include <string_view>

#include "platform/platform.h"
#include "shell/geometry.h"

namespace shell {

// A button is data: the image drawn at a point and the rectangle laid around it.
struct Button {
    Rect hit;
    std::string_view image;
    Point at;

    void draw(platform::Canvas& canvas) const { canvas.image(image, 0, at); }
};

}  // namespace shell
