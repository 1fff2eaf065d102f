#pragma once

#include <array>

#include "lang/catalogue.h"
#include "shell/button.h"
#include "shell/screen.h"

namespace menu {

using shell::Canvas;
using shell::Point;

// The start menu: the hub that leads to the three other scenes and to three outside links.
class StartControl final : public shell::Screen {
public:
    using Screen::Screen;

    std::string_view name() const override { return "start_control"; }
    void created() override;
    void pressed(Point at) override;
    void drawn(Canvas& canvas) const override;
    // When the icon's animation shows its next picture.
    std::optional<long long> frames_to_change() const override;
    shell::ScreenDescription description() const override;

private:
    // The values double as indexes: draw_order_ lists them and drawn() looks each up in buttons_,
    // so this order must match the rows of that table.
    enum Action { training, full_version, record, facebook_page, more_apps, setting };
    static constexpr std::array<shell::ActionButton<Action>, 6> buttons_{{
        {lang::mark("Today's Training"),
         {shell::Rect::rows(600, 675), "training", {shell::layout::centre_x, 640}},
         training},
        {lang::mark("Full Version"),
         {shell::Rect::rows(675, 745), "fullversion", {shell::layout::centre_x, 710}},
         full_version},
        {lang::mark("Records"),
         {shell::Rect::rows(745, 815), "record", {shell::layout::centre_x, 780}},
         record},
        {lang::mark("Our Page"),
         {shell::Rect::box(430, shell::Rect::open, 815, 900), "fb_icon", {500, 850}},
         facebook_page},
        {lang::mark("More Apps"),
         {shell::Rect::box(-shell::Rect::open, 230, 815, 900), "moreapps", {140, 850}},
         more_apps},
        {lang::mark("Settings"),
         {shell::Rect::box(235, 405, 815, 900), "setting", {shell::layout::centre_x, 850}},
         setting},
    }};
    // Drawing order: the three wide buttons, then the bottom row left to right as laid out.
    static constexpr std::array<int, 6> draw_order_{training, full_version, record,
                                                    setting,  more_apps,    facebook_page};

    void act(Action action);
    void ask_about_reminders();

    // Subtracted from the current frame number in drawn(), so the icon's cycle starts at its first
    // frame each time the menu is created.
    long long created_frame_ = 0;
};

}  // namespace menu
