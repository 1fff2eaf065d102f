#include "records/language_control.h"

#include <array>
#include <cstddef>
#include <optional>
#include <string>

#include "lang/catalogue.h"
#include "lang/language.h"
#include "records/options_control.h"
#include "save/options.h"
#include "shell/runtime.h"

namespace records {

namespace {

using platform::Align;
using platform::Colour;
using platform::Font;

// Two columns of choices, read row by row, under the title and above the way back.
constexpr std::array<double, 2> column_x{175, 465};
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
    const std::size_t row = index / 2;
    return {column_x.at(index % 2), first_row_y + row_step * static_cast<double>(row)};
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

void LanguageControl::act(const LanguageAction& action) {
    if (!action.code.empty()) {
        lang::use(action.code);
        if (!shell_.options.set_text(save::option::language, action.code)) {
            shell_.platform.dialogs.message_box(lang::tr(not_stored));
        }
    }
    replace_with<OptionsControl>();
}

shell::ControlList<LanguageAction> LanguageControl::controls() const {
    shell::ControlList<LanguageAction> list;
    const std::string_view current = current_code();
    for (std::size_t i = 0; i < lang::languages.size(); ++i) {
        const lang::Language& l = lang::languages[i];
        const bool marked = l.code == current;
        const Point at = choice_at(i);
        // Its own name in every language: tr() gives a name it has no entry for as it is.
        list.add(l.own_name,
                 shell::Rect::box(at.x - choice_half_width, at.x + choice_half_width,
                                  at.y - choice_half_height, at.y + choice_half_height),
                 {l.code})
            .drawn("language", at, marked ? marked_frame : unmarked_frame)
            .as_choice(1, marked)
            .named_in(l.code)
            .painted([name = l.own_name, at, marked](Canvas& canvas) {
                canvas.text(Font::text, {at.x, at.y - 13}, Align::centre,
                            marked ? Colour::white : Colour::black, name);
            });
    }
    list.add(lang::mark("Back"), back, {}).leads_back();
    return list;
}

shell::ScreenDescription LanguageControl::description() const {
    shell::ScreenDescription d = ControlScreen::description();
    d.summary = lang::tr("Language");
    return d;
}

void LanguageControl::drawn(Canvas& canvas) const {
    canvas.text(Font::title, shell::layout::title_at, Align::centre, Colour::black,
                lang::tr("Language"));
    ControlScreen::drawn(canvas);
}

}  // namespace records
