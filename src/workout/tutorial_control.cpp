/*
 * Shows one exercise as three pages, picked from a constant table by the set number. Continue
 * counts page_ up and ends the guide after the last page; Back to the set ends it at once. Both
 * open a new SetControl, which reads its set and reps from the globals. Nothing here changes
 * those, so the workout goes on where it was.
 */
#include "workout/tutorial_control.h"

#include <algorithm>
#include <array>

#include "lang/catalogue.h"
#include "shell/runtime.h"
#include "workout/set_control.h"

namespace workout {

namespace {

using platform::Align;
using platform::Colour;
using platform::Font;

struct Picture {
    std::string_view image;
    double y;
};

struct Exercise {
    std::string_view title;
    // In the order of `captions`, since the same page index picks from both.
    std::array<Picture, 3> pages;
};

// Indexed by the set number less one, so the order has to follow the sets; at() throws for a set
// outside 1 to 3.
constexpr std::array<Exercise, 3> exercises{{
    {lang::mark("Lower Back Workout"),
     {{{"1_startingposition", 530}, {"1_musclecontraction", 542}, {"1_muscleinvolved", 530}}}},
    {lang::mark("Neck Workout"),
     {{{"2_startingposition", 530}, {"2_musclecontraction", 530}, {"2_muscleinvolved", 530}}}},
    {lang::mark("Upper Back Workout"),
     {{{"3_startingposition", 530}, {"3_musclecontraction", 530}, {"3_muscleinvolved", 530}}}},
}};

constexpr std::array<std::string_view, 3> captions{lang::mark("Starting Position:"),
                                                   lang::mark("Muscle Contraction:"),
                                                   lang::mark("Muscle Involved:")};

}  // namespace

void TutorialControl::created() {
    page_ = 1;
    arm_guard(0);
}

void TutorialControl::pressed(Point at) {
    shell::dispatch(buttons_, at, [this](Action a) {
        if (a == turn_page && guard_open()) {
            // Armed again on each turn, so that a quick second press does not skip a page. On page
            // 3 a turn makes page_ 4, which is past last_page and ends the guide.
            arm_guard(0);
            ++page_;
            if (page_ > last_page) {
                end();
            }
        }
        // Leaving needs no guard: it cannot be hit by the press that opened the tutorial.
        if (a == leave) {
            end();
        }
    });
}

void TutorialControl::end() {
    // Leaves rest_ran_out at its default of false, as the set now follows the guide and not a rest
    // that ran out.
    replace_with<SetControl>();
}

void TutorialControl::drawn(Canvas& canvas) const {
    const Exercise& e = exercises.at(static_cast<std::size_t>(set_ - 1));
    // After the last turn page_ is 4; the clamp to 3 keeps the index at 2 should the screen still
    // be drawn.
    const auto page = static_cast<std::size_t>(std::clamp(page_, 1, last_page) - 1);
    constexpr double centre_x = shell::layout::centre_x;
    canvas.text(Font::title, shell::layout::title_at, Align::centre, Colour::black,
                lang::tr(e.title));
    canvas.text(Font::text, {centre_x, 330}, Align::centre, Colour::black,
                lang::tr(captions.at(page)));
    canvas.image(e.pages.at(page).image, 0, {centre_x, e.pages.at(page).y});
    shell::draw_buttons(buttons_, canvas);
}

shell::ScreenDescription TutorialControl::description() const {
    shell::ScreenDescription d = Screen::description();
    shell::describe_buttons(buttons_, d.buttons);
    // Back to the set, having changed nothing.
    d.escape = leave;
    const Exercise& e = exercises.at(static_cast<std::size_t>(set_ - 1));
    d.summary = lang::fill(lang::tr("{1}, page {2} of {3}"),
                           {lang::tr(e.title), std::to_string(std::clamp(page_, 1, last_page)),
                            std::to_string(last_page)});
    return d;
}

}  // namespace workout
