#include "workout/end_of_workout_control.h"

#include "shell/build_settings.h"
#include "shell/drawing.h"
#include "shell/runtime.h"

namespace workout {

void EndOfWorkoutControl::created() {
    arm_guard(0);
}

void EndOfWorkoutControl::pressed(Point at) {
    if (!guard_open()) {
        return;
    }
    for (const EndButton& b : buttons_) {
        if (b.button.hit.contains(at)) {
            act(b.action);
        }
    }
}

void EndOfWorkoutControl::act(Action action) {
    switch (action) {
        case Action::full_version:
            shell_.platform.links.open(shell::settings::full_version_link);
            break;
        case Action::facebook_post:
            // The posting agent is not built yet; the press is taken and creates nothing.
            break;
        case Action::continue_on:
            shell_.runtime.switch_scene(shell::Scene::record);
            if (ends_posting_agents_) {
                // An agent removed before it has posted makes no post.
                shell_.runtime.remove_all("facebook_post_control", "level");
            }
            break;
    }
}

void EndOfWorkoutControl::drawn(Canvas& canvas) const {
    shell::draw_title_header(canvas, shell_.globals);
    canvas.text(platform::Font::text, {320, 350}, platform::Align::centre, platform::Colour::black,
                message());
    for (const EndButton& b : buttons_) {
        b.button.draw(canvas);
    }
}

}  // namespace workout
