#pragma once

// The real adapter as the app's loop drives it: events in, frames out. It knows nothing of screens;
// no SDL type appears here.

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <vector>

#include "platform/display_list.h"
#include "platform/platform.h"

namespace platform::sdl {

struct WindowOptions {
    std::filesystem::path data_dir;    // the simulations' files
    std::filesystem::path assets_dir;  // images/, fonts/, sounds/
    std::optional<std::uint64_t> seed;
};

// What reached the window since the last poll and is the app's to handle. Presses on an open card
// are the card's and do not appear here.
struct WindowInput {
    std::vector<Point> presses;  // in layout units
    std::vector<DialogAnswer> answers;
    bool closed = false;
};

class Window {
public:
    static constexpr int frames_per_second = 30;

    // Starts SDL and opens the window; throws when it cannot.
    explicit Window(const WindowOptions& options);
    ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    Platform& platform();

    // Takes the pending events; clears and fills input.
    void poll(WindowInput& input);
    // Draws the frame with the window's own layers (banner, cards) and presents it, but only when
    // something on screen would change: the frame, a card, the banner or the window itself. Returns
    // whether it presented.
    bool present(const DisplayList& frame, bool frame_changed);
    // Sleeps until the next frame is due.
    void wait_for_next_frame();

private:
    struct State;
    std::unique_ptr<State> state_;
};

}  // namespace platform::sdl
