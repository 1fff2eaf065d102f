#pragma once

#include "lang/catalogue.h"
#include "workout/end_of_workout_control.h"

namespace workout {

// Closes a day rated too easy at the last stage of the last level.
class ProgramDoneControl final : public EndOfWorkoutControl {
public:
    explicit ProgramDoneControl(shell::Shell& shell)
        : EndOfWorkoutControl(shell, buttons_with_post_, true) {}

    std::string_view name() const override { return "program_done_control"; }

protected:
    std::string message() const override;
    std::string summary() const override { return std::string(lang::tr("Program completed")); }
};

}  // namespace workout
