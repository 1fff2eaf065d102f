/*
 * Runs the app frame by frame over a list of screens, and carries out what a Screen asks of it,
 * such as timers and its own removal. Timers hold absolute frame numbers, so skipping idle frames
 * only moves the counter forward. Presses, keys and dialog answers wait in queues until a frame
 * delivers them, and scene changes wait until its handlers and drawing are done. A removed screen
 * is only marked dead at first; its object is freed later by erase_dead, so references held by
 * running handlers and loops stay valid until then.
 */
#include "shell/runtime.h"

#include "lang/catalogue.h"
#include "lang/language.h"
#include "shell/image_catalogue.h"
#include "shell/language_canvas.h"
#include "shell/theme.h"

#include <algorithm>
#include <stdexcept>
#include <string>
#include <utility>

namespace shell {

void Screen::set_timer(int n, int frames) {
    shell_.runtime.set_timer(*this, n, frames);
}

void Screen::remove_self() {
    shell_.runtime.remove(*this);
}

// The guard takes over timer n: its first firing only opens the guard and never reaches timer(n),
// while later firings do. Arming again closes it.
void Screen::arm_guard(int n) {
    guard_timer_ = n;
    guard_open_ = false;
    set_timer(n, guard_frames);
}

std::optional<long long> Screen::frames_until(int n) const {
    const long long due = due_.at(static_cast<std::size_t>(n));
    if (due < 0) {
        return std::nullopt;
    }
    // Counts the frame numbered frame_number() as 1: with a due of 12 at frame 10 the result is 3.
    return due - shell_.runtime.frame_number() + 1;
}

void Screen::fire_timer(int n) {
    if (n == guard_timer_ && !guard_open_) {
        guard_open_ = true;
        return;
    }
    timer(n);
}

// With ClickOrder::none the screen does not get the press at all. The click after pressed() is
// still valid if the handler removed this screen, as removal leaves the object in place.
void Screen::deliver_press(Point at) {
    const ClickOrder order = click_order();
    if (order == ClickOrder::none) {
        return;
    }
    if (order == ClickOrder::before) {
        shell_.platform.sound.click();
    }
    pressed(at);
    if (order == ClickOrder::after) {
        shell_.platform.sound.click();
    }
}

Runtime::Runtime(save::SaveFile& save, platform::Platform& platform)
    : platform_(platform),
      options_(save.path().parent_path() / save::Options::file_name),
      shell_{*this, globals_, save, options_, platform} {
    // A card may come before the first screen (the offer of a copy for an unreadable record).
    speak_chosen_language();
}

Runtime::~Runtime() = default;

// The destructor does not do this, so what the screens still owe is written only if this is called
// first.
void Runtime::end_run() {
    to_every_live_screen([](Screen& s) { s.run_ends(); });
}

void Runtime::set_scene(Scene scene, SceneOpener opener) {
    openers_.at(static_cast<std::size_t>(scene)) = std::move(opener);
}

// The constructor has already set the language; reading it again picks up a choice stored since.
void Runtime::launch() {
    speak_chosen_language();
    open_scene(Scene::start);
}

void Runtime::speak_chosen_language() {
    const std::string chosen = options_.text(save::option::language, "");
    const std::optional<lang::Language> known = lang::find_language(chosen);
    // The stored text counts only if it equals the found language's code exactly; otherwise the
    // device's language is used.
    lang::use(known && known->code == chosen ? chosen : platform_.system.language());
}

void Runtime::open_scene(Scene scene) {
    // Set before the opener runs, so that the screens it creates already see the new scene.
    scene_ = scene;
    const SceneOpener& opener = openers_.at(static_cast<std::size_t>(scene));
    if (opener) {
        opener(*this);
    }
}

void Runtime::remove(Screen& screen) {
    if (screen.dead_) {
        return;
    }
    // Marked before destroyed() runs, so a handler that removes the same screen again returns at
    // once instead of recursing.
    screen.dead_ = true;
    screen.due_ = {-1, -1};
    handled_ = true;
    focus_.forget(screen);
    screen.destroyed();
}

// The last call in a frame wins over earlier ones, but a pending restart or rebuild goes before
// it.
void Runtime::switch_scene(Scene scene) {
    pending_scene_ = scene;
}

void Runtime::restart() {
    pending_restart_ = true;
}

void Runtime::rebuild(std::function<Scene()> between) {
    pending_rebuild_ = std::move(between);
}

void Runtime::set_timer(Screen& screen, int n, int frames) {
    if (n < 0 || n > 1) {
        throw std::logic_error("a screen has timers 0 and 1 only");
    }
    if (screen.dead_) {
        return;
    }
    // Once this frame's timers have run, a due of now would never come: it fires next frame.
    const long long due = frame_ + std::max(frames, 0);
    // At frame 20, with its timers run, 0 gives 21 and 3 gives 23. Between frames the counter
    // already names the next frame, so 0 keeps that number.
    screen.due_.at(static_cast<std::size_t>(n)) = due == frame_ && timers_run_ ? due + 1 : due;
}

void Runtime::check_images() {
    for (const auto& item : display_.items()) {
        const auto* image = std::get_if<platform::ImageItem>(&item);
        // A language's variant passes too, since the lookup goes by its base image.
        if (image == nullptr || is_catalogue_image(image->name)) {
            continue;
        }
        if (strict_images_) {
            throw std::logic_error("image outside the catalogue: " + image->name);
        }
        // The window draws a placeholder for it; one line says why, not one a frame.
        if (reported_images_.insert(image->name).second) {
            platform_.log.write("image outside the catalogue: " + image->name);
        }
    }
}

void Runtime::queue_press(platform::Point at) {
    inputs_.emplace_back(at);
}

void Runtime::queue_key(platform::Key key) {
    inputs_.emplace_back(key);
}

// Every live screen gets the press, and each tests it against its own buttons.
void Runtime::deliver_press(platform::Point at) {
    to_every_live_screen([at](Screen& s) { s.deliver_press(at); });
}

std::vector<Runtime::LiveButton> Runtime::live_buttons() const {
    std::vector<LiveButton> out;
    for (const auto& s : screens_) {
        if (!s->alive()) {
            continue;
        }
        ScreenDescription d = s->description();
        for (std::size_t i = 0; i < d.buttons.size(); ++i) {
            out.push_back({s.get(), i, std::move(d.buttons[i])});
        }
    }
    return out;
}

std::vector<Runtime::LiveButton> Runtime::key_buttons() const {
    std::vector<LiveButton> out;
    for (const auto& s : screens_) {
        if (!s->alive()) {
            continue;
        }
        ScreenDescription d = s->description();
        for (const std::size_t i : reading_order(d.buttons)) {
            // The index is the button's place in the screen's description, not its rank in reading
            // order.
            out.push_back({s.get(), i, std::move(d.buttons[i])});
        }
    }
    return out;
}

void Runtime::deliver_key(platform::Key key) {
    using platform::Key;
    if (key == Key::escape) {
        // The newest screen that has a way back takes it.
        for (std::size_t i = screens_.size(); i-- > 0;) {
            if (!screens_[i]->alive()) {
                continue;
            }
            const ScreenDescription d = screens_[i]->description();
            if (d.escape && *d.escape < d.buttons.size()) {
                // This goes to all live screens like a real press, not just to the one whose
                // button it is.
                deliver_press(d.buttons[*d.escape].area.centre());
                return;
            }
        }
        return;
    }
    // The ring moves, or gives the point that Return and Space press.
    if (const std::optional<Point> at = focus_.key(key, key_buttons())) {
        deliver_press(*at);
    }
}

void Runtime::queue_answer(const platform::DialogAnswer& answer) {
    answers_.push_back(answer);
}

void Runtime::end_screens() {
    // The size is read anew each round, so a screen that a destroyed() handler creates is ended
    // too, unless it is persistent.
    for (std::size_t i = 0; i < screens_.size(); ++i) {
        Screen& s = *screens_[i];
        if (s.alive() && !s.persistent_) {
            remove(s);
        }
    }
}

// Frees the objects, so it must not run while a loop over screens_ or a screen's handler is under
// way.
void Runtime::erase_dead() {
    std::erase_if(screens_, [](const std::unique_ptr<Screen>& s) { return !s->alive(); });
}

void Runtime::frame(bool seen) {
    unseen_ = !seen;
    timers_run_ = true;
    handled_ = false;
    fire_due_timers();
    deliver_inputs();
    for (std::size_t i = 0; i < screens_.size(); ++i) {
        if (screens_[i]->alive()) {
            screens_[i]->update();
        }
    }
    if (seen) {
        draw_screens();
    }
    // Comes before the counter moves and while timers_run_ is still set, so a timer of 0 set by a
    // newly opened screen is due in the next frame and not in this one, where it would be missed.
    apply_pending_scene();
    erase_dead();
    ++frame_;
    timers_run_ = false;
    unseen_ = false;
}

void Runtime::fire_due_timers() {
    // Indices, not iterators: handlers create screens while we walk the list.
    for (std::size_t i = 0; i < screens_.size(); ++i) {
        for (int n = 0; n < 2; ++n) {
            Screen& s = *screens_[i];
            auto& due = s.due_.at(static_cast<std::size_t>(n));
            if (s.alive() && due == frame_) {
                // Cleared before the handler runs, so that the handler can set the same timer
                // again; clearing it afterwards would wipe the new due.
                due = -1;
                handled_ = true;
                s.fire_timer(n);
            }
        }
    }
}

void Runtime::deliver_inputs() {
    if (!inputs_.empty() || !answers_.empty()) {
        handled_ = true;
    }
    while (!inputs_.empty()) {
        // Copied and taken off the queue first, so a handler may queue more; whatever it adds is
        // delivered in this same frame.
        const auto input = inputs_.front();
        inputs_.pop_front();
        if (const auto* at = std::get_if<platform::Point>(&input)) {
            deliver_press(*at);
        } else {
            deliver_key(std::get<platform::Key>(input));
        }
    }
    while (!answers_.empty()) {
        const platform::DialogAnswer answer = answers_.front();
        answers_.pop_front();
        to_every_live_screen([&answer](Screen& s) { s.dialog_answered(answer); });
    }
    for (const platform::GraphResult& result : platform_.facebook.take_results()) {
        handled_ = true;
        to_every_live_screen([&result](Screen& s) { s.graph_answered(result); });
    }
}

void Runtime::draw_screens() {
    display_.clear();
    display_.set_theme(shown_theme(options_, platform_.system));
    // Made anew for each drawing because it takes the current language when constructed.
    LanguageCanvas canvas(display_);
    for (const auto& s : screens_) {
        if (s->alive()) {
            s->drawn(canvas);
        }
    }
    if (const std::optional<Area> ring = focus_.ring()) {
        display_.focus(ring->x, ring->y, ring->width, ring->height);
    }
    check_images();
}

void Runtime::apply_pending_scene() {
    std::optional<Scene> next;
    const bool restarting = pending_restart_;
    if (pending_restart_) {
        next = Scene::start;
    } else if (pending_scene_) {
        next = pending_scene_;
    }
    // Cleared before any handler or opener below runs, so a switch or restart they ask for is kept
    // for the next frame.
    pending_restart_ = false;
    pending_scene_.reset();
    // Moved out before it is called, so between may ask for another rebuild without replacing the
    // function that is running. The scene it returns overrides a pending switch or restart.
    if (const std::function<Scene()> between = std::exchange(pending_rebuild_, nullptr)) {
        end_screens();
        erase_dead();
        next = between();
    }
    if (next) {
        // After a rebuild this ends whatever screens between itself created; otherwise it is the
        // first ending.
        end_screens();
        erase_dead();
        if (restarting) {
            speak_chosen_language();  // a reset may have taken the choice away
        }
        open_scene(*next);
    }
}

std::optional<long long> Runtime::frames_until_due() const {
    if (handled_ || pending_scene_ || pending_restart_ || pending_rebuild_ || !inputs_.empty() ||
        !answers_.empty()) {
        return 1;
    }
    std::optional<long long> soonest;
    const auto earlier = [&soonest](long long frames) {
        // A change reported as 0 or less still needs a frame to show it, so it counts as the next
        // one.
        frames = std::max(frames, 1LL);
        soonest = soonest ? std::min(*soonest, frames) : frames;
    };
    for (const auto& s : screens_) {
        if (!s->alive()) {
            continue;
        }
        for (const long long due : s->due_) {
            if (due >= 0) {
                earlier(due - frame_ + 1);  // frame_ is the next frame's number
            }
        }
        if (const std::optional<long long> change = s->frames_to_change()) {
            earlier(*change);
        }
    }
    return soonest;
}

long long Runtime::skip(long long frames) {
    const std::optional<long long> due = frames_until_due();
    // With the counter at 10 and a timer due at 14, the due frame is 5 away: a request for 10
    // skips 4, the counter reaches 14 and the next frame fires the timer. A negative request skips
    // nothing.
    const long long n = std::max(0LL, due ? std::min(frames, *due - 1) : frames);
    frame_ += n;
    return n;
}

// The pointers are borrowed and last only until the screen is erased, at the latest at the end of
// the frame in which it is removed.
std::vector<const Screen*> Runtime::live_screens() const {
    std::vector<const Screen*> out;
    for (const auto& s : screens_) {
        if (s->alive()) {
            out.push_back(s.get());
        }
    }
    return out;
}

}  // namespace shell
