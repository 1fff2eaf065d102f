// back-workout in a browser: the app's frame loop on the page's canvas, one step whenever an
// animation frame finds a frame due.

#include <emscripten/html5.h>

#include <ctime>
#include <memory>

#include "app/frame_loop.h"
#include "platform/web/page.h"

namespace {

struct Run {
    platform::web::Page page;
    app::FrameLoop loop{platform::web::data_dir, page.platform()};
    platform::DeviceInput input;
};

std::unique_ptr<Run> run;

EM_BOOL animation_frame(double millis, void* /*user*/) {
    Run& r = *run;
    if (!r.page.frame_due(millis)) {
        return EM_TRUE;  // no work in a display refresh with no frame due
    }
    r.page.poll(r.input);
    r.loop.feed(r.input);
    const bool changed = r.loop.step();
    r.page.present(r.loop.last_frame(), changed);
    return EM_TRUE;
}

}  // namespace

// Runs once the page script has loaded the data folder; the browser keeps the app alive after.
int main() {
    // The browser works the time zone out on the first local time asked for, which takes
    // milliseconds; done here, no frame waits for it.
    tzset();
    run = std::make_unique<Run>();
    emscripten_request_animation_frame_loop(animation_frame, nullptr);
    return 0;
}
