#include "records/reset_control.h"

#include "lang/catalogue.h"
#include "shell/comfort.h"
#include "shell/drawing.h"
#include "shell/runtime.h"

namespace records {

namespace {

constexpr std::string_view question = lang::mark("Are You Sure \r\nYou Want To Reset Everything?");
constexpr platform::Point question_at{shell::layout::centre_x, 380};
constexpr std::string_view not_erased =
    lang::mark("Your record could not be erased. It is still there; please try again.");

}  // namespace

void ResetControl::created() {
    arm_guard(0);
}

void ResetControl::pressed(Point at) {
    press_buttons(buttons_, at, [this](Action a) { act(a); });
}

void ResetControl::act(Action action) {
    if (action == Action::confirm) {
        // Whatever could not be removed is read again after the restart: the record is never
        // half erased, and the user is told it is still there.
        if (!shell_.save.remove()) {
            shell_.platform.dialogs.message_box(lang::tr(not_erased));
        }
        // The options go back to their defaults with the record; a file left behind only keeps
        // a choice the user made.
        shell_.options.reset();
        shell::comfort_log(shell_).reset();
        shell_.globals.nextworkout = shell_.platform.clock.now();
    }
    shell_.runtime.restart();
}

shell::ScreenDescription ResetControl::description() const {
    shell::ScreenDescription d = Screen::description();
    shell::describe_buttons(buttons_, d.buttons);
    d.escape = 1;  // the main menu, erasing nothing
    d.summary = lang::tr("Reset everything?");
    return d;
}

void ResetControl::drawn(Canvas& canvas) const {
    shell::draw_title_header(canvas, shell_.globals);
    buttons_.back().button.draw(canvas);
    buttons_.front().button.draw(canvas);
    canvas.text(platform::Font::heading, question_at, platform::Align::centre,
                platform::Colour::black, lang::tr(question));
}

}  // namespace records
