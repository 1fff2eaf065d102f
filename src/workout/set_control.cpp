/*
 * Walks the user through the three sets by way of the shared globals: `set` says which one is
 * under way and `display` how many reps it asks for. Done moves on to the rest screen, or to the
 * feedback screen after the third set, and hands it the finished set's reps to store. Since this
 * state lives in the globals and not in the screen, a detour through the tutorial can come back to
 * a new SetControl for the same set.
 */
#include "workout/set_control.h"

#include "lang/catalogue.h"
#include "save/save_session.h"
#include "save/saved_counts.h"
#include "shell/drawing.h"
#include "shell/runtime.h"
#include "workout/coach.h"
#include "workout/exercises.h"
#include "workout/feedback_control.h"
#include "workout/rest_control.h"
#include "workout/tutorial_control.h"

namespace workout {

namespace {

using platform::Align;
using platform::Colour;
using platform::Font;

constexpr double centre_x = shell::layout::centre_x;
constexpr std::array<std::string_view, 3> exercise_pictures{"1_200", "2_200", "3_200"};
// TRANSLATORS: {1} is the set (1 to 3), {2} its exercise ("Set 1 of 3 · Lower back").
constexpr std::string_view which_set = lang::mark("Set {1} of 3 · {2}");
// In the free space above "Please Complete".
constexpr double which_set_y = 200;

}  // namespace

void SetControl::created() {
    arm_guard(0);
    shell::AppGlobals& g = shell_.globals;
    // The day's planned reps, for example 3 + 3 + 1 = 7. The sum is assigned afresh whenever a set
    // screen opens, so coming back from the tutorial adds nothing twice.
    g.dailytotal = g.set1 + g.set2 + g.set3;
    Coach(shell_).set_opens(g.set, g.display, rest_ran_out_);
}

void SetControl::pressed(Point at) {
    press_buttons(buttons_, at, [this](Action a) { act(a); });
}

void SetControl::act(Action action) {
    switch (action) {
        case done:
            finish_set();
            remove_self();
            break;
        case tutorial: replace_with<TutorialControl>(static_cast<int>(shell_.globals.set)); break;
    }
}

// Exactly one case acts per done press: the one for the set under way when the press came.
void SetControl::finish_set() {
    shell::AppGlobals& g = shell_.globals;
    // The next screen gets the reps of the set just done, while `display` already holds those of
    // the set to come: with sets of 5, 4 and 3, done on set 1 hands over 5 and leaves `display` at
    // 4.
    switch (g.set) {
        case 1:
            g.display = g.set2;
            g.set = 2;
            shell_.runtime.create<RestControl>(g.set1);
            break;
        case 2:
            g.display = g.set3;
            g.set = 3;
            shell_.runtime.create<RestControl>(g.set2);
            break;
        case 3:
            // The feedback screen stores the third set's reps with the day, a frame later.
            shell_.runtime.create<FeedbackControl>(g.set3);
            break;
        default: break;
    }
}

void add_to_total(shell::Shell& shell, save::SaveSession& file, long long reps) {
    shell::AppGlobals& g = shell.globals;
    // Starts from the saved total and not from g.total, which is only refreshed from the result.
    // The session belongs to the caller, who can put other writes into the same one.
    const double total = save::rep_total_after(save::read_rep_total(file.file()), reps);
    g.total = save::saved_count(total);
    file.write(save::keys::total, total);
}

shell::ScreenDescription SetControl::description() const {
    shell::ScreenDescription d = Screen::description();
    shell::describe_buttons(buttons_, d.buttons);
    const shell::AppGlobals& g = shell_.globals;
    d.summary =
        lang::fill(lang::tr_plural("Set {1} of 3, {2} rep", "Set {1} of 3, {2} reps", g.display),
                   {std::to_string(g.set), shell::whole(static_cast<double>(g.display))});
    return d;
}

void SetControl::drawn(Canvas& canvas) const {
    const shell::AppGlobals& g = shell_.globals;
    canvas.text(Font::heading, {centre_x, which_set_y}, Align::centre, Colour::black,
                lang::fill(lang::tr(which_set),
                           {std::to_string(g.set), std::string(exercise_name(g.set))}));
    canvas.text(Font::heading, {centre_x, 285}, Align::centre, Colour::black,
                lang::tr("Please Complete"));
    canvas.text(Font::big, {centre_x, 400}, Align::centre, Colour::black,
                shell::whole(static_cast<double>(g.display)));
    // `set` has to be 1 to 3 here: at() throws for anything else, 0 included, since 0 - 1 becomes
    // a huge index.
    canvas.image(exercise_pictures.at(static_cast<std::size_t>(g.set - 1)), 0, {centre_x, 580});
    shell::draw_buttons(buttons_, canvas);
}

}  // namespace workout
