/*
 * Runs the start menu. Creation closes the input guard, sets the title and loads the next
 * workout's time; after that, a press goes through the guarded button table to one action, which
 * either switches the scene or opens a link. Drawing derives the icon's animation from the frames
 * passed since creation, so it keeps no counter of its own.
 */
#include "shell/start_control.h"

#include "save/save_session.h"
#include "shell/build_settings.h"
#include "shell/drawing.h"
#include "shell/image_catalogue.h"
#include "shell/runtime.h"

namespace shell {

namespace {
constexpr Point icon_at{layout::centre_x, 450};
constexpr long long icon_frame_ticks = 4;  // frames per icon animation frame
}  // namespace

void StartControl::created() {
    arm_guard();
    shell_.platform.system.power_saving_off();
    shell_.globals.title = "Back Workout";
    created_frame_ = shell_.runtime.frame_number();
    const save::SaveSession file(shell_.save);
    // With no time saved, the next workout is due now.
    shell_.globals.nextworkout = file.number(save::keys::nextworkout, shell_.platform.clock.now());
}

void StartControl::pressed(Point at) {
    press_buttons(buttons_, at, [this](Action a) { act(a); });
}

void StartControl::act(Action action) {
    platform::Platform& p = shell_.platform;
    switch (action) {
        case training: shell_.runtime.switch_scene(Scene::training); break;
        case full_version: p.links.open(settings::full_version_link); break;
        case record: shell_.runtime.switch_scene(Scene::record); break;
        case facebook_page: p.links.open(settings::facebook_page_link); break;
        case more_apps:
            p.links.open(p.system.is_ios() ? settings::more_apps_link_ios
                                           : settings::more_apps_link);
            break;
        case setting: shell_.runtime.switch_scene(Scene::setting); break;
    }
}

void StartControl::drawn(Canvas& canvas) const {
    draw_title_header(canvas, shell_.globals);
    const long long age = shell_.runtime.frame_number() - created_frame_;
    // Ages 0 to 3 show frame 0 and ages 4 to 7 frame 1; the remainder starts the cycle again after
    // the last frame.
    canvas.image("icon", static_cast<int>((age / icon_frame_ticks) % icon_frame_count), icon_at);
    // Drawing follows its own list of indices, so the order of the press tests can differ from the
    // layering.
    for (int i : draw_order_) {
        buttons_.at(static_cast<std::size_t>(i)).button.draw(canvas);
    }
}

}  // namespace shell
