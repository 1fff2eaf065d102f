#pragma once

#include <array>

#include "lang/catalogue.h"
#include "save/save_session.h"
#include "shell/button.h"
#include "shell/screen.h"

namespace workout {

using shell::Canvas;
using shell::Point;

// One set of the workout: shows the reps of the set given by `set`. Done moves on, and the screen
// it opens adds them to the saved total; the tutorial button opens the guide to this set's
// exercise.
class SetControl final : public shell::Screen {
public:
    // `rest_ran_out`: the set follows a rest that counted down to its end.
    explicit SetControl(shell::Shell& shell, bool rest_ran_out = false)
        : Screen(shell), rest_ran_out_(rest_ran_out) {}

    std::string_view name() const override { return "set_control"; }
    void created() override;
    void pressed(Point at) override;
    void drawn(Canvas& canvas) const override;
    shell::ScreenDescription description() const override;

private:
    enum Action { done, tutorial };
    static constexpr std::array<shell::ActionButton<Action>, 2> buttons_{{
        {lang::mark("Done"), shell::Button::band(800, "done"), done},
        {lang::mark("Tutorial"), shell::Button::band(700, "tutorial"), tutorial},
    }};

    void act(Action action);
    void finish_set();

    bool rest_ran_out_;
};

// Reads the saved total, adds a done set's reps and writes it back in the session given; `total`
// follows. The screen after the set does it, a frame after it opens: that frame then holds no
// write.
void add_to_total(shell::Shell& shell, save::SaveSession& file, long long reps);

}  // namespace workout
