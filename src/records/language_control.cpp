#include "records/language_control.h"

#include <cstddef>
#include <string>

#include "lang/catalogue.h"
#include "lang/language.h"
#include "records/options_control.h"
#include "save/options.h"
#include "shell/button.h"
#include "shell/runtime.h"

namespace records {

namespace {

using platform::Align;
using platform::Colour;
using platform::Font;

// Two columns of choices, read row by row, under the title and above the way back.
constexpr double column_x[] = {175, 465};
constexpr double first_row_y = 335;
constexpr double row_step = 70;
constexpr double choice_half_width = 135;
constexpr double choice_half_height = 30;
// The choice image's marked and unmarked frames.
constexpr int marked_frame = 0;
constexpr int unmarked_frame = 1;

constexpr shell::Button back = shell::Button::band(800, "back");
constexpr std::string_view not_stored = lang::mark("The options could not be saved.");

Point choice_at(std::size_t index) {
    return {column_x[index % 2], first_row_y + row_step * static_cast<double>(index / 2)};
}

shell::Rect choice_hit(std::size_t index) {
    const Point at = choice_at(index);
    return shell::Rect::box(at.x - choice_half_width, at.x + choice_half_width,
                            at.y - choice_half_height, at.y + choice_half_height);
}

// The language in use, as the options line names it: English where the code is none of them.
std::string_view current_code() {
    const std::optional<lang::Language> l = lang::find_language(lang::current());
    return l ? l->code : lang::english;
}

}  // namespace

void LanguageControl::created() {
    arm_guard(0);
}

void LanguageControl::pressed(Point at) {
    if (!guard_open()) {
        return;
    }
    if (back.hit.contains(at)) {
        replace_with<OptionsControl>();
        return;
    }
    for (std::size_t i = 0; i < lang::languages.size(); ++i) {
        if (choice_hit(i).contains(at)) {
            choose(lang::languages[i].code);
            return;
        }
    }
}

void LanguageControl::choose(std::string_view code) {
    lang::use(code);
    if (!shell_.options.set_text(save::option::language, code)) {
        shell_.platform.dialogs.message_box(lang::tr(not_stored));
    }
    replace_with<OptionsControl>();
}

shell::ScreenDescription LanguageControl::description() const {
    shell::ScreenDescription d = Screen::description();
    const std::string_view current = current_code();
    for (std::size_t i = 0; i < lang::languages.size(); ++i) {
        const lang::Language& l = lang::languages[i];
        shell::DescribedButton b;
        // Its own name in every language, as it is drawn.
        b.name = std::string(l.own_name);
        b.area = shell::area_of(choice_hit(i));
        b.picture = shell::picture_at("language", choice_at(i));
        b.choice = true;
        b.chosen = l.code == current;
        b.row = 1;
        d.buttons.push_back(std::move(b));
    }
    d.escape = d.buttons.size();
    d.buttons.push_back(shell::describe(lang::mark("Back"), back));
    d.summary = lang::tr("Language");
    return d;
}

void LanguageControl::drawn(Canvas& canvas) const {
    canvas.text(Font::title, shell::layout::title_at, Align::centre, Colour::black,
                lang::tr("Language"));
    const std::string_view current = current_code();
    for (std::size_t i = 0; i < lang::languages.size(); ++i) {
        const lang::Language& l = lang::languages[i];
        const bool marked = l.code == current;
        const Point at = choice_at(i);
        canvas.image("language", marked ? marked_frame : unmarked_frame, at);
        canvas.text(Font::text, {at.x, at.y - 13}, Align::centre,
                    marked ? Colour::white : Colour::black, std::string(l.own_name));
    }
    back.draw(canvas);
}

}  // namespace records
