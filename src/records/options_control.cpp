#include "records/options_control.h"

#include <array>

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

constexpr std::array<OptionsControl::Line, 4> all_lines{{
    {"Sounds", save::option::sounds},
    {"Voice", save::option::voice},
    {"Vibration", save::option::vibration, true},
    {"Reminders", save::option::reminders},
}};

// Where reminders cannot reach the user with the app closed, the words that say when they come,
// in the band between the lines and the way back.
constexpr double reach_note_y = 735;

std::string_view reach_note(platform::Notifications::Reach reach) {
    using Reach = platform::Notifications::Reach;
    switch (reach) {
        case Reach::anywhere: break;
        case Reach::in_app: return "Reminders show when you open the app.";
        case Reach::not_allowed:
            return "Reminders show when you open the app:\nnotifications are off for it here.";
        case Reach::while_open:
            return "Reminders show while the app is open:\nthis browser cannot wake it for them.";
    }
    return {};
}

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
            toggle(shown[i]);
        }
    }
}

void OptionsControl::toggle(const Line& line) {
    save::Options& options = shell_.options;
    const bool on = !options.flag(line.option);
    if (!options.set_flag(line.option, on)) {
        shell_.platform.dialogs.message_box(not_stored);
    }
    // Off means none at all: those booked before go too, so none turns up later.
    if (line.option == save::option::reminders && !on) {
        shell_.platform.notifications.cancel_all();
    }
}

std::string_view OptionsControl::note() const {
    if (!shell_.options.flag(save::option::reminders)) {
        return {};
    }
    return reach_note(shell_.platform.notifications.reach());
}

shell::ScreenDescription OptionsControl::description() const {
    shell::ScreenDescription d = Screen::description();
    const std::vector<Line> shown = lines();
    for (std::size_t i = 0; i < shown.size(); ++i) {
        shell::DescribedButton b = shell::describe(shown[i].name, line_hit(i));
        b.toggle = true;
        b.on = shell_.options.flag(shown[i].option);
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
        const bool on = shell_.options.flag(shown[i].option);
        canvas.image("option_row", 0, {shell::layout::centre_x, y});
        canvas.text(Font::heading, {label_x, y - 19}, Align::left, Colour::black, shown[i].name);
        canvas.text(Font::text, {state_x, y - 13}, Align::centre, Colour::black, on ? "On" : "Off");
        canvas.image("switch", on ? on_frame : off_frame, {switch_x, y});
    }
    if (const std::string_view words = note(); !words.empty()) {
        canvas.text(Font::text, {shell::layout::centre_x, reach_note_y}, Align::centre,
                    Colour::black, words);
    }
    back.draw(canvas);
}

}  // namespace records
