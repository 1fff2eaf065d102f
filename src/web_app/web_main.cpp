// back-workout in a browser: the app's frame loop on the page's canvas, one step whenever an
// animation frame finds a frame due.

#include <emscripten/html5.h>

#include <cstddef>
#include <ctime>
#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "lang/catalogue.h"
#include "lang/language.h"
#include "loop/frame_loop.h"
#include "platform/web/page.h"
#include "shell/runtime.h"

namespace {

struct Run {
    platform::web::Page page;
    loop::FrameLoop loop{platform::web::data_dir, page.platform()};
    platform::DeviceInput input;
    platform::web::PageTree tree;
};

std::unique_ptr<Run> run;

// The live screens as the page's tree shows them: every screen's texts and buttons, oldest first,
// announced by the newest summary.
void describe(const shell::Runtime& runtime, platform::web::PageTree& tree) {
    tree = {};
    tree.language = lang::web_tag(lang::current());
    const std::optional<shell::Runtime::Focus> focus = runtime.focus();
    for (const shell::Screen* s : runtime.live_screens()) {
        tree.screens.append(s->name()).append(" ").append(s->variant()).append(";");
        shell::ScreenDescription d = s->description();
        for (std::size_t i = 0; i < d.buttons.size(); ++i) {
            if (focus && focus->screen == s && focus->index == i) {
                tree.focus = tree.buttons.size();
            }
            shell::DescribedButton& b = d.buttons[i];
            tree.buttons.push_back({std::move(b.name), b.area.x, b.area.y, b.area.width,
                                    // A switch reads as a toggle button, pressed while on.
                                    b.area.height, b.choice || b.toggle, b.chosen || b.on});
        }
        for (std::string& t : d.texts) {
            tree.texts.push_back(std::move(t));
        }
        if (!d.summary.empty()) {
            tree.summary = std::move(d.summary);
        }
        if (d.countdown) {
            tree.countdown = d.countdown;
        }
    }
}

EM_BOOL animation_frame(double millis, void* /*user*/) {
    Run& r = *run;
    if (!r.page.frame_due(millis)) {
        return EM_TRUE;  // no work in a display refresh with no frame due
    }
    r.page.poll(r.input);
    r.loop.feed(r.input);
    const bool changed = r.loop.step();
    // What the screens offer changes with what they draw (the focus ring too).
    if (changed) {
        describe(r.loop.runtime(), r.tree);
        r.page.describe(r.tree);
    }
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
