/*
 * Runs the app inside the browser's event loop. run_page() builds the one Page and then returns,
 * leaving the animation frames to drive it: each frame that is due delivers dialog answers, runs
 * the runtime, updates canvas and cards, and asks the script to persist. The exported bw_
 * functions bring page events in and do nothing until the Page exists. Canvas presses are queued
 * for the next frame, while card events are handled at once.
 */
#include "platform/web/web_app.h"

#include <emscripten.h>
#include <emscripten/html5.h>

#include <cmath>
#include <cstdint>
#include <memory>
#include <optional>
#include <random>
#include <utility>

#include "platform/card_stack.h"
#include "platform/sdl/frame_pacer.h"
#include "platform/web/page_canvas.h"
#include "platform/web/page_cards.h"
#include "platform/web/web_platform.h"
#include "save/save_file.h"
#include "shell/runtime.h"

namespace platform::web {

namespace {

constexpr int frames_per_second = 30;
// 30 frames at 30 a second, so reminders are checked about once a second.
constexpr int reminder_check_frames = frames_per_second;
constexpr double micros_per_milli = 1000;
// Animation frames come at the display's rate, a little early or late; a frame this close to its
// time runs now rather than one display refresh later.
constexpr double early_micros = 4000;

EM_JS(int, bw_js_storage_kept, (), { return BW.storageKept() ? 1 : 0; });
EM_JS(void, bw_js_persist, (), { BW.persist(); });
EM_JS(void, bw_js_started, (), { BW.started(); });
EM_JS(void, bw_js_frame_done, (double millis, int drew), { BW.frameDone(millis, drew != 0); });

constexpr const char* storage_refused_title = "Your record cannot be kept here";
constexpr const char* storage_refused_text =
    "This browser does not let the app keep its data (a private window, or storage turned off). "
    "You can train, but the record is forgotten when the page closes.";
constexpr const char* storage_failed_title = "Your record could not be saved";
constexpr const char* storage_failed_text =
    "The browser refused to store it (its storage may be full). The app keeps it while this page "
    "is open and saves it as soon as the browser takes it again.";

std::uint64_t random_seed() {
    std::random_device device;
    // Joins two 32-bit draws into 64 bits. The cast has to come before the shift, as shifting a
    // 32-bit value by 32 is undefined.
    return (static_cast<std::uint64_t>(device()) << 32U) ^ device();
}

class Page {
public:
    // The wiring must run before launch(), so that the scenes are registered when the runtime
    // starts.
    Page(const Wiring& wire, bool storage_kept)
        : save_(std::filesystem::path(data_dir) / "savedata.ini"),
          platform_(cards_, data_dir, random_seed()),
          runtime_(save_, platform_.platform()) {
        wire(runtime_);
        runtime_.launch();
        if (!storage_kept) {
            cards_.card(storage_refused_title, storage_refused_text, {});
        }
        show_due_reminders();
        bw_js_persist();
    }

    void animation_frame(double millis) {
        // Whole microseconds, the unit the pacer is set up with: 16.667 ms becomes 16667.
        const auto now = static_cast<std::uint64_t>(std::llround(millis * micros_per_milli));
        // The first animation frame sets the pacer's origin, and next_ equal to now makes that
        // frame due straight away.
        if (!pacer_) {
            pacer_.emplace(1000000, now, frames_per_second);
            next_ = now;
        }
        // With next_ at 33333, a call at 16667 gives 20667 and returns, while one at 30000 gives
        // 34000 and runs.
        if (static_cast<double>(now) + early_micros < static_cast<double>(next_)) {
            return;  // not yet: no work at all in this animation frame
        }
        const double started = emscripten_get_now();
        // Answers are queued before frame(), so they are waiting when this frame runs.
        for (const DialogAnswer& a : cards_.take_answers()) {
            runtime_.queue_answer(a);
        }
        runtime_.frame();
        if (runtime_.frame_number() % reminder_check_frames == 0) {
            show_due_reminders();
        }
        const bool drew = canvas_.draw(runtime_.last_frame(), platform_.ads().banner_shown());
        cards_view_.show(cards_);
        bw_js_persist();
        // A frame that ran early counts from its planned time and a late one from the real time,
        // so running early does not quicken the pace.
        next_ = pacer_->next(std::max(now, next_));
        bw_js_frame_done(emscripten_get_now() - started, drew ? 1 : 0);
    }

    void press(Point canvas) {
        // Dropped here rather than queued, or the press would reach the screen under the card once
        // a frame runs.
        if (cards_.open()) {
            return;  // the card covers the canvas and takes the press itself
        }
        if (auto p = canvas_.to_layout(canvas)) {
            runtime_.queue_press(*p);
        }
    }

    void resize(double width, double height, double ratio) { canvas_.resize(width, height, ratio); }
    void invalidate() { canvas_.invalidate(); }

    // A card's handlers run at once, so the card answers the touch in the same event.
    void card_button(std::size_t index) {
        cards_.activate(index);
        after_card();
    }
    void card_key(CardStack::Key key, int digit) {
        cards_.key(key, digit);
        after_card();
    }

    void storage_failed() {
        // One card for each spell of failure: repeated failures stay quiet until
        // storage_recovered() clears the flag.
        if (!failure_shown_) {
            failure_shown_ = true;
            cards_.card(storage_failed_title, storage_failed_text, {});
            cards_view_.show(cards_);
        }
    }
    void storage_recovered() { failure_shown_ = false; }

private:
    void after_card() {
        cards_view_.show(cards_);
        bw_js_persist();  // the simulated login keeps its session in a file
    }

    void show_due_reminders() {
        for (Reminder& r : platform_.reminders().take_due(platform_.platform().clock.now())) {
            cards_.card(std::move(r.title), std::move(r.text), {});
        }
    }

    // Declaration order matters: platform_ is built from cards_, and runtime_ from save_ and
    // platform_, so those must come first.
    save::SaveFile save_;
    CardStack cards_;
    WebPlatform platform_;
    shell::Runtime runtime_;
    PageCanvas canvas_;
    PageCards cards_view_;
    std::optional<sdl::FramePacer> pacer_;
    std::uint64_t next_ = 0;
    bool failure_shown_ = false;
};

// Empty until run_page() fills it. The exported functions test it; the animation callback need
// not, as its loop starts only afterwards.
std::unique_ptr<Page> page;

EM_BOOL on_animation_frame(double millis, void* /*user*/) {
    page->animation_frame(millis);
    // EM_TRUE asks for another animation frame; EM_FALSE would end the loop.
    return EM_TRUE;
}

}  // namespace

void run_page(Wiring wire) {
    page = std::make_unique<Page>(wire, bw_js_storage_kept() != 0);
    // Told only after the Page is stored, so calls the script makes from here on take effect.
    bw_js_started();
    emscripten_request_animation_frame_loop(on_animation_frame, nullptr);
}

}  // namespace platform::web

// What the page script calls.
extern "C" {

EMSCRIPTEN_KEEPALIVE void bw_press(double x, double y) {
    if (platform::web::page) {
        platform::web::page->press({x, y});
    }
}

EMSCRIPTEN_KEEPALIVE void bw_resize(double width, double height, double ratio) {
    if (platform::web::page) {
        platform::web::page->resize(width, height, ratio);
    }
}

EMSCRIPTEN_KEEPALIVE void bw_invalidate() {
    if (platform::web::page) {
        platform::web::page->invalidate();
    }
}

EMSCRIPTEN_KEEPALIVE void bw_card_button(int index) {
    // The sign is checked before the cast, which would turn -1 into a huge index.
    if (platform::web::page && index >= 0) {
        platform::web::page->card_button(static_cast<std::size_t>(index));
    }
}

// key: 0 a digit, 1 backspace, 2 enter, 3 escape.
EMSCRIPTEN_KEEPALIVE void bw_card_key(int key, int digit) {
    using Key = platform::CardStack::Key;
    // The cast checks nothing itself, so numbers outside the four keys are dropped first.
    if (platform::web::page && key >= 0 && key <= 3) {
        platform::web::page->card_key(static_cast<Key>(key), digit);
    }
}

EMSCRIPTEN_KEEPALIVE void bw_storage_failed() {
    if (platform::web::page) {
        platform::web::page->storage_failed();
    }
}

EMSCRIPTEN_KEEPALIVE void bw_storage_recovered() {
    if (platform::web::page) {
        platform::web::page->storage_recovered();
    }
}
}
