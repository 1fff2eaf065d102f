#include "menu/start_control.h"

#include <array>

#include "lang/catalogue.h"
#include "save/options.h"
#include "save/save_session.h"
#include "shell/build_settings.h"
#include "shell/drawing.h"
#include "shell/image_catalogue.h"
#include "shell/runtime.h"

namespace menu {

namespace {
constexpr Point icon_at{shell::layout::centre_x, 450};
// One back lift, as the exercise is done: rest, rise, hold at the top, lower. Ticks of each icon
// frame; long rests mean few changes of the picture, so an idle menu is cheap to show.
constexpr std::array<long long, shell::icon_frame_count> icon_frame_ticks{90, 4, 4, 4, 30, 4, 4, 4};

struct IconFrame {
    int frame = 0;
    long long left = 1;  // frames of it still to come after this one's, this one counted
};

IconFrame icon_frame_at(long long age) {
    long long cycle = 0;
    for (const long long t : icon_frame_ticks) {
        cycle += t;
    }
    long long t = age % cycle;
    for (std::size_t i = 0; i < icon_frame_ticks.size(); ++i) {
        if (t < icon_frame_ticks[i]) {
            return {static_cast<int>(i), icon_frame_ticks[i] - t};
        }
        t -= icon_frame_ticks[i];
    }
    return {};
}
}  // namespace

void StartControl::created() {
    arm_guard();
    shell_.platform.system.power_saving_off();
    shell_.globals.title = "Back Workout";
    created_frame_ = shell_.runtime.frame_number();
    const save::SaveSession file(shell_.save);
    shell_.globals.nextworkout = file.number(save::keys::nextworkout, shell_.platform.clock.now());
    ask_about_reminders();
}

// After the first workout that booked a reminder, a device that can show reminders with the app
// closed, once allowed, asks the user whether to; once ever, whatever the answer.
void StartControl::ask_about_reminders() {
    save::Options& options = shell_.options;
    platform::Notifications& notifications = shell_.platform.notifications;
    if (options.text(save::option::asked_reminders, "") != save::option::asked_reminders_due ||
        !options.flag(save::option::reminders) || !notifications.can_ask()) {
        return;
    }
    // Stored first: a page closed over the question does not ask it again.
    if (!options.set_text(save::option::asked_reminders, save::option::asked_reminders_pending)) {
        return;  // asked at every start otherwise
    }
    notifications.ask([&options](bool remind) {
        options.set_text(save::option::asked_reminders, remind ? save::option::asked_reminders_yes
                                                               : save::option::asked_reminders_no);
    });
}

void StartControl::pressed(Point at) {
    press_buttons(buttons_, at, [this](Action a) { act(a); });
}

void StartControl::act(Action action) {
    platform::Platform& p = shell_.platform;
    switch (action) {
        case training: shell_.runtime.switch_scene(shell::Scene::training); break;
        case full_version: p.links.open(shell::settings::full_version_link); break;
        case record: shell_.runtime.switch_scene(shell::Scene::record); break;
        case facebook_page: p.links.open(shell::settings::facebook_page_link); break;
        case more_apps:
            p.links.open(p.system.is_ios() ? shell::settings::more_apps_link_ios
                                           : shell::settings::more_apps_link);
            break;
        case setting: shell_.runtime.switch_scene(shell::Scene::setting); break;
    }
}

shell::ScreenDescription StartControl::description() const {
    shell::ScreenDescription d = Screen::description();
    shell::describe_buttons(buttons_, d.buttons);
    d.summary = lang::tr("Main menu");
    return d;
}

void StartControl::drawn(Canvas& canvas) const {
    shell::draw_title_header(canvas, shell_.globals);
    const long long age = shell_.runtime.frame_number() - created_frame_;
    canvas.image("icon", shell_.platform.system.reduce_motion() ? 0 : icon_frame_at(age).frame,
                 icon_at);
    for (int i : draw_order_) {
        buttons_.at(static_cast<std::size_t>(i)).button.draw(canvas);
    }
}

std::optional<long long> StartControl::frames_to_change() const {
    if (shell_.platform.system.reduce_motion()) {
        return std::nullopt;
    }
    // The picture of the frame drawn last stays until its ticks are out.
    const long long drawn = shell_.runtime.frame_number() - 1 - created_frame_;
    return drawn < 0 ? 1 : icon_frame_at(drawn).left;
}

}  // namespace menu
