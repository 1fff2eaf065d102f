#pragma once

#include <array>

#include "workout/end_of_workout_control.h"

namespace workout {

// Closes a day rated too easy at the last stage of the last level.
class ProgramDoneControl final : public EndOfWorkoutControl {
public:
    explicit ProgramDoneControl(shell::Shell& shell) : EndOfWorkoutControl(shell, buttons_, true) {}

    std::string_view name() const override { return "program_done_control"; }

protected:
    std::string message() const override;

private:
    static constexpr std::array<EndButton, 3> buttons_{{
        {{shell::Rect::rows(600, 700), "fullversion", {320, 650}}, Action::full_version},
        {{shell::Rect::rows(700, 800), "fb", {320, 750}}, Action::facebook_post},
        {{shell::Rect::rows(800, 900), "continue", {320, 850}}, Action::continue_on},
    }};
};

}  // namespace workout
