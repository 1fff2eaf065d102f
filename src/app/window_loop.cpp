#include "app/window_loop.h"

#include <chrono>
#include <iostream>

#include "app/sync_server.h"
#include "loop/frame_loop.h"

namespace app {

namespace {

// How long a display frame may spend on frames the app owes the wall clock, so that the window
// answers while it catches up.
constexpr std::chrono::milliseconds catch_up_budget{8};

}  // namespace

int run_window(const platform::sdl::WindowOptions& given) {
    platform::sdl::WindowOptions options = given;
    if (!options.keep_password) {
        options.keep_password = password_keeper(options.data_dir);
    }
    platform::sdl::Window window(options);
    loop::FrameLoop loop(options.data_dir, window.platform());
    loop.sync_through_folders(sync_server(options.data_dir));
    platform::DeviceInput input;
    bool hidden = false;
    for (;;) {
        if (!window.poll(input)) {
            return loop.finish(std::cerr) ? 0 : 1;
        }
        // The frames the window slept through (nothing was due in them), or that passed while
        // the machine slept or the loop stalled, come first: skipped where nothing is due, else
        // run unseen, so that a rest keeps the wall clock's time.
        if (const std::uint64_t owed = window.frames_owed(); owed > 0) {
            const auto until = std::chrono::steady_clock::now() + catch_up_budget;
            window.ran_unseen(
                static_cast<std::uint64_t>(loop.catch_up(static_cast<long long>(owed), [until] {
                    return std::chrono::steady_clock::now() >= until;
                })));
        }
        // A rest that ends while the window is minimised is told through a notification.
        if (window.out_of_sight() != hidden) {
            hidden = !hidden;
            if (!hidden) {
                window.cancel_alert();
            } else if (const auto alert = loop.alert()) {
                window.alert_in(alert->frames_left, alert->title);
            }
        }
        loop.feed(input);
        const bool changed = loop.step();
        window.present(loop.last_frame(), changed);
        window.wait_for_next_frame(loop.frames_until_due());
    }
}

}  // namespace app
