#pragma once

#include <algorithm>
#include <cstddef>
#include <functional>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

#include "ports/platform.h"
#include "shell/button.h"
#include "shell/geometry.h"
#include "shell/screen.h"
#include "shell/screen_description.h"

namespace shell {

// One control of a screen whose content changes with its state: its name, where a press hits it,
// what it draws, what a press does and the state a keyboard or a reader is told. A screen lists its
// controls afresh whenever it is asked (see ControlScreen), so each is declared once and its press,
// its description and its drawing cannot drift apart. Screens whose buttons never change keep their
// constexpr tables of ActionButton or ActionRect.
template <class Action>
struct Control {
    std::string_view name;  // English, as drawn on it; described in the user's language
    Rect hit;
    Action action;
    std::string_view image{};  // drawn at `at` in frame `image_frame`; nothing when empty
    Point at{};
    int image_frame = 0;
    std::function<void(platform::Canvas&)> paint{};  // drawn after the image: its words, a switch
    bool toggle = false;                             // a switch, on or off
    bool on = false;
    int row = 0;  // above 0: one of a row of choices, which arrows move along
    bool chosen = false;
    bool way_back = false;  // the one Escape presses
    bool top_closed = false;
    int layer = 0;
    std::optional<Area> picture{};  // where the screen draws its image itself; else from `image`
    std::string_view language{};    // the language of its name, where not the app's

    // Draws the button's image at its centre.
    Control& drawn(const Button& b, int frame = 0) { return drawn(b.image, b.at, frame); }
    Control& drawn(std::string_view name_of_image, Point where, int frame = 0) {
        image = name_of_image;
        at = where;
        image_frame = frame;
        return *this;
    }
    // Its image is drawn by the screen, apart from the list, there: the keyboard's ring goes round
    // it all the same.
    Control& pictured_by(std::string_view name_of_image, Point where) {
        picture = picture_at(name_of_image, where);
        return *this;
    }
    // Its name is in this language whatever the app speaks.
    Control& named_in(std::string_view code) {
        language = code;
        return *this;
    }
    Control& painted(std::function<void(platform::Canvas&)> draw) {
        paint = std::move(draw);
        return *this;
    }
    Control& as_switch(bool is_on) {
        toggle = true;
        on = is_on;
        return *this;
    }
    Control& as_choice(int of_row, bool is_chosen) {
        row = of_row;
        chosen = is_chosen;
        return *this;
    }
    Control& leads_back() {
        way_back = true;
        return *this;
    }
    // A press exactly on the top bound hits, unlike the strict bounds of a Rect.
    Control& top_bound_hits() {
        top_closed = true;
        return *this;
    }
    // Controls and paintings are drawn layer by layer, lowest first, each layer in list order.
    Control& on_layer(int n) {
        layer = n;
        return *this;
    }

    bool hits(Point p) const {
        const bool below_top = top_closed ? hit.y0 <= p.y : hit.y0 < p.y;
        return hit.x0 < p.x && p.x < hit.x1 && below_top && p.y < hit.y1;
    }
    DescribedButton described() const {
        DescribedButton b = describe(name, hit);
        b.picture = picture;
        if (!b.picture && !image.empty()) {
            b.picture = picture_at(image, at);
        }
        b.language = language;
        b.toggle = toggle;
        b.on = on;
        b.choice = row > 0;
        b.row = row;
        b.chosen = chosen;
        return b;
    }
    void draw(platform::Canvas& canvas) const {
        if (!image.empty()) {
            canvas.image(image, image_frame, at);
        }
        if (paint) {
            paint(canvas);
        }
    }
};

// A screen's controls in the order it tests a press (a reader and the keyboard go through them in
// reading order, see reading_order), with the drawing that belongs to none of them in between.
template <class Action>
class ControlList {
public:
    Control<Action>& add(std::string_view name, Rect hit, Action action) {
        controls_.push_back({name, hit, std::move(action)});
        order_.push_back({controls_.size() - 1, {}});
        return controls_.back();
    }
    // A button of the screen's fixed layout, drawn as it is laid out.
    Control<Action>& add(std::string_view name, const Button& button, Action action) {
        return add(name, button.hit, std::move(action)).drawn(button);
    }
    Control<Action>& add(const ActionButton<Action>& b) { return add(b.name, b.button, b.action); }
    // Drawing in its place among the controls (a text, a picture) that a press does not reach.
    void paint(std::function<void(platform::Canvas&)> draw, int layer = 0) {
        order_.push_back({none, Painting{std::move(draw), layer}});
    }

    // Tests the press against every control in list order, each on its own (a hit does not stop
    // the later tests), and acts on each hit.
    template <class Act>
    void press(Point at, Act&& act) const {
        for (const Control<Action>& c : controls_) {
            if (c.hits(at)) {
                act(c.action);
            }
        }
    }
    // Adds the controls to the description's buttons, in list order.
    void describe(ScreenDescription& d) const {
        for (const Control<Action>& c : controls_) {
            if (c.way_back) {
                d.escape = d.buttons.size();
            }
            d.buttons.push_back(c.described());
        }
    }
    void draw(platform::Canvas& canvas) const {
        std::vector<const Entry*> entries;
        entries.reserve(order_.size());
        for (const Entry& e : order_) {
            entries.push_back(&e);
        }
        std::stable_sort(entries.begin(), entries.end(), [this](const Entry* a, const Entry* b) {
            return layer_of(*a) < layer_of(*b);
        });
        for (const Entry* e : entries) {
            if (e->control != none) {
                controls_[e->control].draw(canvas);
            } else {
                e->painting.draw(canvas);
            }
        }
    }

    const std::vector<Control<Action>>& controls() const { return controls_; }

private:
    static constexpr std::size_t none = static_cast<std::size_t>(-1);
    struct Painting {
        std::function<void(platform::Canvas&)> draw;
        int layer = 0;
    };
    struct Entry {
        std::size_t control = none;  // in controls_, or none for a painting
        Painting painting;
    };
    int layer_of(const Entry& e) const {
        return e.control != none ? controls_[e.control].layer : e.painting.layer;
    }

    std::vector<Control<Action>> controls_;
    std::vector<Entry> order_;
};

// A screen drawn from one list of its controls: a press while the guard is open acts on what it
// hits, the description adds the controls to the texts drawn, and the drawing is the list's. A
// screen that draws more around them overrides drawn() and calls this one where the list goes.
template <class Action>
class ControlScreen : public Screen {
public:
    using Screen::Screen;

    void pressed(Point at) override {
        if (guard_open()) {
            controls().press(at, [this](const Action& a) { act(a); });
        }
    }
    void drawn(Canvas& canvas) const override { controls().draw(canvas); }
    ScreenDescription description() const override {
        ScreenDescription d = Screen::description();
        controls().describe(d);
        return d;
    }

protected:
    // The controls as the screen's state has them now.
    virtual ControlList<Action> controls() const = 0;
    virtual void act(const Action& action) = 0;
};

}  // namespace shell
