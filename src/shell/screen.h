#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "ports/platform.h"
#include "shell/button.h"
#include "shell/screen_description.h"
#include "shell/shell.h"

namespace shell {

using platform::Canvas;
using platform::DialogAnswer;
using platform::GraphResult;
using platform::Point;

// When a screen's press handler plays the click: after its tests (most screens), before them
// (record pages 2 to 4), or never (screens that take no presses).
enum class ClickOrder { after, before, none };

// Handlers have no-op defaults; a screen overrides those it needs. The runtime never calls a screen
// that has been removed, not even later in the same frame.
class Screen {
public:
    static constexpr int guard_frames = 15;

    explicit Screen(Shell& shell) : shell_(shell) {}
    virtual ~Screen() = default;
    Screen(const Screen&) = delete;
    Screen& operator=(const Screen&) = delete;

    virtual std::string_view name() const = 0;
    virtual std::string variant() const { return {}; }
    virtual ClickOrder click_order() const { return ClickOrder::after; }

    virtual void created() {}
    virtual void timer(int /*n*/) {}
    virtual void update() {}
    virtual void pressed(Point /*at*/) {}
    virtual void drawn(Canvas& /*canvas*/) const {}
    virtual void destroyed() {}
    // The run is ending (the window closes, the script is done), or the page went out of sight,
    // where the browser may end it unasked: what the screen still owes the record it writes now.
    // Called again later, it has nothing left to write.
    virtual void run_ends() {}
    virtual void dialog_answered(const DialogAnswer& /*answer*/) {}
    virtual void graph_answered(const GraphResult& /*result*/) {}
    // Frames from now until what the screen draws or does changes by itself, not by one of its
    // timers, a press, a key or an answer: 1 is the next frame. Nothing when only those change
    // it. The adapters sleep through the frames before, which the runtime then skips without
    // running them: a screen whose drawing follows the frame's number, or whose update() polls
    // something, says here when it next needs a frame.
    virtual std::optional<long long> frames_to_change() const { return std::nullopt; }

    // What the screen offers to a keyboard, a screen reader or a script. By default: no buttons,
    // the texts it draws in reading order, and the first of them as its summary.
    virtual ScreenDescription description() const;

    bool alive() const { return !dead_; }

protected:
    void set_timer(int n, int frames);
    void remove_self();
    // From now on the screen lives through scene switches and restarts, as one made persistent.
    void outlive_scene() { persistent_ = true; }
    // Creates the successor and then removes this screen, in one step of the same handler.
    template <class S, class... Args>
    void replace_with(Args&&... args);
    // The input guard: closed now, opened by timer n after guard_frames frames. Re-arming closes it
    // again. A screen that never arms it takes presses from its first frame.
    void arm_guard(int n = 0);
    bool guard_open() const { return guard_open_; }
    // Frames until timer n fires, counting the frame that fires it; nothing when it is not set.
    std::optional<long long> frames_until(int n) const;
    // The texts the screen draws, top to bottom and left to right.
    std::vector<std::string> drawn_texts() const;
    // A press while the guard is open, tested against a table of buttons (see dispatch).
    template <class Table, class Act>
    void press_buttons(const Table& buttons, Point at, Act&& act) const {
        if (guard_open_) {
            dispatch(buttons, at, std::forward<Act>(act));
        }
    }

    Shell& shell_;

private:
    friend class Runtime;
    void fire_timer(int n);
    void deliver_press(Point at);

    std::array<long long, 2> due_{-1, -1};
    int guard_timer_ = -1;
    bool guard_open_ = true;
    bool dead_ = false;
    bool persistent_ = false;
};

}  // namespace shell
