#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "ports/platform.h"

namespace shell {

// A rectangle with finite sides, in layout units.
struct Area {
    double x = 0;
    double y = 0;
    double width = 0;
    double height = 0;

    platform::Point centre() const { return {x + width / 2, y + height / 2}; }
    bool operator==(const Area&) const = default;
};

// A pressable area as a screen offers it to those who do not see or point at it: a keyboard's
// focus, a screen reader, a script's `tap`.
struct DescribedButton {
    std::string name;
    Area area;            // within the layout; its centre hits the button
    bool choice = false;  // one of a row of choices, of which one is marked
    bool chosen = false;  // the marked one
    int row = 0;          // choices of one row share a number above 0; arrows move along it
    bool toggle = false;  // a switch, which each press turns on or off
    bool on = false;      // the switch's state
    // The picture drawn for it, where it has one: what the user sees as the button, and where the
    // keyboard's focus is drawn.
    std::optional<Area> picture{};
    // The language code its name is in where that is not the app's (a language's own name), so a
    // reader can say it in that language.
    std::string_view language{};
};

// What a screen shows, apart from its pictures.
struct ScreenDescription {
    std::vector<DescribedButton> buttons;  // live ones, in the order the screen tests a press
    std::vector<std::string> texts;        // in reading order
    std::string summary;                   // a few words to announce the screen by
    std::optional<std::size_t> escape;     // the button Escape presses: the one that leads back
    // Seconds left of a countdown the screen shows, which a reader announces now and then, not at
    // every tick.
    std::optional<long long> countdown;
    // What must reach a user who is not looking when the countdown ends, frames from now: a device
    // out of sight shows it then as a notification.
    struct Alert {
        long long frames_left = 0;
        std::string title;
        bool sound = false;  // the rest-end cue, where the device may sound while out of sight
        int vibrate_ms = 0;  // a buzz, where it may buzz
    };
    std::optional<Alert> alert;
};

// The order a keyboard and a screen reader go through a screen's buttons, as indices into them:
// rows top to bottom, each left to right, by where each button is drawn. Buttons whose middles lie
// within the height of a row's first button share its row.
std::vector<std::size_t> reading_order(const std::vector<DescribedButton>& buttons);

}  // namespace shell
