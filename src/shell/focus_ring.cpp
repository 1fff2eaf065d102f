/*
 * Keeps the keyboard focus as a screen and a button index in that screen's description, not as a
 * position in the live list. Each key call gets a fresh list, looks the focus up in it and then
 * moves it or returns a point to press. The ring's outline is worked out from the screen's current
 * description. The screen is held by a bare pointer, so forget must be called before a focused
 * screen is destroyed.
 */
#include "shell/focus_ring.h"

#include "shell/screen.h"

namespace shell {

std::optional<std::size_t> FocusRing::focused_in(const std::vector<LiveButton>& live) const {
    std::optional<std::size_t> at;
    for (std::size_t i = 0; focus_ && i < live.size(); ++i) {
        if (live[i].screen == focus_->screen && live[i].index == focus_->index) {
            at = i;
        }
    }
    return at;
}

void FocusRing::place(const std::vector<LiveButton>& live, std::size_t index) {
    if (index < live.size()) {
        focus_ = Focus{live[index].screen, live[index].index};
    }
}

std::optional<platform::Point> FocusRing::key(platform::Key key,
                                              const std::vector<LiveButton>& live) {
    using platform::Key;
    if (live.empty()) {
        return std::nullopt;
    }
    const std::optional<std::size_t> at = focused_in(live);
    const std::size_t n = live.size();
    switch (key) {
        // Without a focus in the list, Tab starts at the first button and Shift+Tab at the last.
        case Key::tab: place(live, at ? (*at + 1) % n : 0); return std::nullopt;
        // Adding n before subtracting keeps the unsigned index from wrapping below zero: with
        // three buttons, position 0 goes to (0 + 3 - 1) % 3 = 2.
        case Key::back_tab: place(live, at ? (*at + n - 1) % n : n - 1); return std::nullopt;
        case Key::enter:
        case Key::space:
            if (at) {
                return live[*at].button.area.centre();
            }
            return std::nullopt;
        case Key::left:
        case Key::up:
        case Key::right:
        case Key::down: {
            // Row 0 means the button is no choice, so arrows do nothing there, nor without a
            // focus.
            const int row = at ? live[*at].button.row : 0;
            if (row == 0) {
                return std::nullopt;
            }
            const bool back = key == Key::left || key == Key::up;
            const auto same_row = [&](std::size_t i) {
                return live[i].screen == live[*at].screen && live[i].button.row == row;
            };
            // Along the row, stopping at its ends.
            for (std::size_t i = *at; back ? i-- > 0 : ++i < n;) {
                // Buttons between two choices of the row are stepped over. Row numbers are
                // compared within one screen, as two screens may use the same number.
                if (same_row(i)) {
                    place(live, i);
                    return std::nullopt;
                }
            }
            return std::nullopt;
        }
        default: return std::nullopt;
    }
}

void FocusRing::forget(const Screen& screen) {
    if (focus_ && focus_->screen == &screen) {
        focus_.reset();
    }
}

std::optional<Area> FocusRing::ring() {
    if (!focus_) {
        return std::nullopt;
    }
    const ScreenDescription d = focus_->screen->description();
    // The screen may have fewer buttons now than when the focus was placed, so the index is
    // checked before use.
    if (focus_->index >= d.buttons.size()) {
        focus_.reset();
        return std::nullopt;
    }
    // Round the button the user sees, which may be smaller than the band that takes its presses.
    const DescribedButton& b = d.buttons[focus_->index];
    return b.picture.value_or(b.area);
}

}  // namespace shell
