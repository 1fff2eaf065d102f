/*
 * Turns the saved progress code into today's workout and starts it. created() loads the saved
 * values into the shared globals, then either asks a new user the placement question or offers the
 * comfort steps. update() derives the three sets and the level from `progress` again on each call,
 * so dialog_answered() only has to replace the code for the new plan to show. Start Today then
 * points the globals at set 1 and hands over to SetControl.
 */
#include "workout/training_control.h"

#include <array>
#include <string>

#include "lang/catalogue.h"
#include "plan/placement.h"
#include "plan/progress_code.h"
#include "save/save_session.h"
#include "save/saved_counts.h"
#include "shell/drawing.h"
#include "shell/runtime.h"
#include "workout/comfort_controls.h"
#include "workout/exercises.h"
#include "workout/set_control.h"

namespace workout {

namespace {

using platform::Align;
using platform::Colour;
using platform::Font;

constexpr std::string_view first_run_prompt = lang::mark(
    "To determine how fit you are, please tell us how many pull ups you can do nonstop :");
constexpr long long first_run_preset = 2;
constexpr double centre_x = shell::layout::centre_x;
// Under the middle of each set's count and picture.
constexpr std::array<double, 3> name_x{150, 310, 460};
constexpr double name_y = 652;

}  // namespace

void TrainingControl::created() {
    shell::AppGlobals& g = shell_.globals;
    {
        // The inner block closes this session before the dialog or the comfort steps further down
        // come up.
        const save::SaveSession file(shell_.save);
        // Only an exact 1 asks the question; the app never writes anything but 0.
        g.firsttime = file.number(save::keys::firsttime, 1) == 1;
        g.progress = file.number(save::keys::progress, plan::default_code);
        g.total = save::saved_count(save::read_rep_total(file.file()));
        g.daysfollowed = save::saved_count(save::read_day_count(file.file()));
    }

    // These values stand when workout_of() has no workout for the saved code, as update() then
    // leaves the sets and the level alone.
    g.set1 = 3;
    g.set2 = 3;
    g.set3 = 1;
    g.level = 1;
    // Presses are handled before the per-frame update, so a start press in the first frame would
    // otherwise begin the workout with the reps of 111 whatever the saved code.
    update();

    if (g.firsttime) {
        // The id is kept so that dialog_answered() can tell the answer to this question from
        // others.
        msg_ =
            shell_.platform.dialogs.ask_whole_number(lang::tr(first_run_prompt), first_run_preset);
    } else {
        offer_comfort_steps(shell_);
    }
}

void TrainingControl::update() {
    shell::AppGlobals& g = shell_.globals;
    if (const auto w = plan::workout_of(g.progress)) {
        g.set1 = w->set1;
        g.set2 = w->set2;
        g.set3 = w->set3;
        g.level = w->level;
    }
}

void TrainingControl::pressed(Point at) {
    press_buttons(buttons_, at, [this](Action a) { act(a); });
}

void TrainingControl::act(Action action) {
    shell::AppGlobals& g = shell_.globals;
    switch (action) {
        case start_today:
            // Both are set before the set screen opens, because its created() reads them and would
            // otherwise work with values left from an earlier workout.
            g.display = g.set1;
            g.set = 1;
            replace_with<SetControl>();
            break;
        case main_menu: shell_.runtime.switch_scene(shell::Scene::start); break;
    }
}

void TrainingControl::dialog_answered(const DialogAnswer& answer) {
    // If no question was asked, the answer belongs to another dialog or the user cancelled,
    // nothing is written. After a cancel the saved firsttime still reads as 1, so the question
    // comes back the next time this screen is created.
    if (!msg_ || answer.id != *msg_ || !answer.confirmed) {
        return;
    }
    shell::AppGlobals& g = shell_.globals;
    g.beginningset = answer.value;
    save::SaveSession file(shell_.save);
    file.write(save::keys::firsttime, 0);
    g.progress = plan::placement_of(answer.value);
    file.write(save::keys::progress, g.progress);
}

shell::ScreenDescription TrainingControl::description() const {
    shell::ScreenDescription d = Screen::description();
    shell::describe_buttons(buttons_, d.buttons);
    d.escape = main_menu;
    d.summary = lang::fill(lang::tr("Training, level {1}"),
                           {shell::whole(static_cast<double>(shell_.globals.level))});
    return d;
}

void TrainingControl::drawn(Canvas& canvas) const {
    const shell::AppGlobals& g = shell_.globals;
    shell::draw_title_header(canvas, g);
    canvas.text(Font::heading, {centre_x, 350}, Align::centre, Colour::black,
                lang::fill(lang::tr("Progress of Level {1}"),
                           {shell::whole(static_cast<double>(g.level))}));
    // The bar and the percentage are each left out when the code yields none, while the sets below
    // are still shown. The percentage comes after the bar so that it is painted over it.
    if (const auto bar = plan::progress_image_of(g.progress)) {
        canvas.image(*bar, 0, {centre_x, 450});
    }
    if (const auto percent = plan::progress_percent_of(g.progress)) {
        canvas.text(Font::heading, {centre_x, 430}, Align::centre, Colour::white, *percent);
    }
    canvas.text(Font::heading, {centre_x, 550}, Align::centre, Colour::black,
                lang::tr("Workout For Today"));
    // Writes a count with an x after it, so 3 reps read "3x".
    const auto label = [&canvas](long long reps, Point at) {
        canvas.text(Font::heading, at, Align::centre, Colour::black,
                    shell::whole(static_cast<double>(reps)) + "x");
    };
    label(g.set1, {120, 600});
    label(g.set2, {280, 600});
    label(g.set3, {420, 600});
    canvas.image("1_100", 0, {185, 620});
    canvas.image("2_100", 0, {345, 620});
    canvas.image("3_100", 0, {495, 620});
    // Each set's exercise under its count and picture, in the band above the buttons.
    for (std::size_t i = 0; i < name_x.size(); ++i) {
        // Exercises are numbered from 1 like the sets, so index 0 asks for the name of exercise 1.
        canvas.text(Font::text, {name_x[i], name_y}, Align::centre, Colour::black,
                    exercise_name(static_cast<long long>(i) + 1));
    }
    shell::draw_buttons(buttons_, canvas);
}

}  // namespace workout
