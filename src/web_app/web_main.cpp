// back-workout in a browser: the app's frame loop on the page's canvas, one step whenever an
// animation frame finds a frame due.

#include <emscripten.h>
#include <emscripten/html5.h>

#include <cstddef>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <system_error>
#include <utility>

#include "base/atomic_file.h"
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

constexpr const char* catalogue_dir = "/lang";
// A catalogue is some 20 KB; anything much larger is not one.
constexpr std::uintmax_t max_catalogue_size = 1U << 20U;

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

// The catalogues the page has put into the file system so far (lang/CODE.cat): the one the app
// starts in before it starts, the others after its first frame.
void read_catalogues() {
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(catalogue_dir, ec)) {
        const std::filesystem::path& path = entry.path();
        if (path.extension() != ".cat") {
            continue;
        }
        const base::FileText file = base::read_file(path, max_catalogue_size);
        if (file.error || !lang::add_catalogue(path.stem().string(), file.text)) {
            std::fprintf(stderr, "the catalogue %s could not be read\n", path.c_str());
        }
        std::filesystem::remove(path, ec);  // read once; the tables hold it now
    }
}

}  // namespace

extern "C" EMSCRIPTEN_KEEPALIVE void bw_catalogues_arrived() {
    read_catalogues();
}

// Runs once the page script has loaded the data folder; the browser keeps the app alive after.
int main() {
    // The browser works the time zone out on the first local time asked for, which takes
    // milliseconds; done here, no frame waits for it.
    tzset();
    read_catalogues();
    run = std::make_unique<Run>();
    emscripten_request_animation_frame_loop(animation_frame, nullptr);
    return 0;
}
