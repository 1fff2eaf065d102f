#pragma once

#include <algorithm>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "lang/catalogue.h"
#include "ports/platform.h"
#include "shell/geometry.h"
#include "shell/image_catalogue.h"
#include "shell/layout.h"
#include "shell/screen_description.h"

namespace shell {

// The rectangle an image of the catalogue covers when drawn centred on a point.
constexpr Area picture_at(std::string_view image, Point at) {
    const ImageSize size = size_of(image);
    return {at.x - size.width / 2, at.y - size.height / 2, size.width, size.height};
}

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
    // Where the image stands: the button as the user sees it.
    constexpr Area picture() const { return picture_at(image, at); }
};

// A button and what a hit on it does; a screen keeps a table of them in the order of its tests.
// The name is the words on the button's image; a row cannot be made without one.
template <class Action>
struct ActionButton {
    constexpr ActionButton(std::string_view words, Button b, Action a)
        : name(words), button(b), action(a) {}

    std::string_view name;
    Button button;
    Action action;
};

// A rectangle that acts without an image of its own, such as a line of text; its name is that text
// without decoration, or the words of the image drawn over it.
template <class Action>
struct ActionRect {
    constexpr ActionRect(std::string_view words, Rect r, Action a)
        : name(words), hit(r), action(a) {}

    std::string_view name;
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

// The rectangle of a hit area with its open sides closed at the layout's edges.
constexpr Area area_of(const Rect& hit) {
    const double x0 = std::max(hit.x0, 0.0);
    const double x1 = std::min(hit.x1, layout::width);
    const double y0 = std::max(hit.y0, 0.0);
    const double y1 = std::min(hit.y1, layout::height);
    return {x0, y0, x1 - x0, y1 - y0};
}

template <class Action>
constexpr std::optional<Area> picture_of(const ActionButton<Action>& b) {
    return b.button.picture();
}
// Its picture, if any, is drawn apart from it.
template <class Action>
constexpr std::optional<Area> picture_of(const ActionRect<Action>& /*rect*/) {
    return std::nullopt;
}

// The name is English in the table and in the user's language here.
inline DescribedButton describe(std::string_view name, const Rect& hit,
                                std::optional<Area> picture = {}) {
    DescribedButton d;
    d.name = lang::tr(name);
    d.area = area_of(hit);
    d.picture = picture;
    return d;
}
inline DescribedButton describe(std::string_view name, const Button& b) {
    return describe(name, b.hit, b.picture());
}

// Every row of a table as a plain button, in table order.
template <class Table>
void describe_buttons(const Table& buttons, std::vector<DescribedButton>& out) {
    for (const auto& b : buttons) {
        out.push_back(describe(b.name, hit_of(b), picture_of(b)));
    }
}

template <class Table>
void draw_buttons(const Table& buttons, platform::Canvas& canvas) {
    for (const auto& b : buttons) {
        b.button.draw(canvas);
    }
}

}  // namespace shell
