/*
 * Runs the pause between two sets and settles the reps of the set before it. created() looks up
 * the rest time and starts a timer that is set again at each tick; the last tick and a press on
 * continue both end in next_set(). The reps in owed_ are stored by whichever comes first of the
 * first timer, next_set() and the end of the run, and the emptied optional keeps them from being
 * counted twice.
 */
#include "workout/rest_control.h"

#include <utility>

#include "lang/catalogue.h"
#include "plan/progress_code.h"
#include "save/save_session.h"
#include "shell/drawing.h"
#include "shell/runtime.h"
#include "workout/coach.h"
#include "workout/set_control.h"

namespace workout {

namespace {

using platform::Align;
using platform::Colour;
using platform::Font;

constexpr double centre_x = shell::layout::centre_x;
constexpr int tick_frames = 30;  // one second
constexpr int countdown_timer = 0;
constexpr int guard_timer = 1;
// A saved value that is no code has no rest time; rest as long as at stage 1.
constexpr long long fallback_rest_seconds = 60;

}  // namespace

void RestControl::created() {
    const auto seconds = plan::rest_seconds_of(shell_.globals.progress);
    timer_ = seconds ? static_cast<long long>(*seconds) : fallback_rest_seconds;
    // The countdown's timer first stores the set's reps, in the next frame, then goes on at the
    // seconds' own frames.
    store_tick_ = owed_.has_value();
    set_timer(countdown_timer, store_tick_ ? 1 : tick_frames);
    arm_guard(guard_timer);
    Coach(shell_).rest_begins(timer_);
}

void RestControl::store_owed() {
    if (owed_) {
        save::SaveSession file(shell_.save);
        add_to_total(shell_, file, *owed_);
        owed_.reset();
    }
}

void RestControl::timer(int n) {
    if (n != countdown_timer) {
        return;
    }
    if (std::exchange(store_tick_, false)) {
        store_owed();  // unless the page going out of sight has
        // One frame of the first second has gone by already, so 1 + 29 keeps that second at 30
        // frames.
        set_timer(countdown_timer, tick_frames - 1);
        return;
    }
    --timer_;
    // The test is for exactly 0, so the rest has to start at 1 or more; a rest of 60 ends on the
    // 60th tick.
    if (timer_ == 0) {
        next_set(true);
        return;
    }
    Coach(shell_).rest_counts(timer_);
    set_timer(countdown_timer, tick_frames);
}

void RestControl::pressed(Point at) {
    press_buttons(buttons_, at, [this](Action) { next_set(false); });
}

void RestControl::next_set(bool ran_out) {
    store_owed();
    replace_with<SetControl>(ran_out);
}

void RestControl::drawn(Canvas& canvas) const {
    canvas.text(Font::heading, {centre_x, 385}, Align::centre, Colour::black,
                lang::tr("Now Rest For"));
    canvas.text(Font::big, {centre_x, 480}, Align::centre, Colour::black,
                shell::whole(static_cast<double>(timer_)));
    canvas.text(Font::heading, {centre_x, 630}, Align::centre, Colour::black, lang::tr("Seconds"));
    shell::draw_buttons(buttons_, canvas);
}

shell::ScreenDescription RestControl::description() const {
    shell::ScreenDescription d = Screen::description();
    shell::describe_buttons(buttons_, d.buttons);
    d.summary =
        lang::fill(lang::tr("Rest, {1} seconds"), {shell::whole(static_cast<double>(timer_))});
    d.countdown = timer_;
    // Once the seconds are ticking, the frames left are those to the next tick plus 30 for each
    // second after it. With 12 seconds left and the tick due in 10 frames, that is 10 + 11 * 30 =
    // 340.
    if (const std::optional<long long> next_tick = frames_until(countdown_timer)) {
        d.alert = Coach(shell_).rest_over(*next_tick + (timer_ - 1) * tick_frames);
    }
    return d;
}

}  // namespace workout
