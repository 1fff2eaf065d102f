#pragma once

#include <array>
#include <optional>

#include "lang/catalogue.h"
#include "shell/button.h"
#include "shell/screen.h"

namespace workout {

using shell::Canvas;
using shell::DialogAnswer;
using shell::Point;

// The training overview: loads the saved state, places a new user once by the pull ups they can do,
// and shows the level, the progress within it and today's three sets. Its buttons act from the
// first frame; it has no input guard.
class TrainingControl final : public shell::Screen {
public:
    using Screen::Screen;

    std::string_view name() const override { return "training_control"; }
    void created() override;
    void update() override;
    void pressed(Point at) override;
    void drawn(Canvas& canvas) const override;
    shell::ScreenDescription description() const override;
    void dialog_answered(const DialogAnswer& answer) override;

private:
    enum Action { start_today, main_menu };
    static constexpr std::array<shell::ActionButton<Action>, 2> buttons_{{
        {lang::mark("Start Today"), shell::Button::band(700, "start_today"), start_today},
        {lang::mark("Main Menu"), shell::Button::band(800, "main_menu"), main_menu},
    }};

    void act(Action action);

    std::optional<int> msg_;  // request id of the first-run question, once asked
};

}  // namespace workout
