#include "workout/feedback_control.h"

#include <array>

#include "lang/catalogue.h"
#include "save/options.h"
#include "save/save_session.h"
#include "save/saved_counts.h"
#include "shell/comfort.h"
#include "shell/drawing.h"
#include "shell/reminder_booking.h"
#include "shell/runtime.h"
#include "workout/coach.h"
#include "workout/comfort_controls.h"
#include "workout/day_done_control.h"
#include "workout/level_done_control.h"
#include "workout/program_done_control.h"
#include "workout/set_control.h"

namespace workout {

namespace {

using platform::Align;
using platform::Colour;
using platform::Font;

constexpr std::string_view message = lang::mark(
    "Just like a real personal trainer,\n"
    "the app adjusts the exercise regimen based on \n"
    "how taxing you think the workout was, \n"
    "which you just completed");

constexpr int next_workout_days = 1;

// The rating bands, top to bottom, each spanning the full width, with the button drawn in it.
struct Band {
    std::string_view name;
    double top;
    plan::FeedbackRating rating;
    std::string_view image;
    bool top_hits;  // a press on the top bound rates
};
// Unlike every other button of the app, the bands are half-open: the bounds at 700 and 800 belong
// to the band below them, so the three close up; a press at 600 or 900 misses.
constexpr std::array<Band, 3> bands{{
    {lang::mark("Too Hard"), 600, plan::FeedbackRating::too_hard, "too_hard", false},
    {lang::mark("Just Right"), 700, plan::FeedbackRating::just_right, "just_right", true},
    {lang::mark("Too Easy"), 800, plan::FeedbackRating::too_easy, "too_easy", true},
}};

}  // namespace

void FeedbackControl::created() {
    arm_guard(0);
    // The day is booked (with the last set's reps) by timer 1, at the start of the next frame,
    // its reminder by timer 1 again, a frame later, and the start menu's question about it a
    // frame after that: their writes then never hold up the frame that first shows this screen,
    // nor share a frame.
    set_timer(1, 1);
    finished_at_ = shell_.platform.clock.now();
    Coach(shell_).day_done();
}

void FeedbackControl::timer(int n) {
    if (n != 1) {
        return;
    }
    if (!booked_) {
        book_record();
        set_timer(1, 1);
    } else if (!reminder_booked_) {
        book_reminder();
        set_timer(1, 1);
    } else {
        ask_about_reminders();
    }
}

void FeedbackControl::book_day() {
    book_record();
    book_reminder();
    ask_about_reminders();
}

void FeedbackControl::book_record() {
    if (booked_) {
        return;
    }
    booked_ = true;
    shell::AppGlobals& g = shell_.globals;
    platform::Platform& p = shell_.platform;
    const double now = finished_at_;  // the day ended with the last set, not a frame later
    double count = 0;
    save::LogEntry entry;
    {
        save::SaveSession file(shell_.save);
        if (owed_) {
            add_to_total(shell_, file, *owed_);  // one write for both
        }
        count = save::read_day_count(file.file());
        g.daysfollowed = save::saved_count(count);
        // A hand-edited Day may point at a logged day, which is never overwritten.
        entry = save::next_log_entry(file.file(), count);
        g.nextworkout = p.clock.add_days(now, next_workout_days);
        file.write(save::keys::day, entry.next_count);
        file.write(save::keys::nextworkout, g.nextworkout);
        date_ = shell::date_text(p.clock.local_date(now));
        file.write_log(entry.index, date_, static_cast<double>(g.dailytotal));
    }
    g.daysfollowed = save::saved_count(entry.next_count);
    p.system.keep_storage();
}

void FeedbackControl::book_reminder() {
    if (reminder_booked_) {
        return;
    }
    reminder_booked_ = true;
    const double now = finished_at_;
    save::Options& options = shell_.options;
    if (!options.flag(save::option::reminders)) {
        return;
    }
    shell::book_reminder(shell_, now, true);
}

// The start menu asks, when it next shows, whether the reminder may come with the app closed.
void FeedbackControl::ask_about_reminders() {
    if (asked_ || !reminder_booked_) {
        return;
    }
    asked_ = true;
    save::Options& options = shell_.options;
    if (options.flag(save::option::reminders) &&
        options.text(save::option::asked_reminders, "").empty() &&
        shell_.platform.notifications.can_ask()) {
        options.set_text(save::option::asked_reminders, save::option::asked_reminders_due);
    }
}

void FeedbackControl::act(const plan::FeedbackRating& rating) {
    book_day();  // the rating follows the booking, whenever the press comes
    // After a flare-up the user may have chosen to hold the level for this workout.
    const auto next = take_hold(shell_)
                          ? plan::held_transition(shell_.globals.progress, rating)
                          : plan::feedback_transition(shell_.globals.progress, rating);
    if (shell::comfort_on(shell_)) {
        shell_.runtime.create<CheckInControl>();
    }
    if (!next) {
        // A hand-edited code has no rule: store nothing, but let the user leave the day.
        replace_with<DayDoneControl>();
        return;
    }
    {
        save::SaveSession file(shell_.save);
        file.write(save::keys::progress, next->code);
    }
    switch (next->screen) {
        case plan::EndScreen::day_done: replace_with<DayDoneControl>(); break;
        case plan::EndScreen::level_done: replace_with<LevelDoneControl>(); break;
        case plan::EndScreen::program_done: replace_with<ProgramDoneControl>(); break;
    }
}

shell::ControlList<plan::FeedbackRating> FeedbackControl::controls() const {
    shell::ControlList<plan::FeedbackRating> list;
    for (const Band& band : bands) {
        shell::Control<plan::FeedbackRating>& c =
            list.add(band.name, shell::Button::band(band.top, band.image), band.rating);
        if (band.top_hits) {
            c.top_bound_hits();
        }
    }
    return list;
}

shell::ScreenDescription FeedbackControl::description() const {
    shell::ScreenDescription d = ControlScreen::description();
    d.summary = lang::tr("Rate the workout");
    return d;
}

void FeedbackControl::drawn(Canvas& canvas) const {
    shell::draw_title_header(canvas, shell_.globals);
    canvas.text(Font::text, {shell::layout::centre_x, 350}, Align::centre, Colour::black,
                lang::tr(message));
    ControlScreen::drawn(canvas);
}

}  // namespace workout
