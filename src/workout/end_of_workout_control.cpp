#include "workout/end_of_workout_control.h"

#include "agents/facebook_post_control.h"
#include "shell/build_settings.h"
#include "shell/drawing.h"
#include "shell/runtime.h"

namespace workout {

void EndOfWorkoutControl::created() {
    arm_guard(0);
}

void EndOfWorkoutControl::pressed(Point at) {
    press_buttons(buttons_, at, [this](Action a) { act(a); });
}

void EndOfWorkoutControl::act(Action action) {
    switch (action) {
        case Action::full_version:
            shell_.platform.links.open(shell::settings::full_version_link);
            break;
        case Action::facebook_post:
            // One more agent per press, even while an earlier one still waits.
            shell_.runtime.create<agents::FacebookPostControl>(
                agents::FacebookPostControl::Variant::level);
            break;
        case Action::continue_on:
            shell_.runtime.switch_scene(shell::Scene::record);
            if (ends_posting_agents_) {
                // At once, before the scene goes at the end of the frame.
                agents::FacebookPostControl::remove_all(
                    shell_.runtime, agents::FacebookPostControl::Variant::level);
            }
            break;
    }
}

shell::ScreenDescription EndOfWorkoutControl::description() const {
    shell::ScreenDescription d = Screen::description();
    shell::describe_buttons(buttons_, d.buttons);
    d.summary = summary();
    // Continue leads on to the record, out of the day.
    for (std::size_t i = 0; i < buttons_.size(); ++i) {
        if (buttons_[i].action == Action::continue_on) {
            d.escape = i;
        }
    }
    return d;
}

void EndOfWorkoutControl::drawn(Canvas& canvas) const {
    shell::draw_title_header(canvas, shell_.globals);
    canvas.text(platform::Font::text, {shell::layout::centre_x, 350}, platform::Align::centre,
                platform::Colour::black, message());
    shell::draw_buttons(buttons_, canvas);
}

}  // namespace workout
