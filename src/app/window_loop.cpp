#include "app/window_loop.h"

#include <iostream>

#include "loop/frame_loop.h"

namespace app {

int run_window(const platform::sdl::WindowOptions& options) {
    platform::sdl::Window window(options);
    loop::FrameLoop loop(options.data_dir, window.platform());
    loop.sync_through_folders();
    platform::DeviceInput input;
    for (;;) {
        if (!window.poll(input)) {
            return loop.finish(std::cerr) ? 0 : 1;
        }
        loop.feed(input);
        const bool changed = loop.step();
        window.present(loop.last_frame(), changed);
        window.wait_for_next_frame();
    }
}

}  // namespace app
