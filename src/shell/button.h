#pragma once

#include <string_view>

#include "platform/platform.h"
#include "shell/geometry.h"
#include "shell/layout.h"

namespace shell {

// A button is data: the image drawn at a point and the rectangle laid around it.
struct Button {
    Rect hit;
    std::string_view image;
    Point at;

    // A full-width band from top, 100 high, with its image centred in it.
    static constexpr Button band(double top, std::string_view image) {
        return {Rect::rows(top, top + layout::band_height),
                image,
                {layout::centre_x, top + layout::band_height / 2}};
    }

    void draw(platform::Canvas& canvas) const { canvas.image(image, 0, at); }
};

// A button and what a hit on it does; a screen keeps a table of them in the order of its tests.
template <class Action>
struct ActionButton {
    Button button;
    Action action;
};

// A rectangle that acts without an image of its own, such as a line of text.
template <class Action>
struct ActionRect {
    Rect hit;
    Action action;
};

template <class Action>
constexpr const Rect& hit_of(const ActionButton<Action>& b) {
    return b.button.hit;
}
template <class Action>
constexpr const Rect& hit_of(const ActionRect<Action>& b) {
    return b.hit;
}

// Tests the press against every button in table order, each on its own (a hit does not stop the
// later tests), and acts on each hit.
template <class Table, class Act>
void dispatch(const Table& buttons, Point at, Act&& act) {
    for (const auto& b : buttons) {
        if (hit_of(b).contains(at)) {
            act(b.action);
        }
    }
}

template <class Table>
void draw_buttons(const Table& buttons, platform::Canvas& canvas) {
    for (const auto& b : buttons) {
        b.button.draw(canvas);
    }
}

}  // namespace shell
