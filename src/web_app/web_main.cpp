// back-workout in a browser: the app's frame loop on the page's canvas. While frames come due one
// after the other (a screen handles something, an animation runs), a step runs whenever an
// animation frame finds a frame due. Once the next frame due is further off (an icon that moves
// every few seconds, a countdown's next second), the page leaves the display's frames and sleeps
// on a timer until that frame's time; with nothing due at all (a screen at rest) it sets none, and
// only input wakes it. The app gets its 30 frames a second either way (its timers count them): the
// frames slept through are owed, and skipped, as nothing happens in them. Anything handed in (a
// touch, a key, a picture that came) brings the display's frames back at once.

#include <emscripten/emscripten.h>
#include <emscripten/eventloop.h>
#include <emscripten/html5.h>

#include <algorithm>
#include <cmath>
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
#include "save/sync_account.h"
#include "shell/runtime.h"
#include "web_app/page_sync.h"

namespace {

// The longest a timer sleeps; a browser takes a longer one for none at all.
constexpr double most_sleep_millis = 24.0 * 60 * 60 * 1000;
// How long a display frame may spend on the frames the app owes after the page was out of sight,
// so that it answers a touch while it catches up.
constexpr double catch_up_millis = 8;

struct Run {
    platform::web::Page page;
    loop::FrameLoop loop{platform::web::data_dir, page.platform()};
    platform::DeviceInput input;
    platform::web::PageTree tree;
    std::optional<long long> due = 1;  // frames from now until the next one that must run
    bool asleep = false;               // off the display's frames, on a timer or on input
    std::optional<long> timer;         // the timeout that runs the next frame, while asleep
};

std::unique_ptr<Run> run;

constexpr const char* catalogue_dir = "/lang";
// A catalogue is some 20 KB; anything much larger is not one.
constexpr std::uintmax_t max_catalogue_size = 1U << 20U;

// The live screens as the page's tree shows them: every screen's texts, oldest first, and the
// buttons in the keyboard's order, announced by the newest summary.
void describe(const shell::Runtime& runtime, platform::web::PageTree& tree) {
    tree = {};
    tree.language = lang::web_tag(lang::current());
    const std::optional<shell::Runtime::Focus> focus = runtime.focus();
    for (shell::Runtime::LiveButton& live : runtime.key_buttons()) {
        if (focus && focus->screen == live.screen && focus->index == live.index) {
            tree.focus = tree.buttons.size();
        }
        shell::DescribedButton& b = live.button;
        tree.buttons.push_back({std::move(b.name), b.area.x, b.area.y, b.area.width,
                                // A switch reads as a toggle button, pressed while on.
                                b.area.height, b.choice || b.toggle, b.chosen || b.on,
                                b.language.empty() ? std::string() : lang::web_tag(b.language)});
    }
    for (const shell::Screen* s : runtime.live_screens()) {
        tree.screens.append(s->name()).append(" ").append(s->variant()).append(";");
        shell::ScreenDescription d = s->description();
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

// For the browser test: the app's frame count and the frame it sleeps until (-1: until input).
EM_JS(void, bw_js_frames, (double frame, double due), {
    BW.stats.frame = frame;
    BW.stats.dueFrame = due < 0 ? Infinity : due;
});

// Runs the frame that is due at millis, if one is; true when the app should go on with the
// display's frames (the next frame is due next, or no frame was due).
bool frame_at(double millis) {
    Run& r = *run;
    if (!r.page.frame_due(millis)) {
        return true;  // no work in a display refresh with no frame due
    }
    // The frames of the time asleep or out of sight come first, skipped where nothing is due in
    // them and else run unseen, so that a rest has kept the wall clock's time; what the budget
    // leaves of them in the next display frames.
    if (const std::uint64_t owed = r.page.frames_owed(); owed > 0) {
        const double until = emscripten_get_now() + catch_up_millis;
        r.page.ran_unseen(static_cast<std::uint64_t>(r.loop.catch_up(
            static_cast<long long>(owed), [until] { return emscripten_get_now() >= until; })));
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
    r.due = r.loop.frames_until_due();
    if (const std::optional<long long> reminder = r.page.reminder_due()) {
        r.due = r.due ? std::min(*r.due, *reminder) : *reminder;
    }
    const long long next = r.loop.runtime().frame_number();
    bw_js_frames(static_cast<double>(next), r.due ? static_cast<double>(next + *r.due - 1) : -1);
    return r.due && *r.due <= 1;
}

void on_timer(void* user);

// Off the display's frames until the next due frame's time, or until input.
void sleep() {
    Run& r = *run;
    r.asleep = true;
    if (!r.due) {
        return;
    }
    // Whole milliseconds, rounded up: a browser drops the fraction, which would wake it early.
    const double delay = std::ceil(r.page.frame_millis(*r.due) - emscripten_get_now());
    r.timer = emscripten_set_timeout(on_timer, std::clamp(delay, 0.0, most_sleep_millis), nullptr);
}

EM_BOOL animation_frame(double millis, void* /*user*/) {
    if (frame_at(millis)) {
        return EM_TRUE;
    }
    sleep();
    return EM_FALSE;
}

void on_display() {
    Run& r = *run;
    r.asleep = false;
    const auto next = static_cast<double>(r.loop.runtime().frame_number());
    bw_js_frames(next, next);
    emscripten_request_animation_frame_loop(animation_frame, nullptr);
}

void on_timer(void* /*user*/) {
    Run& r = *run;
    r.timer.reset();
    r.asleep = false;
    // Out of sight the app runs no frames, as it gets no animation frames there; back in sight it
    // catches up.
    if (r.page.hidden()) {
        on_display();
        return;
    }
    // The due frame is drawn from here; the display's frames take over if the next is due next.
    if (frame_at(emscripten_get_now())) {
        on_display();
    } else {
        sleep();
    }
}

// Something came in while the loop sleeps: the display's frames take over at once.
void woken() {
    Run& r = *run;
    if (!r.asleep) {
        return;
    }
    if (r.timer) {
        emscripten_clear_timeout(*r.timer);
        r.timer.reset();
    }
    on_display();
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
            const std::string line = "the catalogue " + path.string() + " could not be read\n";
            std::fputs(line.c_str(), stderr);
        }
        std::filesystem::remove(path, ec);  // read once; the tables hold it now
    }
}

}  // namespace

// The page went out of sight, or came back: what the screens would tell a user who is not
// looking (the end of a rest) is scheduled, or cancelled.
extern "C" EMSCRIPTEN_KEEPALIVE void bw_visibility_changed(int hidden) {
    if (!run) {
        return;
    }
    if (hidden == 0) {
        run->page.cancel_alert();
        run->loop.shown();
        woken();
        return;
    }
    run->loop.hidden();
    if (const auto alert = run->loop.alert()) {
        run->page.alert_in(alert->frames_left, alert->title, alert->sound, alert->vibrate_ms);
    }
}

extern "C" EMSCRIPTEN_KEEPALIVE void bw_catalogues_arrived() {
    read_catalogues();
    if (run) {
        woken();  // the next frame draws in it
    }
}

// Runs once the page script has loaded the data folder; the browser keeps the app alive after.
int main() {
    // The browser works the time zone out on the first local time asked for, which takes
    // milliseconds; done here, no frame waits for it.
    tzset();
    read_catalogues();
    run = std::make_unique<Run>();
    // Through the page's requests, between frames: the browser has no threads to wait on.
    run->loop.sync_through_folders(web_app::page_server(platform::web::data_dir),
                                   web_app::page_folder());
    // The page keeps its data folder in its own storage: the password lies there, in its own
    // private file, never in the options.
    run->page.keep_passwords_with([](const platform::SyncServer& server) {
        return save::keep_password_in_file(platform::web::data_dir, server.url, server.user,
                                           server.password);
    });
    // Once the app has chosen its language, which they speak.
    run->page.show_start_cards();
    run->page.on_input(woken);
    run->page.on_taken_over([] { run->loop.reread_record(); });
    on_display();
    return 0;
}
