#pragma once

#include <cstddef>
#include <optional>
#include <vector>

#include "ports/key.h"
#include "ports/platform.h"
#include "shell/screen_description.h"

namespace shell {

class Screen;

// A button of a live screen, as the keyboard and the adapters reach it.
struct LiveButton {
    const Screen* screen = nullptr;
    std::size_t index = 0;  // in that screen's description
    DescribedButton button;
};

// The keyboard's focus over the live buttons, oldest screen first, each screen's in reading order
// (Runtime::key_buttons): Tab and Shift+Tab go round all of them, arrows along a row of choices of
// one screen and stop at its ends, Return and Space press the focused one. Nothing is focused until
// a key or an adapter puts the focus somewhere.
class FocusRing {
public:
    struct Focus {
        const Screen* screen = nullptr;
        std::size_t index = 0;
    };

    std::optional<Focus> focus() const { return focus_; }

    // Moves the focus for a key; for Return and Space, the point to press (the focused button's
    // centre). Escape, digits and Backspace are not the ring's.
    std::optional<platform::Point> key(platform::Key key, const std::vector<LiveButton>& live);
    // Puts the focus on live[index]; out of range, nothing changes.
    void place(const std::vector<LiveButton>& live, std::size_t index);
    // A screen that goes takes its focus with it.
    void forget(const Screen& screen);
    // Where the ring is drawn now, round the focused button's picture where it has one, from the
    // focused screen's buttons as they are; a focus whose button is gone from its screen is
    // dropped, so a key starts again from the first.
    std::optional<Area> ring();

private:
    std::optional<std::size_t> focused_in(const std::vector<LiveButton>& live) const;

    std::optional<Focus> focus_;
};

}  // namespace shell
