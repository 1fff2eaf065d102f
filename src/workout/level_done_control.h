#pragma once

#include "workout/end_of_workout_control.h"

namespace workout {

// Closes the day on which the rating moved the user on to the next level; names the level just
// completed.
class LevelDoneControl final : public EndOfWorkoutControl {
public:
    explicit LevelDoneControl(shell::Shell& shell)
        : EndOfWorkoutControl(shell, buttons_with_post_, true) {}

    std::string_view name() const override { return "level_done_control"; }

protected:
    std::string message() const override;
    std::string summary() const override;
};

}  // namespace workout
