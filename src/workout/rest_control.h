#pragma once

#include <array>
#include <optional>

#include "lang/catalogue.h"
#include "shell/button.h"
#include "shell/screen.h"

namespace workout {

using shell::Canvas;
using shell::Point;

// The rest between two sets: counts the code's rest time down once a second and brings the next
// set screen when it runs out or when the user presses continue.
class RestControl final : public shell::Screen {
public:
    using Screen::Screen;
    // `owed`: the reps of the set just done, which this screen adds to the record.
    RestControl(shell::Shell& shell, long long owed) : Screen(shell), owed_(owed) {}

    std::string_view name() const override { return "rest_control"; }
    void created() override;
    void timer(int n) override;
    // Closed in the frame that opened it, the set's reps are still stored.
    void run_ends() override { store_owed(); }
    void pressed(Point at) override;
    void drawn(Canvas& canvas) const override;
    shell::ScreenDescription description() const override;

private:
    enum Action { continue_on };
    static constexpr std::array<shell::ActionButton<Action>, 1> buttons_{{
        {lang::mark("Continue"), shell::Button::band(800, "continue"), continue_on},
    }};

    void next_set(bool ran_out);
    void store_owed();

    long long timer_ = 0;  // seconds still to rest
    std::optional<long long> owed_;
    bool store_tick_ = false;  // the countdown's first timer stores the reps
};

}  // namespace workout
