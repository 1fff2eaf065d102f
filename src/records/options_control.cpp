#include "records/options_control.h"

#include <array>

#include "lang/catalogue.h"
#include "lang/language.h"
#include "records/setting_control.h"
#include "save/options.h"
#include "shell/drawing.h"
#include "shell/runtime.h"

namespace records {

namespace {

using platform::Align;
using platform::Colour;
using platform::Font;

// The lines stand one under the other from the top; a device without vibration closes the gap.
constexpr double first_line_y = 335;
constexpr double line_step = 70;
constexpr double line_half_height = 30;
constexpr double line_left = 40;
constexpr double line_right = 600;
constexpr double label_x = 70;
constexpr double state_x = 450;
constexpr double switch_x = 540;
// The switch image's on and off frames.
constexpr int on_frame = 0;
constexpr int off_frame = 1;

using Kind = OptionsControl::Kind;

constexpr std::array<OptionsControl::Line, 4> all_lines{{
    {"Sounds", save::option::sounds},
    {"Voice", save::option::voice},
    {"Vibration", save::option::vibration, Kind::toggle, true},
    {"Language", save::option::language, Kind::language},
}};
// Where a language's own name stands: room for the longest beside the label.
constexpr double language_x = 470;

constexpr shell::Button back = shell::Button::band(800, "back");

constexpr std::string_view not_stored = "The options could not be saved.";

double line_y(std::size_t index) {
    return first_line_y + line_step * static_cast<double>(index);
}

shell::Rect line_hit(std::size_t index) {
    const double y = line_y(index);
    return shell::Rect::box(line_left, line_right, y - line_half_height, y + line_half_height);
}

}  // namespace

void OptionsControl::created() {
    arm_guard(0);
}

std::vector<OptionsControl::Line> OptionsControl::lines() const {
    std::vector<Line> out;
    const bool vibrates = shell_.platform.system.can_vibrate();
    for (const Line& l : all_lines) {
        if (!l.needs_vibration || vibrates) {
            out.push_back(l);
        }
    }
    return out;
}

void OptionsControl::pressed(Point at) {
    if (!guard_open()) {
        return;
    }
    if (back.hit.contains(at)) {
        replace_with<SettingControl>();
        return;
    }
    const std::vector<Line> shown = lines();
    for (std::size_t i = 0; i < shown.size(); ++i) {
        if (line_hit(i).contains(at)) {
            if (shown[i].kind == Kind::language) {
                next_language();
            } else {
                toggle(shown[i]);
            }
        }
    }
}

void OptionsControl::toggle(const Line& line) {
    save::Options& options = shell_.options;
    if (!options.set_flag(line.option, !options.flag(line.option))) {
        shell_.platform.dialogs.message_box(not_stored);
    }
}

void OptionsControl::next_language() {
    const lang::Language next = lang::next_language(lang::current());
    lang::use(next.code);
    if (!shell_.options.set_text(save::option::language, next.code)) {
        shell_.platform.dialogs.message_box(not_stored);
    }
}

shell::ScreenDescription OptionsControl::description() const {
    shell::ScreenDescription d = Screen::description();
    const std::vector<Line> shown = lines();
    for (std::size_t i = 0; i < shown.size(); ++i) {
        shell::DescribedButton b = shell::describe(shown[i].name, line_hit(i));
        if (shown[i].kind == Kind::toggle) {
            b.toggle = true;
            b.on = shell_.options.flag(shown[i].option);
        }
        d.buttons.push_back(std::move(b));
    }
    d.escape = d.buttons.size();
    d.buttons.push_back(shell::describe("Back", back.hit));
    d.summary = "Options";
    return d;
}

void OptionsControl::drawn(Canvas& canvas) const {
    shell::draw_title_header(canvas, shell_.globals);
    const std::vector<Line> shown = lines();
    for (std::size_t i = 0; i < shown.size(); ++i) {
        const double y = line_y(i);
        canvas.image("option_row", 0, {shell::layout::centre_x, y});
        canvas.text(Font::heading, {label_x, y - 19}, Align::left, Colour::black, shown[i].name);
        if (shown[i].kind == Kind::language) {
            const std::optional<lang::Language> l = lang::find_language(lang::current());
            canvas.text(Font::text, {language_x, y - 13}, Align::centre, Colour::black,
                        l ? l->own_name : lang::languages[0].own_name);
            continue;
        }
        const bool on = shell_.options.flag(shown[i].option);
        canvas.text(Font::text, {state_x, y - 13}, Align::centre, Colour::black, on ? "On" : "Off");
        canvas.image("switch", on ? on_frame : off_frame, {switch_x, y});
    }
    back.draw(canvas);
}

}  // namespace records
