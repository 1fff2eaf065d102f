#include "records/setting_control.h"

#include <array>

#include "lang/catalogue.h"
#include "plan/adjustment.h"
#include "plan/progress_code.h"
#include "records/options_control.h"
#include "records/reset_control.h"
#include "save/save_session.h"
#include "shell/drawing.h"
#include "shell/runtime.h"

namespace records {

namespace {

using platform::Align;
using platform::Colour;
using platform::Font;

// The headings stand left-aligned, unlike every other text.
constexpr platform::Point difficulty_heading_at{shell::layout::label_x, 330};
// Each heading sits 70 above the top of its row's rectangles: 330 over 400 for difficulty, 500
// over 570 here.
constexpr platform::Point level_heading_at{shell::layout::label_x, 500};
// A choice image's frame 0 marks the current choice, frame 1 the others.
constexpr int marked_frame = 0;
constexpr int unmarked_frame = 1;

using Kind = SettingControl::Kind;
using Choice = shell::ActionButton<SettingControl::Action>;

// x is the centre of both the picture and a rectangle 160 wide: Normal at 320 takes presses from
// 240 to 400, and Hard begins at 420.
constexpr Choice difficulty(std::string_view name, double x, std::string_view image, int d) {
    return {
        name, {shell::Rect::box(x - 80, x + 80, 400, 460), image, {x, 430}}, {Kind::difficulty, d}};
}
// The level rectangles are not evenly spaced, so each gives its own bounds.
constexpr Choice level(std::string_view name, double left, double right, std::string_view image,
                       int l) {
    // The picture is centred 30 from the left edge, which is the middle only because each level's
    // rectangle is 60 wide: Level 6, from 394 to 454, is drawn at 424. A level of another width
    // would be drawn off centre.
    return {
        name, {shell::Rect::box(left, right, 570, 630), image, {left + 30, 600}}, {Kind::level, l}};
}

// In the free band between the levels and the reset.
constexpr shell::Button options_button{
    shell::Rect::rows(630, 700), "options", {shell::layout::centre_x, 665}};

// In the order of the tests.
constexpr std::array<Choice, 14> buttons{{
    {lang::mark("Main Menu"), shell::Button::band(800, "main_menu"), {Kind::back, 0}},
    difficulty(lang::mark("Easy"), 140, "easy", 1),
    difficulty(lang::mark("Normal"), 320, "normal", 2),
    difficulty(lang::mark("Hard"), 500, "hard", 3),
    level(lang::mark("Level 1"), 60, 120, "1", 1),
    level(lang::mark("Level 2"), 127, 187, "2", 2),
    level(lang::mark("Level 3"), 194, 254, "3", 3),
    level(lang::mark("Level 4"), 261, 321, "4", 4),
    level(lang::mark("Level 5"), 328, 388, "5", 5),
    level(lang::mark("Level 6"), 394, 454, "6", 6),
    level(lang::mark("Level 7"), 460, 520, "7", 7),
    level(lang::mark("Level 8"), 526, 586, "8", 8),
    {lang::mark("Options"), options_button, {Kind::options, 0}},
    {lang::mark("Reset Everything"), shell::Button::band(700, "reset_everthing"), {Kind::reset, 0}},
}};

}  // namespace

void SettingControl::created() {
    const save::SaveSession file(shell_.save);
    shell_.globals.progress = file.number(save::keys::progress, plan::default_code);
}

void SettingControl::act(const Action& action) {
    shell::AppGlobals& g = shell_.globals;
    switch (action.kind) {
        case Kind::back: shell_.runtime.switch_scene(shell::Scene::start); return;
        case Kind::options: replace_with<OptionsControl>(); return;
        case Kind::reset: replace_with<ResetControl>(); return;
        case Kind::difficulty:
        case Kind::level: break;
    }
    const plan::Adjustment next = action.kind == Kind::difficulty
                                      ? plan::adjust_difficulty(g.progress, action.choice)
                                      : plan::adjust_level(g.progress, action.choice);
    if (!next.applied) {
        return;
    }
    g.progress = next.code;
    save::SaveSession file(shell_.save);
    file.write(save::keys::progress, g.progress);
}

namespace {

// The choice a row marks under a code: its difficulty or its level; -1 for buttons of no row.
int marked_choice(Kind kind, double code) {
    // No button in the table has -1 as its choice, so callers can tell by the sign whether a
    // button belongs to a row.
    return kind == Kind::difficulty ? plan::code_difficulty(code)
           : kind == Kind::level    ? plan::code_level(code)
                                    : -1;
}

}  // namespace

shell::ControlList<SettingControl::Action> SettingControl::controls() const {
    shell::ControlList<Action> list;
    const double code = shell_.globals.progress;
    for (const Choice& c : buttons) {
        const int current = marked_choice(c.action.kind, code);
        if (current < 0) {
            shell::Control<Action>& b = list.add(c);
            if (c.action.kind == Kind::back) {
                b.leads_back();
            }
            continue;
        }
        // Without a code the choices are not drawn, so they are not there to press.
        if (!plan::is_progress_code(code)) {
            continue;
        }
        const bool marked = c.action.choice == current;
        // Drawn over the headings, as the rest of the screen is drawn under them.
        list.add(c)
            .drawn(c.button, marked ? marked_frame : unmarked_frame)
            .as_choice(c.action.kind == Kind::difficulty ? 1 : 2, marked)
            .on_layer(1);
    }
    list.paint([](Canvas& canvas) {
        canvas.text(Font::heading, difficulty_heading_at, Align::left, Colour::black,
                    lang::tr("Adjust Difficulty"));
        canvas.text(Font::heading, level_heading_at, Align::left, Colour::black,
                    lang::tr("Adjust Level"));
    });
    return list;
}

shell::ScreenDescription SettingControl::description() const {
    shell::ScreenDescription d = ControlScreen::description();
    d.summary = lang::tr("Settings");
    return d;
}

void SettingControl::drawn(Canvas& canvas) const {
    shell::draw_title_header(canvas, shell_.globals);
    ControlScreen::drawn(canvas);
}

}  // namespace records
