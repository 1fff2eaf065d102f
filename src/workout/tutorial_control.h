#pragma once

#include <array>
#include <string>

#include "lang/catalogue.h"
#include "shell/button.h"
#include "shell/screen.h"

namespace workout {

using shell::Canvas;
using shell::Point;

// A three-page guide to the exercise of one set (1, 2 or 3). Continue turns the page, Back to the
// set leaves at any time; either way a fresh set screen for the same set follows.
class TutorialControl final : public shell::Screen {
public:
    TutorialControl(shell::Shell& shell, int set) : Screen(shell), set_(set) {}

    std::string_view name() const override { return "tutorial_control"; }
    std::string variant() const override { return std::to_string(set_); }
    void created() override;
    void pressed(Point at) override;
    void drawn(Canvas& canvas) const override;
    shell::ScreenDescription description() const override;

private:
    enum Action { turn_page, leave };
    static constexpr std::array<shell::ActionButton<Action>, 2> buttons_{{
        {lang::mark("Continue"), shell::Button::band(700, "continue"), turn_page},
        // Not "Done": that is the set's own button, which counts the set.
        {lang::mark("Back to the set"), shell::Button::band(800, "back_to_set"), leave},
    }};
    static constexpr int last_page = 3;

    void end();

    int set_;
    int page_ = 1;
};

}  // namespace workout
