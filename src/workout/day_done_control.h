/*
 * Sets up the plain end-of-day screen by giving the shared base class its buttons and texts; the
 * base does the drawing, the press tests and the actions.
 */
#pragma once

#include <array>

#include "lang/catalogue.h"
#include "workout/end_of_workout_control.h"

namespace workout {

// Closes an ordinary training day.
class DayDoneControl final : public EndOfWorkoutControl {
public:
    // The base keeps only a span, which stays valid because buttons_ is static. The false leaves
    // waiting post agents alone on Continue.
    explicit DayDoneControl(shell::Shell& shell) : EndOfWorkoutControl(shell, buttons_, false) {}

    std::string_view name() const override { return "day_done_control"; }

protected:
    std::string message() const override;
    std::string summary() const override { return std::string(lang::tr("Done for today")); }

private:
    static constexpr std::array<EndButton, 2> buttons_{{
        {lang::mark("Full Version"), shell::Button::band(700, "fullversion"), Action::full_version},
        {lang::mark("Continue"), shell::Button::band(800, "continue"), Action::continue_on},
    }};
};

}  // namespace workout
