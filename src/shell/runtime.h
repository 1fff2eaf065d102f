#pragma once

#include <array>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_set>
#include <utility>
#include <variant>
#include <vector>

#include "ports/display_list.h"
#include "ports/key.h"
#include "ports/platform.h"
#include "save/options.h"
#include "save/save_file.h"
#include "shell/app_globals.h"
#include "shell/focus_ring.h"
#include "shell/scene.h"
#include "shell/screen.h"
#include "shell/shell.h"
#include "shell/sync_status.h"

namespace shell {

// Owns the live screens in creation order, the scene table, the frame counter and the app-wide
// variables. One frame: due timers fire; queued presses, dialog answers and graph results are
// delivered; per-frame updates run; every screen draws; a pending scene switch or restart happens.
class Runtime {
public:
    using SceneOpener = std::function<void(Runtime&)>;

    Runtime(save::SaveFile& save, platform::Platform& platform);
    Runtime(const Runtime&) = delete;
    Runtime& operator=(const Runtime&) = delete;
    ~Runtime();

    // What a scene opens with. A scene with no opener opens with no screen.
    void set_scene(Scene scene, SceneOpener opener);
    // Runs before the first frame: opens the start scene.
    void launch();

    // The screen exists at once; its created handler has run when this returns.
    template <class S, class... Args>
    S& create(Args&&... args) {
        return adopt(std::make_unique<S>(shell_, std::forward<Args>(args)...), false);
    }
    // A screen that lives through scene switches and restarts.
    template <class S, class... Args>
    S& create_persistent(Args&&... args) {
        return adopt(std::make_unique<S>(shell_, std::forward<Args>(args)...), true);
    }

    void remove(Screen& screen);
    // Removes every live screen of type S (and of that variant, when one is given).
    template <class S>
    void remove_all(std::optional<std::string_view> variant = {}) {
        remove_if<S>([&variant](const S& s) { return !variant || s.variant() == *variant; });
    }
    // Removes every live screen of type S that the predicate picks.
    template <class S, class Pick>
    void remove_if(Pick&& pick) {
        for (std::size_t i = 0; i < screens_.size(); ++i) {
            auto* s = dynamic_cast<S*>(screens_[i].get());
            if (s != nullptr && s->alive() && pick(std::as_const(*s))) {
                remove(*s);
            }
        }
    }
    // Both take effect once the running frame's handlers are done.
    void switch_scene(Scene scene);
    void restart();
    SyncStatus& sync_status() { return sync_status_; }
    // Also once the running frame's handlers are done: ends the screens as a switch does, runs
    // between while none of them is alive, and opens the scene it gives. For a change that every
    // screen must read afresh, such as a restored record.
    void rebuild(std::function<Scene()> between);

    // Fires in the timer stage of the frame that is frames on; 0 (or less) once this frame's timers
    // have run means the next frame.
    void set_timer(Screen& screen, int n, int frames);
    void queue_press(platform::Point at);
    // Delivered with the presses, in the order they were queued: Tab and Shift+Tab move the focus
    // through the live buttons, arrows along a row of choices, Return and Space press the focused
    // button at its centre, Escape the screen's way back. Cards take their keys before this.
    void queue_key(platform::Key key);
    void queue_answer(const platform::DialogAnswer& answer);

    // One frame. Unseen, it runs as any other but draws nothing, and the coach stays quiet: a
    // frame the app owes the wall clock after it was out of sight, run late.
    void frame(bool seen = true);
    // Frames from now until the next that must run (1: the next one): a screen's timer, a change
    // a screen reports (see Screen::frames_to_change), or, after a frame that handled something,
    // the next one. Nothing when only input can change what the app does or draws.
    std::optional<long long> frames_until_due() const;
    // Counts up to `frames` frames on without running them, stopping short of the next due one;
    // returns how many it skipped. Skipped frames are as frames that did nothing.
    long long skip(long long frames);
    // The run ends, or may end unasked: every live screen writes what it still owes (see
    // Screen::run_ends).
    void end_run();
    bool unseen() const { return unseen_; }

    // An image name outside the catalogue is a programming error. Strict (the default of debug
    // builds) throws from frame(); otherwise it is logged once and drawn as a placeholder.
    void set_strict_images(bool strict) { strict_images_ = strict; }

    long long frame_number() const { return frame_; }
    std::optional<Scene> scene() const { return scene_; }
    const platform::DisplayList& last_frame() const { return display_; }
    std::vector<const Screen*> live_screens() const;

    using LiveButton = shell::LiveButton;
    // Every live screen's buttons, oldest screen first, each in the order its screen tests them.
    std::vector<LiveButton> live_buttons() const;
    // The same buttons in the order the keyboard goes through them, which a screen reader's tree
    // follows too: oldest screen first, each screen's in reading order (see reading_order).
    std::vector<LiveButton> key_buttons() const;
    using Focus = FocusRing::Focus;
    // Nothing until a key moves it; a screen that goes takes its focus with it.
    std::optional<Focus> focus() const { return focus_.focus(); }
    // Puts the focus on a live button, by its place in key_buttons(), as an adapter does whose
    // own focus moved there (a page's element); from the next frame the ring is drawn there. Out of
    // range, nothing changes.
    void focus_button(std::size_t key_index) { focus_.place(key_buttons(), key_index); }

    Shell& shell() { return shell_; }
    shell::AppGlobals& globals() { return globals_; }
    const shell::AppGlobals& globals() const { return globals_; }
    platform::Platform& platform() { return platform_; }

private:
    template <class S>
    S& adopt(std::unique_ptr<S> screen, bool persistent) {
        S& ref = *screen;
        ref.persistent_ = persistent;
        screens_.push_back(std::move(screen));
        handled_ = true;
        ref.created();
        return ref;
    }
    void open_scene(Scene scene);
    void end_screens();
    void erase_dead();
    void check_images();
    // The stages of a frame, in order.
    void fire_due_timers();
    void deliver_inputs();
    void draw_screens();
    void apply_pending_scene();
    // Hands something to every screen alive now; one that a handler creates meanwhile gets none
    // of it.
    template <class Call>
    void to_every_live_screen(Call&& call) {
        const std::size_t count = screens_.size();
        for (std::size_t i = 0; i < count; ++i) {
            if (screens_[i]->alive()) {
                call(*screens_[i]);
            }
        }
    }
    // The language the options name, else the device's.
    void speak_chosen_language();
    void deliver_press(platform::Point at);
    void deliver_key(platform::Key key);

    shell::AppGlobals globals_;
    platform::Platform& platform_;
    save::Options options_;
    Shell shell_;
    SyncStatus sync_status_;
    std::vector<std::unique_ptr<Screen>> screens_;
    std::array<SceneOpener, 4> openers_;
    std::optional<Scene> scene_;
    std::optional<Scene> pending_scene_;
    bool pending_restart_ = false;
    std::function<Scene()> pending_rebuild_;
    std::deque<std::variant<platform::Point, platform::Key>> inputs_;
    FocusRing focus_;
    std::deque<platform::DialogAnswer> answers_;
    platform::DisplayList display_;
    long long frame_ = 0;
    bool timers_run_ = false;
    bool unseen_ = false;
    // The last frame fired a timer, delivered input or switched screens: the next one runs too,
    // for what its handlers set going (a graph request's result, a screen made meanwhile).
    bool handled_ = true;
#ifdef NDEBUG
    bool strict_images_ = false;
#else
    bool strict_images_ = true;
#endif
    std::unordered_set<std::string> reported_images_;
};

template <class S, class... Args>
void Screen::replace_with(Args&&... args) {
    shell_.runtime.create<S>(std::forward<Args>(args)...);
    remove_self();
}

}  // namespace shell
